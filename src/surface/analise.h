// The analysis of one point of the surface, written once over its working type: in float it
// is the viewer's store (each working value computed in double and rounded once to float),
// in double the exact analysis at any point (surface/ponto.h).
#pragma once

#include "surface/perfil.h"
#include "surface/superficie.h"

// The values at the point of profile sample `a` turned by an angle given by its sine and
// cosine; units and signs as in surface/ponto.h.
template <class W>
struct Quadro {
    W pos[3], t1[3], t2[3], n[3];  // position, tangente1, tangente2, normal
    W K, H, km, kp, k1, k2;
    W d1[3], d2[3];
};

template <class W>
void analisa(const Amostra& a, W sinang, W cosang, Quadro<W>& q);

extern template void analisa<float>(const Amostra&, float, float, Quadro<float>&);
extern template void analisa<double>(const Amostra&, double, double, Quadro<double>&);

struct Ponto;
// The double analysis as a Ponto (surface/ponto.h), at its parameters t and theta.
Ponto ponto_de(const Quadro<double>& q, double t, double theta);

// Writes every value of vertex [j][k] of `s` from analisa<float>.
void analisa_amostra(Superficie& s, int j, int k, const Amostra& a, float sinang, float cosang);
