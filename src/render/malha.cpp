#include "render/malha.h"

#include <GL/gl.h>

#include "render/cores.h"
#include "surface/segmentos.h"

void vertice_gl(const Superficie& s, int j, int k)
{
    glVertex4f(s.pts_super[j][k][0], s.pts_super[j][k][1], s.pts_super[j][k][2], 1.0f);
}

void desenha_malha(const Superficie& s)
{
    glShadeModel(GL_FLAT);
    para_cada_segmento(s.fechado != 0, [&](Familia familia, int ja, int ka, int jb, int kb) {
        glBegin(GL_LINE_STRIP);
        if (familia == Familia::meridiano) glColor3f(CINZA_MALHA.r, CINZA_MALHA.g, CINZA_MALHA.b);
        vertice_gl(s, ja, ka);
        vertice_gl(s, jb, kb);
        glEnd();
    });
}
