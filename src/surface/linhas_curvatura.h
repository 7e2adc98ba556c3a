// The two lines of curvature through a point of a surface of revolution: its meridian (the
// profile turned to the point's theta, along which the curvature is km) and its parallel (the
// circle of the point's t, curvature kp); surface/ponto.h's km and kp. Polylines in model
// units.
#pragma once

#include <vector>

#include "surface/perfil.h"
#include "surface/ponto.h"

// The meridian at theta: the profile from t = 0 to t = 1 in `pedacos` equal steps of t per
// segment (>= 1), both ends included; a closed profile's last vertex equals its first.
std::vector<Vetor> meridiano(const Perfil& p, double theta, int pedacos = 96);

// The parallel at t: the circle of radius x(t) at height y(t), `lados` (>= 3) equal steps of
// theta from 0, closed (its last vertex equals its first); a pole's is the one point, repeated.
std::vector<Vetor> paralelo(const Perfil& p, double t, int lados = 192);
