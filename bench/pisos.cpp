#define GL_GLEXT_PROTOTYPES
#include "pisos.h"

#include <GL/gl.h>
#include <GL/glext.h>

#include "render/cores.h"
#include "render/desenha_objeto.h"
#include "render/rampa.h"
#include "shell/callbacks.h"
#include "surface/segmentos.h"

namespace {

// The viewer's picture as a list of GL_LINES vertices with their colours.
std::vector<VerticeCor> linhas(const Superficie& s, char modo, int posu, int posv)
{
    std::vector<VerticeCor> v;
    const auto qual = curvatura_do_modo(modo);
    const Intervalo f = qual ? intervalo_no_deposito(s, *qual) : Intervalo{0, 0};
    auto vertice = [&](int j, int k) {
        const Cor c = qual ? cor_rampa(valor(s, *qual, j, k), float(f.menor), float(f.maior) - float(f.menor)) : CINZA_MALHA;
        const float* p = s.pts_super[j][k];
        v.push_back({{p[0], p[1], p[2]}, {c.r, c.g, c.b}});
    };
    para_cada_segmento([&](Familia, int ja, int ka, int jb, int kb) {
        vertice(ja, ka);
        vertice(jb, kb);
    });
    if (!qual) {
        const float* p = s.pts_super[posu][posv];
        const struct {
            const float* v;
            Cor c;
        } frame[] = {{s.normais[posu][posv], COR_NORMAL}, {s.tangente1[posu][posv], COR_TANGENTE1}, {s.tangente2[posu][posv], COR_TANGENTE2}};
        for (const auto& e : frame) {
            v.push_back({{p[0], p[1], p[2]}, {e.c.r, e.c.g, e.c.b}});
            v.push_back({{p[0] + 0.5f * e.v[0], p[1] + 0.5f * e.v[1], p[2] + 0.5f * e.v[2]}, {e.c.r, e.c.g, e.c.b}});
        }
    }
    return v;
}

// The viewer's frame around `desenho`: clear, the view rotation, flush.
template <class F>
void quadro(F&& desenho)
{
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    glPushMatrix();
    glRotatef(vista.xRot, 1.0f, 0.0f, 0.0f);
    glRotatef(vista.yRot, 0.0f, 1.0f, 0.0f);
    desenho();
    glPopMatrix();
    glFlush();
}

}  // namespace

void quadro_um_segmento()
{
    quadro([] {
        glBegin(GL_LINES);
        glColor3f(CINZA_MALHA.r, CINZA_MALHA.g, CINZA_MALHA.b);
        glVertex3f(0.0f, 0.0f, 0.0f);
        glVertex3f(2.0f, 2.0f, 0.0f);
        glEnd();
    });
}

QuadroLote::QuadroLote(const Superficie& s, char modo, int posu, int posv) : vertices_(linhas(s, modo, posu, posv)) {}

void QuadroLote::desenha() const
{
    quadro([&] {
        glBegin(GL_LINES);
        for (const VerticeCor& e : vertices_) {
            glColor3fv(e.c);
            glVertex3fv(e.p);
        }
        glEnd();
    });
}

QuadroVbo::QuadroVbo(const Superficie& s, char modo, int posu, int posv)
{
    const auto v = linhas(s, modo, posu, posv);
    vertices_ = static_cast<int>(v.size());
    glGenBuffers(1, &buffer_);
    glBindBuffer(GL_ARRAY_BUFFER, buffer_);
    glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(v.size() * sizeof(VerticeCor)), v.data(), GL_STATIC_DRAW);
    glBindBuffer(GL_ARRAY_BUFFER, 0);
}

QuadroVbo::~QuadroVbo() { glDeleteBuffers(1, &buffer_); }

void QuadroVbo::desenha() const
{
    quadro([&] {
        glBindBuffer(GL_ARRAY_BUFFER, buffer_);
        glEnableClientState(GL_VERTEX_ARRAY);
        glEnableClientState(GL_COLOR_ARRAY);
        glVertexPointer(3, GL_FLOAT, sizeof(VerticeCor), reinterpret_cast<const void*>(offsetof(VerticeCor, p)));
        glColorPointer(3, GL_FLOAT, sizeof(VerticeCor), reinterpret_cast<const void*>(offsetof(VerticeCor, c)));
        glDrawArrays(GL_LINES, 0, vertices_);
        glDisableClientState(GL_COLOR_ARRAY);
        glDisableClientState(GL_VERTEX_ARRAY);
        glBindBuffer(GL_ARRAY_BUFFER, 0);
    });
}
