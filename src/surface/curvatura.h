// The two curvatures of the store as quantities: a value per vertex and the grid's range.
// Code that picks one curvature by quantity (the colour maps, the report, the domain check)
// reads it through valor() and faixa(); code that handles both values of every vertex as they
// are stored (the builder that writes them and their ranges, the file exports, the scorer of
// estimates, the page's bridge, the benchmark's export floor) indexes curvaturas[j][k][0..1]
// directly, in the order this enum gives.
#pragma once

#include "surface/superficie.h"

enum class Curvatura {
    gauss = 0,  // Gaussian K, 1/units^2: curvaturas[..][..][0], range MenorGauss..MaiorGauss
    media = 1,  // mean H, 1/units: curvaturas[..][..][1], range MenorMed..MaiorMed
};

struct Faixa {
    float menor, maior;  // smallest and largest value of the grid
};

inline float valor(const Superficie& s, Curvatura qual, int j, int k)
{
    return s.curvaturas[j][k][static_cast<int>(qual)];
}

inline Faixa faixa(const Superficie& s, Curvatura qual)
{
    return qual == Curvatura::gauss ? Faixa{s.MenorGauss, s.MaiorGauss} : Faixa{s.MenorMed, s.MaiorMed};
}
