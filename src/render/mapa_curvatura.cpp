#include "mapa_curvatura.h"

#include <GL/gl.h>

#include "malha.h"
#include "rampa.h"

void desenha_mapa(const Superficie& s, Curvatura qual)
{
    const int c = static_cast<int>(qual);
    const float menor = qual == Curvatura::gauss ? s.MenorGauss : s.MenorMed;
    const float maior = qual == Curvatura::gauss ? s.MaiorGauss : s.MaiorMed;
    const float intervalo = maior - menor;

    auto vertice = [&](int j, int k) {
        const Cor cor = cor_rampa(s.curvaturas[j][k][c], menor, intervalo);
        glColor3f(cor.r, cor.g, cor.b);
        vertice_gl(s, j, k);
    };
    // Colours blend along each segment under the default smooth shading.
    para_cada_segmento([&](Familia, int ja, int ka, int jb, int kb) {
        glBegin(GL_LINE_STRIP);
        vertice(ja, ka);
        vertice(jb, kb);
        glEnd();
    });
}
