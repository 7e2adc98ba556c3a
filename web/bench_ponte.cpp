// The page's benchmark: one frame of a mode as the viewer draws it, against its floor, the
// same segments as one static WebGL buffer drawn in the same frame (clear, draw, flush) by
// the layer's own program. The page times blocks of them, each ended by a read of a pixel,
// which waits for WebGL.
#include <GL/gl.h>
#include <emscripten/emscripten.h>
#include <webgl/webgl1.h>

#include <vector>

#include "cena.h"
#include "gl/fixo.h"
#include "gl/gl_web.h"
#include "gl/superficie_gl.h"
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

// The shaded view at a grid of `aneis` x `passos`, built; the viewer's angles as the page has them.
EMSCRIPTEN_KEEPALIVE void revolucao_bench_sombreada(int aneis, int passos)
{
    cena().ajustes.superficie = true;
    cena().ajustes.sombreada.grade.aneis = aneis;
    cena().ajustes.sombreada.grade.passos = passos;
    ajustes_mudaram();
    display();
}

// One frame of the shaded view as the page draws it.
EMSCRIPTEN_KEEPALIVE void revolucao_bench_sombreada_quadro() { display(); }

// Its floor: the same triangles, uploaded once into a static buffer of their own, drawn
// with one call in a frame (clear, draw, flush) under the same matrices.
EMSCRIPTEN_KEEPALIVE void revolucao_bench_sombreada_piso()
{
    static SuperficieGl piso;
    static int carregado = -1;
    const int chave = cena().ajustes.sombreada.grade.aneis * 1000 + cena().ajustes.sombreada.grade.passos;
    if (carregado != chave) {
        Sombreada s;
        guarda_arrays(&s);
        ajustes_mudaram();
        display();
        guarda_arrays(nullptr);
        piso.carrega(s.vertices, s.indices);
        carregado = chave;
    }
    emscripten_glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    piso.desenha(cena().clip, cena().modelview);
    emscripten_glFlush();
}

}  // extern "C"
