// The store's two curvatures as quantities (surface/ponto.h): a vertex's value and the grid's
// range of K or H. The store holds K in curvaturas[j][k][0] and H in curvaturas[j][k][1]
// (surface/superficie.h); indice_no_deposito() gives that index.
//
// The store keeps no k1 or k2: every function here takes only Quantidade::K or Quantidade::H.
#pragma once

#include "surface/intervalo.h"
#include "surface/ponto.h"
#include "surface/superficie.h"

// 0 for K (1/units^2), 1 for H (1/units).
inline int indice_no_deposito(Quantidade q) { return q == Quantidade::K ? 0 : 1; }

// The stored value at ring j, parallel k (surface/superficie.h), in float as stored.
inline float valor(const Superficie& s, Quantidade q, int j, int k) { return s.curvaturas[j][k][indice_no_deposito(q)]; }

// The smallest and largest stored value of the grid (each a float, held exactly).
inline Intervalo intervalo_no_deposito(const Superficie& s, Quantidade q)
{
    return q == Quantidade::K ? Intervalo{s.MenorGauss, s.MaiorGauss} : Intervalo{s.MenorMed, s.MaiorMed};
}
