// The fixed-function calls of the renderer and the callbacks, on WebGL: the state and the
// batch are gl/fixo.h's; each frame's segments reach WebGL as one buffer drawn as GL_LINES
// when the frame is flushed (or before a clear or a viewport change, so order is kept).
// Emscripten's own GL functions are reached by their emscripten_ names, since these
// definitions take the plain ones.
#include <GL/gl.h>
#include <emscripten/emscripten.h>
#include <webgl/webgl1.h>

#include <bit>
#include <string>

#include "gl/fixo.h"
#include "gl/gl_web.h"

// Tells the page what failed (Module.erroGl, when it listens), else the console.
EM_JS(void, avisa_pagina, (const char* texto), {
    const t = UTF8ToString(texto);
    if (Module.erroGl) Module.erroGl(t);
    else console.error(t);
});

namespace {

fixo::Estado estado;
std::vector<fixo::VerticeLote>* copia = nullptr;
bool profundidade = false;
float largura = 1, brilho = 1;  // estilo_das_linhas's
GLsizei viewport[2] = {512, 512};  // the viewport's size, pixels (the canvas's at load): what a pixel's offset is in clip space

struct Programa {
    GLuint id = 0, buffer = 0;
    GLint posicao = -1, cor = -1, desvio = -1, fator = -1;
    std::size_t capacidade = 0;  // bytes of the buffer's store, reused while the batch fits
};

void avisa(const std::string& texto) { avisa_pagina(texto.c_str()); }

std::string registro(GLuint objeto, bool programa)
{
    char texto[1024] = "";
    GLsizei n = 0;
    if (programa) emscripten_glGetProgramInfoLog(objeto, sizeof texto, &n, texto);
    else emscripten_glGetShaderInfoLog(objeto, sizeof texto, &n, texto);
    return n > 0 ? std::string(texto, static_cast<std::size_t>(n)) : std::string("no log");
}

// A compiled shader, or 0 after saying why not.
GLuint compila(GLenum tipo, const char* fonte, const char* nome)
{
    const GLuint s = emscripten_glCreateShader(tipo);
    emscripten_glShaderSource(s, 1, &fonte, nullptr);
    emscripten_glCompileShader(s);
    GLint ok = GL_FALSE;
    emscripten_glGetShaderiv(s, GL_COMPILE_STATUS, &ok);
    if (ok == GL_TRUE) return s;
    avisa(std::string("WebGL: the ") + nome + " shader did not compile: " + registro(s, false));
    emscripten_glDeleteShader(s);
    return 0;
}

}  // namespace

GLuint liga_programa(const char* vertices, const char* fragmentos)
{
    const GLuint v = compila(GL_VERTEX_SHADER, vertices, "vertex");
    const GLuint f = compila(GL_FRAGMENT_SHADER, fragmentos, "fragment");
    if (v == 0 || f == 0) return 0;
    const GLuint p = emscripten_glCreateProgram();
    emscripten_glAttachShader(p, v);
    emscripten_glAttachShader(p, f);
    emscripten_glLinkProgram(p);
    emscripten_glDeleteShader(v);  // freed with the program
    emscripten_glDeleteShader(f);
    GLint ok = GL_FALSE;
    emscripten_glGetProgramiv(p, GL_LINK_STATUS, &ok);
    if (ok == GL_TRUE) return p;
    avisa("WebGL: the shaders did not link: " + registro(p, true));
    emscripten_glDeleteProgram(p);
    return 0;
}

