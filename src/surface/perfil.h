// The profile: a planar cubic Bezier in power-basis form,
//   x(t) = ax t^3 + bx t^2 + cx t + x0,   y(t) = ay t^3 + by t^2 + cy t + y0,   t in [0, 1].
// Everything is double; the control points are floats as the store keeps them.
#pragma once

struct Perfil {
    double ax, bx, cx, x0;
    double ay, by, cy, y0;
};

// Power-basis coefficients of the Bezier with control points P0..P3 (x, y, z; z unused).
Perfil perfil_de(const float pontos[4][3]);

// The profile and its first two derivatives at one parameter value.
struct Amostra {
    double x, y;      // curve point; x is the radius r
    double dx, dy;    // first derivative
    double ddx, ddy;  // second derivative
};

Amostra avalia(const Perfil& p, double t);
