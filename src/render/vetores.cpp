#include "vetores.h"

#include <GL/gl.h>

void desenha_vetores(const Superficie& s, int posu, int posv)
{
    const float* p = s.pts_super[posu][posv];
    const struct {
        const float* v;
        float r, g, b;
    } vetores[] = {
        {s.normais[posu][posv], 0.0f, 1.0f, 0.0f},
        {s.tangente1[posu][posv], 1.0f, 0.0f, 0.0f},
        {s.tangente2[posu][posv], 0.2f, 0.2f, 1.0f},
    };
    for (const auto& vetor : vetores) {
        glBegin(GL_LINES);
        glColor3f(vetor.r, vetor.g, vetor.b);
        glVertex3f(p[0], p[1], p[2]);
        glVertex3f(tam_vect * vetor.v[0] + p[0], tam_vect * vetor.v[1] + p[1], tam_vect * vetor.v[2] + p[2]);
        glEnd();
    }
}
