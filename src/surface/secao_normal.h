// A plane section through one point of the surface: the plane through the point that holds
// the tangent direction at angle phi from d1 (towards d2) and is tilted by alpha from the
// normal about that direction; alpha = 0 is the normal section. Its curve on the surface is
// traced from the point both ways, and its curvature at the point is given three ways:
//   Euler's    k(phi) = k1 cos^2 phi + k2 sin^2 phi, the normal curvature of the direction;
//   Meusnier's k(phi) / cos alpha, the oblique section's curvature;
//   the traced curve's own, from points of the curve on both sides of the point.
// Curvatures are signed against the point's normal (surface/ponto.h), in 1/units; angles in
// radians; lengths in model units.
#pragma once

#include <vector>

#include "surface/perfil.h"
#include "surface/ponto.h"

struct SecaoPlana {
    Ponto ponto;        // the analysis at the point
    double phi, alfa;   // as asked
    Vetor direcao;      // unit tangent: cos phi d1 + sin phi d2
    Vetor inclinada;    // unit, in the plane and across direcao: cos alpha n + sin alpha (n x direcao)
    Vetor normal_plano; // unit normal of the plane: direcao x inclinada
    double k_euler;     // k1 cos^2 phi + k2 sin^2 phi
    double k_secao;     // k_euler / cos alpha
    // The traced curve's curvature at the point, signed by the side of the tangent its centre
    // is on (its chords' midpoints towards n: > 0); NaN where the curve could not be traced
    // there (the plane meets the surface only at the point).
    double k_tracada;
    // The osculating circle of the section in its plane: centre p + inclinada cos alpha / k_euler
    // (the normal section's centre p + n / k_euler projected on the plane), radius
    // |cos alpha / k_euler|; where k_euler = 0 (a line), radius infinity and centre the point.
    Vetor centro;
    double raio;
    // The curve on the surface, the point among its vertices: one polyline from one end to
    // the other (where it leaves an open profile's ends, or stops after `comprimento_maximo`
    // of arc either way), or closed (its last vertex equal to its first) when the section is
    // a closed curve. Vertices about L / 300 apart (L the profile's extent).
    std::vector<Vetor> curva;
    bool fechada;
};

// The section of `p` at (t, theta) (t in [0, 1], theta about +Y) in direction phi, tilted by
// alfa, |alfa| < pi/2 (a plane tangent to the surface has no section; alfa is clamped to
// +-89 degrees). At an umbilic (surface/indicatriz.h) d1, d2 are the point's frame, as every
// direction is principal. `comprimento_maximo` <= 0: 8 L.
SecaoPlana secao_plana(const Perfil& p, double t, double theta, double phi, double alfa = 0,
                       double comprimento_maximo = 0);

// The nearest point of the surface to q, found from the profile's parameter `t` near it:
// its t (wrapped for a closed profile, clamped to [0, 1] for an open one) and its theta.
struct PePerpendicular {
    double t, theta;
    Vetor posicao, normal;  // the surface's, there (surface/ponto.h's side)
    double distancia;       // signed: (q - posicao) . normal
    bool na_borda;          // t clamped to an open end that is not on the axis
};
PePerpendicular pe_na_superficie(const Perfil& p, const Vetor& q, double t);
