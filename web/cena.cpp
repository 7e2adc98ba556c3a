#include "cena.h"

#include <GL/gl.h>

#include <algorithm>
#include <cmath>

#include "shell/callbacks.h"
#include "shell/projecao.h"
#include "surface/perfil.h"

VistaPagina vista_pagina;

VistaPagina enquadramento(const float pontos[4][3])
{
    const Perfil p = perfil_de(pontos);
    constexpr int AMOSTRAS = 1024;
    double menor = INFINITY, maior = -INFINITY;
    for (int i = 0; i <= AMOSTRAS; ++i) {
        const double y = avalia(p, double(i) / AMOSTRAS).y;
        menor = std::min(menor, y);
        maior = std::max(maior, y);
    }
    const double centro = (menor + maior) / 2;
    double raio = 0;
    for (int i = 0; i <= AMOSTRAS; ++i) {
        const Amostra a = avalia(p, double(i) / AMOSTRAS);
        raio = std::max(raio, std::hypot(a.x, a.y - centro));
    }
    return {raio > 0 ? 0.95 * tam / raio : 1.0, centro};
}

void desenha_cena_pagina()
{
    const bool propria = vista_pagina.zoom != 1.0 || vista_pagina.centro != 0.0;
    if (propria) {
        glPushMatrix();
        const auto z = static_cast<float>(vista_pagina.zoom);
        glScalef(z, z, z);
        glTranslatef(0.0f, static_cast<float>(-vista_pagina.centro), 0.0f);
    }
    desenha_visualizador();
    if (propria) glPopMatrix();
}
