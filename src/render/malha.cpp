#include "malha.h"

#include <GL/gl.h>

void vertice_gl(const Superficie& s, int j, int k)
{
    glVertex3f(s.pts_super[j][k][0], s.pts_super[j][k][1], s.pts_super[j][k][2]);
}

void desenha_malha(const Superficie& s)
{
    para_cada_segmento([&](Familia familia, int ja, int ka, int jb, int kb) {
        glBegin(GL_LINE_STRIP);
        if (familia == Familia::meridiano) glColor3f(0.3f, 0.3f, 0.3f);
        vertice_gl(s, ja, ka);
        vertice_gl(s, jb, kb);
        glEnd();
    });
}
