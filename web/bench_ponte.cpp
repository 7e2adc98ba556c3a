// The page's benchmark: one frame of a mode as the viewer draws it, against its floor, the
// same segments as one static WebGL buffer drawn in the same frame (clear, draw, flush).
// The page times blocks of them, each ended by a read of a pixel, which waits for WebGL.
#include <GL/gl.h>
#include <emscripten/emscripten.h>
#include <webgl/webgl1.h>

#include <vector>

#include "gl/fixo.h"
#include "gl/gl_web.h"
#include "shell/callbacks.h"

namespace {

struct Piso {
    GLuint programa = 0, buffer = 0;
    GLint posicao = -1, cor = -1;
    GLsizei vertices = 0;
};

GLuint compila(GLenum tipo, const char* fonte)
{
    const GLuint s = emscripten_glCreateShader(tipo);
    emscripten_glShaderSource(s, 1, &fonte, nullptr);
    emscripten_glCompileShader(s);
    return s;
}

Piso prepara(char modo)
{
    std::vector<fixo::VerticeLote> lote;
    vista.tipo_obj = modo;
    guarda_proximo_lote(&lote);
    display();
    Piso p;
    p.programa = emscripten_glCreateProgram();
    emscripten_glAttachShader(p.programa, compila(GL_VERTEX_SHADER, "attribute vec4 posicao; attribute vec3 cor; varying vec3 v;"
                                                                    "void main() { gl_Position = posicao; v = cor; }"));
    emscripten_glAttachShader(p.programa, compila(GL_FRAGMENT_SHADER, "precision mediump float; varying vec3 v;"
                                                                      "void main() { gl_FragColor = vec4(v, 1.0); }"));
    emscripten_glLinkProgram(p.programa);
    p.posicao = emscripten_glGetAttribLocation(p.programa, "posicao");
    p.cor = emscripten_glGetAttribLocation(p.programa, "cor");
    emscripten_glGenBuffers(1, &p.buffer);
    emscripten_glBindBuffer(GL_ARRAY_BUFFER, p.buffer);
    emscripten_glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(lote.size() * sizeof(fixo::VerticeLote)), lote.data(), GL_STATIC_DRAW);
    p.vertices = static_cast<GLsizei>(lote.size());
    return p;
}

}  // namespace

extern "C" {

EMSCRIPTEN_KEEPALIVE void revolucao_bench_quadro(int modo)
{
    vista.tipo_obj = static_cast<char>(modo);
    display();
}

EMSCRIPTEN_KEEPALIVE void revolucao_bench_piso(int modo)
{
    static Piso pisos[3];
    Piso& p = pisos[modo == 'n' ? 0 : modo == 'g' ? 1 : 2];
    if (p.vertices == 0) p = prepara(static_cast<char>(modo));
    emscripten_glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    emscripten_glUseProgram(p.programa);
    emscripten_glBindBuffer(GL_ARRAY_BUFFER, p.buffer);
    emscripten_glEnableVertexAttribArray(static_cast<GLuint>(p.posicao));
    emscripten_glVertexAttribPointer(static_cast<GLuint>(p.posicao), 4, GL_FLOAT, GL_FALSE, sizeof(fixo::VerticeLote), nullptr);
    emscripten_glEnableVertexAttribArray(static_cast<GLuint>(p.cor));
    emscripten_glVertexAttribPointer(static_cast<GLuint>(p.cor), 3, GL_FLOAT, GL_FALSE, sizeof(fixo::VerticeLote),
                                     reinterpret_cast<const void*>(offsetof(fixo::VerticeLote, r)));
    emscripten_glDrawArrays(GL_LINES, 0, p.vertices);
    emscripten_glFlush();
}

}  // extern "C"