namespace {

Programa& programa()
{
    static Programa p = [] {
        Programa r;
        r.id = liga_programa("attribute vec4 posicao;\n"  // clip space, from the CPU
                             "attribute vec3 cor;\n"
                             "uniform vec2 desvio;\n"  // in normalized device coordinates
                             "uniform float fator;\n"
                             "varying vec3 v_cor;\n"
                             "void main() { gl_Position = posicao + vec4(desvio * posicao.w, 0.0, 0.0); v_cor = fator * cor; }\n",
                             "precision mediump float;\n"
                             "varying vec3 v_cor;\n"  // smooth along the segment
                             "void main() { gl_FragColor = vec4(v_cor, 1.0); }\n");
        if (r.id == 0) return r;
        r.posicao = emscripten_glGetAttribLocation(r.id, "posicao");
        r.cor = emscripten_glGetAttribLocation(r.id, "cor");
        r.desvio = emscripten_glGetUniformLocation(r.id, "desvio");
        r.fator = emscripten_glGetUniformLocation(r.id, "fator");
        emscripten_glGenBuffers(1, &r.buffer);
        return r;
    }();
    return p;
}

// Draws `vertices` of `buffer`, laid out as fixo::VerticeLote, as GL_LINES.
void desenha_linhas(const Programa& p, GLuint buffer, GLsizei vertices)
{
    if (p.id == 0) return;  // said so when it failed
    emscripten_glUseProgram(p.id);
    emscripten_glBindBuffer(GL_ARRAY_BUFFER, buffer);
    emscripten_glEnableVertexAttribArray(static_cast<GLuint>(p.posicao));
    emscripten_glVertexAttribPointer(static_cast<GLuint>(p.posicao), 4, GL_FLOAT, GL_FALSE, sizeof(fixo::VerticeLote), nullptr);
    emscripten_glEnableVertexAttribArray(static_cast<GLuint>(p.cor));
    emscripten_glVertexAttribPointer(static_cast<GLuint>(p.cor), 3, GL_FLOAT, GL_FALSE, sizeof(fixo::VerticeLote),
                                     reinterpret_cast<const void*>(offsetof(fixo::VerticeLote, r)));
    emscripten_glUniform1f(p.fator, brilho);
    // one draw per pixel offset within the line's width, centred on the line
    const float raio = (largura - 1) / 2;
    for (float dy = -raio; dy <= raio + 1e-3f; dy += 1)
        for (float dx = -raio; dx <= raio + 1e-3f; dx += 1) {
            if (dx * dx + dy * dy > raio * raio + 0.5f) continue;
            emscripten_glUniform2f(p.desvio, 2 * dx / static_cast<float>(viewport[0]), 2 * dy / static_cast<float>(viewport[1]));
            emscripten_glDrawArrays(GL_LINES, 0, vertices);
        }
}

void desenha_lote()
{
    const auto& lote = estado.lote();
    if (lote.empty()) return;
    Programa& p = programa();
    emscripten_glBindBuffer(GL_ARRAY_BUFFER, p.buffer);
    const std::size_t bytes = lote.size() * sizeof(fixo::VerticeLote);
    if (bytes > p.capacidade) {
        // Room to grow by powers of two: a batch a few vertices larger than the last (a mode
        // with one more line) must not make WebGL re-specify the buffer, which costs every
        // frame after it, not just once.
        p.capacidade = std::bit_ceil(bytes);
        emscripten_glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(p.capacidade), nullptr, GL_DYNAMIC_DRAW);
    }
    emscripten_glBufferSubData(GL_ARRAY_BUFFER, 0, static_cast<GLsizeiptr>(bytes), lote.data());
    if (profundidade)
        emscripten_glEnable(GL_DEPTH_TEST);
    else
        emscripten_glDisable(GL_DEPTH_TEST);
    desenha_linhas(p, p.buffer, static_cast<GLsizei>(lote.size()));
    if (copia != nullptr) {
        *copia = lote;
        copia = nullptr;
    }
    estado.esvazia();
}

}  // namespace

fixo::Matriz matriz_de_clip() { return fixo::produto(estado.topo(fixo::PROJECTION), estado.topo(fixo::MODELVIEW)); }
fixo::Matriz matriz_modelview() { return estado.topo(fixo::MODELVIEW); }
void lote_com_profundidade(bool sim) { profundidade = sim; }
void estilo_das_linhas(float pixels, float fator)
{
    largura = pixels < 1 ? 1 : pixels;
    brilho = fator;
}
void termina_lote() { desenha_lote(); }

void guarda_proximo_lote(std::vector<fixo::VerticeLote>* destino) { copia = destino; }

void desenha_buffer_de_linhas(unsigned buffer, int vertices) { desenha_linhas(programa(), buffer, vertices); }

void glBegin(GLenum mode) { estado.begin(mode); }
void glEnd() { estado.end(); }
void glColor3f(GLfloat r, GLfloat g, GLfloat b) { estado.color(r, g, b); }
void glVertex3f(GLfloat x, GLfloat y, GLfloat z) { estado.vertex(x, y, z); }
void glVertex4f(GLfloat x, GLfloat y, GLfloat z, GLfloat w) { estado.vertex(x, y, z, w); }
void glShadeModel(GLenum mode) { estado.shade_model(mode); }
void glMatrixMode(GLenum mode) { estado.matrix_mode(mode); }
void glLoadIdentity() { estado.load_identity(); }
void glPushMatrix() { estado.push_matrix(); }
void glPopMatrix() { estado.pop_matrix(); }
void glRotatef(GLfloat a, GLfloat x, GLfloat y, GLfloat z) { estado.rotate(a, x, y, z); }
void glTranslatef(GLfloat x, GLfloat y, GLfloat z) { estado.translate(x, y, z); }
void glScalef(GLfloat x, GLfloat y, GLfloat z) { estado.scale(x, y, z); }
void glOrtho(GLdouble l, GLdouble r, GLdouble b, GLdouble t, GLdouble n, GLdouble f) { estado.ortho(l, r, b, t, n, f); }
void glClearColor(GLclampf r, GLclampf g, GLclampf b, GLclampf a) { emscripten_glClearColor(r, g, b, a); }

void glClear(GLbitfield mask)
{
    desenha_lote();
    emscripten_glClear(mask);
}

void glViewport(GLint x, GLint y, GLsizei w, GLsizei h)
{
    desenha_lote();
    viewport[0] = w > 0 ? w : 1;
    viewport[1] = h > 0 ? h : 1;
    emscripten_glViewport(x, y, w, h);
}

void glFlush()
{
    desenha_lote();
    emscripten_glFlush();
}
