// The exact values of any points of space: each point taken to its nearest surface point
// (surface/localiza.h) and analysed there (surface/ponto.h), in the points' own frame.
//
// Frames: the model turns about +Y. A set of points whose solid turns about another axis is
// read through a fixed proper rotation R (det +1) taking its axis to +Y, and everything is
// given back through R^T, so positions, normals, tangents and directions are in the points'
// frame; curvatures, t, theta and distances do not depend on it. With (x, y, z) the points'
// coordinates and (X, Y, Z) the model's:
//   eixo y: (X, Y, Z) = ( x, y, z)
//   eixo z: (X, Y, Z) = ( x, z, -y)   (a quarter turn about x)
//   eixo x: (X, Y, Z) = (-y, x, z)    (a quarter turn about z)
// theta is the model's angle (about +Y from +X towards +Z), so in the points' frame it is
// measured from +x towards -y about z (eixo z) and from -y towards +z about x (eixo x).
//
// Units: those of the profile; theta in radians.
#pragma once

#include "surface/localiza.h"
#include "surface/ponto.h"

enum class Eixo { x, y, z };

// v in the points' frame to the model's, and back.
Vetor para_o_modelo(Eixo e, const Vetor& v);
Vetor para_os_pontos(Eixo e, const Vetor& v);

struct PontoExato {
    Ponto pe;          // the analysis at the nearest surface point, its vectors in the points' frame
    double distancia;  // signed along the normal (localiza.h)
    Empate empate;     // whether that nearest point is the only one
};

// Point q (finite, in the points' frame) located and analysed; l may serve several threads at
// once. On the axis theta is 0 (localiza.h).
PontoExato ponto_exato(const Localizador& l, const Vetor& q, Eixo eixo);
