// A surface store filled from the closed forms instead of the builder: independent truth
// for what the viewer should show (positions, frames, curvatures and their range).
#pragma once

#include <algorithm>
#include <cmath>
#include <numbers>

#include "comum/referencia.h"
#include "surface/superficie.h"

inline void preenche_fechada(const float P[4][3], Superficie& s)
{
    s.MaiorGauss = s.MaiorMed = -INFINITY;
    s.MenorGauss = s.MenorMed = INFINITY;
    for (int j = 0; j < ANEIS; ++j) {
        const long double u = j * 10 * std::numbers::pi_v<long double> / 180, c = std::cos(u), sn = std::sin(u);
        for (int k = 0; k < aSteps; ++k) {
            const Ref r = referencia(P, static_cast<long double>(k) / aSteps);
            const long double v = std::sqrt(r.dx * r.dx + r.dy * r.dy);
            const long double valores[5][3] = {
                {r.x * c, r.y, r.x * sn},
                {r.dx * c / v, r.dy / v, r.dx * sn / v},
                {-sn, 0, c},
                {r.dy * c / v, -r.dx / v, r.dy * sn / v},
                {gauss_fechada(r), media_fechada(r), 0},
            };
            float* destinos[5] = {s.pts_super[j][k], s.tangente1[j][k], s.tangente2[j][k], s.normais[j][k], s.curvaturas[j][k]};
            for (int q = 0; q < 5; ++q)
                for (int i = 0; i < (q == 4 ? 2 : 3); ++i) destinos[q][i] = static_cast<float>(valores[q][i]);
            s.MaiorGauss = std::max(s.MaiorGauss, s.curvaturas[j][k][0]);
            s.MenorGauss = std::min(s.MenorGauss, s.curvaturas[j][k][0]);
            s.MaiorMed = std::max(s.MaiorMed, s.curvaturas[j][k][1]);
            s.MenorMed = std::min(s.MenorMed, s.curvaturas[j][k][1]);
        }
    }
}
