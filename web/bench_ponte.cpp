// The page's benchmark: one frame of a mode as the viewer draws it, against its floor, the
// same segments as one static WebGL buffer drawn in the same frame (clear, draw, flush) by
// the layer's own program. The page times blocks of them, each ended by a read of a pixel,
// which waits for WebGL.
#include <GL/gl.h>
#include <emscripten/emscripten.h>
#include <webgl/webgl1.h>

#include <vector>

#include "gl/fixo.h"
#include "gl/gl_web.h"
#include "shell/callbacks.h"

namespace {

struct Piso {
    GLuint buffer = 0;
    GLsizei vertices = 0;
};

// The batch of one frame of `modo`, uploaded once.
Piso prepara(char modo)
{
    std::vector<fixo::VerticeLote> lote;
    vista.tipo_obj = modo;
    guarda_proximo_lote(&lote);
    display();
    Piso p;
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
    desenha_buffer_de_linhas(p.buffer, p.vertices);
    emscripten_glFlush();
}

}  // extern "C"
