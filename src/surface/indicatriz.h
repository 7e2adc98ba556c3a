// At one point of the surface: Dupin's indicatrix, k1 x^2 + k2 y^2 = +-1
// in the tangent plane with x along d1 and y along d2, and the osculating circles of the two
// principal normal sections, of radius 1/|k| centred at p + n / k (surface/ponto.h's normal
// and signs). Pure computation.
#pragma once

#include "surface/ponto.h"

enum class TipoIndicatriz {
    elipse,     // K > 0: k1, k2 of one sign
    hiperboles, // K < 0: two conjugate hyperbolas, k1 x^2 + k2 y^2 = 1 and = -1
    paralelas,  // K = 0, one curvature not 0: two parallel lines along the zero one's direction
    plano,      // k1 = k2 = 0: a planar point, no indicatrix
};
// "ellipse", "hyperbolas", "parallel lines", "planar point": the kind's name in English.
const char* nome_de(TipoIndicatriz t);

// A curvature counts as zero (and k1 - k2 as zero, an umbilic) when |k| <= ZERO_RELATIVO * max(|k1|, |k2|, 1 / L), L the
// surface's size: double rounding leaves about 1e-16 of it where the exact value is 0, and a
// root of K found to 1e-12 in t leaves about 1e-12.
inline constexpr double ZERO_RELATIVO = 1e-9;

struct Indicatriz {
    TipoIndicatriz tipo;
    double k1, k2;               // as at the point, with those counted as zero set to 0
    double semieixo1, semieixo2; // 1/sqrt|k1| along d1, 1/sqrt|k2| along d2 (units^1/2); infinity where k = 0
    double raio1, raio2;         // of the osculating circles, 1/|k| (units); infinity where k = 0 (a line)
    Vetor centro1, centro2;      // p + n / k; the point itself where k = 0
    // k1 = k2 != 0 (within the zero threshold below): every direction is principal, the
    // indicatrix a circle and d1, d2 only one orthonormal pair among all. The sphere
    // everywhere, a pole of any profile. Then semieixo2, raio2, centro2 equal the first's.
    bool umbilico;
};

// At point `p` of a surface of size `tamanho` (> 0, model units: the extent of its profile).
Indicatriz indicatriz_de(const Ponto& p, double tamanho);
