#include "desenho_gl.h"

#include <GL/gl.h>

#include <cmath>
#include <numbers>

namespace {
constexpr int SEGMENTOS_CIRCULO = 180;
}

void cor_gl(Cor c) { glColor3f(c.r, c.g, c.b); }

void desenha_paralelo(const Perfil& perfil, double t, Cor c)
{
    const Amostra a = avalia(perfil, t);
    cor_gl(c);
    glBegin(GL_LINE_STRIP);
    for (int i = 0; i <= SEGMENTOS_CIRCULO; ++i) {
        const double u = 2 * std::numbers::pi * i / SEGMENTOS_CIRCULO;
        glVertex3f(static_cast<float>(a.x * std::cos(u)), static_cast<float>(a.y), static_cast<float>(a.x * std::sin(u)));
    }
    glEnd();
}

void segmento(const Vetor& p, const Vetor& d, double meio)
{
    glVertex3f(static_cast<float>(p[0] - meio * d[0]), static_cast<float>(p[1] - meio * d[1]), static_cast<float>(p[2] - meio * d[2]));
    glVertex3f(static_cast<float>(p[0] + meio * d[0]), static_cast<float>(p[1] + meio * d[1]), static_cast<float>(p[2] + meio * d[2]));
}

void desenha_marca(const Vetor& ponto, const Vetor& t1, const Vetor& t2, const Vetor& n, Cor cor, int lados, double meio)
{
    cor_gl(cor);
    glBegin(GL_LINES);
    segmento(ponto, t1, meio);
    segmento(ponto, t2, meio);
    segmento(ponto, n, meio);
    glEnd();
    glBegin(GL_LINE_STRIP);
    const double giro = lados == 4 ? std::numbers::pi / 4 : 0;
    for (int i = 0; i <= lados; ++i) {
        const double u = giro + 2 * std::numbers::pi * i / lados, c = 0.6 * meio * std::cos(u), s = 0.6 * meio * std::sin(u);
        glVertex3f(static_cast<float>(ponto[0] + c * t1[0] + s * t2[0]), static_cast<float>(ponto[1] + c * t1[1] + s * t2[1]),
                   static_cast<float>(ponto[2] + c * t1[2] + s * t2[2]));
    }
    glEnd();
}
