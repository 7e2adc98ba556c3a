// Where a ray meets the surface, refined from a point of the ray near it (such as the ray's hit
// on a mesh of the surface): Newton's method on the ray parameter s for the signed distance
// f(s) of o + s d to the surface (surface/localiza.h), whose derivative is n . d, n the unit
// normal at the nearest point. Each step's nearest point is exact (surface/ponto.h), so the
// result lies on the surface to the rounding, and on the ray to the rounding wherever the ray
// crosses the surface at an angle.
//
// Units: o, d and positions in model units; s in units of |d| (o + s d is a point).
//
// Degenerate cases: a ray tangent to the surface there (n . d == 0), or one that leaves it
// before Newton converges (past an open profile's rim), ends the steps; the result is then
// the point of the surface nearest the ray's point that came closest. 40 steps at most, and
// none after three in a row come no closer.
#pragma once

#include "surface/localiza.h"
#include "surface/ponto.h"

struct Encontro {
    double s;         // the ray's parameter: the point o + s d
    Localizacao onde;  // the surface's point nearest o + s d; |onde.distancia| is the miss
};

Encontro encontro_do_raio(const Localizador& l, const Vetor& o, const Vetor& d, double s);
