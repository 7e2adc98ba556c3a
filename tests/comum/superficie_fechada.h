// A surface store filled from the closed forms instead of the builder: independent truth
// for what the viewer should show (positions, frames, curvatures and their range).
#pragma once

#include <algorithm>
#include <cmath>
#include <numbers>

#include "comum/referencia.h"
#include "surface/superficie.h"

// Evaluates the closed forms of a surface of revolution on the store's grid and writes them there
// as floats: position, two tangents, normal, K and H. Ring j lies at 10 j degrees and step k at t
// = k / aSteps, so the end t = 1 is not sampled.
inline void preenche_fechada(const float P[4][3], Superficie& s)
{
    s.MaiorGauss = s.MaiorMed = -INFINITY;
    s.MenorGauss = s.MenorMed = INFINITY;
    for (int j = 0; j < ANEIS; ++j) {
        const long double u = j * 10 * std::numbers::pi_v<long double> / 180, c = std::cos(u), sn = std::sin(u);
        for (int k = 0; k < aSteps; ++k) {
            const Ref r = referencia(P, static_cast<long double>(k) / aSteps);
            const Referencial f = referencial_fechado(r, c, sn);
            float* destinos[4] = {s.pts_super[j][k], s.tangente1[j][k], s.tangente2[j][k], s.normais[j][k]};
            for (int q = 0; q < 4; ++q)
                for (int i = 0; i < 3; ++i) destinos[q][i] = static_cast<float>(f.v[q][i]);
            s.curvaturas[j][k][0] = static_cast<float>(gauss_fechada(r));
            s.curvaturas[j][k][1] = static_cast<float>(media_fechada(r));
            // The range is taken from the stored floats, not from the long doubles, so each bound
            // equals some entry of curvaturas exactly.
            s.MaiorGauss = std::max(s.MaiorGauss, s.curvaturas[j][k][0]);
            s.MenorGauss = std::min(s.MenorGauss, s.curvaturas[j][k][0]);
            s.MaiorMed = std::max(s.MaiorMed, s.curvaturas[j][k][1]);
            s.MenorMed = std::min(s.MenorMed, s.curvaturas[j][k][1]);
        }
    }
}
