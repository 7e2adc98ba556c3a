#include "render/vetores.h"

#include <GL/gl.h>

#include "render/cores.h"

void desenha_vetores(const Superficie& s, int posu, int posv)
{
    const float* p = s.pts_super[posu][posv];
    const struct {
        const float* v;
        Cor cor;
    } vetores[] = {
        {s.normais[posu][posv], COR_NORMAL},
        {s.tangente1[posu][posv], COR_TANGENTE1},
        {s.tangente2[posu][posv], COR_TANGENTE2},
    };
    for (const auto& vetor : vetores) {
        glBegin(GL_LINES);
        glColor3f(vetor.cor.r, vetor.cor.g, vetor.cor.b);
        glVertex4f(p[0], p[1], p[2], 1.0f);  // w given: see vertice_gl
        glVertex4f(tam_vect * vetor.v[0] + p[0], tam_vect * vetor.v[1] + p[1], tam_vect * vetor.v[2] + p[2], 1.0f);
        glEnd();
    }
}
