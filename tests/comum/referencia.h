// Independent truth for the surface tests: the Bezier profile evaluated from its control
// points in Bernstein form (de Casteljau's hodographs), in long double, and the closed
// forms of a surface of revolution X(t, u) = (x cos u, y, x sin u).
#pragma once

#include <cmath>

struct Ref {
    long double x, y, dx, dy, ddx, ddy;
};

inline Ref referencia(const float P[4][3], long double t)
{
    const long double s = 1.0L - t;
    Ref r{};
    for (int c = 0; c < 2; ++c) {
        const long double p0 = P[0][c], p1 = P[1][c], p2 = P[2][c], p3 = P[3][c];
        const long double v = s * s * s * p0 + 3 * s * s * t * p1 + 3 * s * t * t * p2 + t * t * t * p3;
        const long double d = 3 * (s * s * (p1 - p0) + 2 * s * t * (p2 - p1) + t * t * (p3 - p2));
        const long double dd = 6 * (s * (p2 - 2 * p1 + p0) + t * (p3 - 2 * p2 + p1));
        (c == 0 ? r.x : r.y) = v;
        (c == 0 ? r.dx : r.dy) = d;
        (c == 0 ? r.ddx : r.ddy) = dd;
    }
    return r;
}

// X, its unit tangents along the meridian and along the parallel, and the unit normal
// (y' cos u, -x', y' sin u) / |(x', y')|, at the profile's point r and the angle u given by
// c = cos u, s = sin u; rows in that order, columns x y z. The meridian must not stop (x', y' != 0).
struct Referencial {
    long double v[4][3];
};

inline Referencial referencial_fechado(const Ref& r, long double c, long double s)
{
    const long double vel = std::sqrt(r.dx * r.dx + r.dy * r.dy);
    return {{
        {r.x * c, r.y, r.x * s},
        {r.dx * c / vel, r.dy / vel, r.dx * s / vel},
        {-s, 0, c},
        {r.dy * c / vel, -r.dx / vel, r.dy * s / vel},
    }};
}

// Curvature of the meridian, signed against the normal (y', -x') / |(x', y')|.
inline long double curvatura_meridiano(const Ref& r)
{
    const long double s = std::sqrt(r.dx * r.dx + r.dy * r.dy);
    return (r.ddx * r.dy - r.dx * r.ddy) / (s * s * s);
}

// K = y' (x' y'' - x'' y') / (x (x'^2 + y'^2)^2); on the axis, the umbilic limit.
inline long double gauss_fechada(const Ref& r)
{
    if (r.x == 0) return curvatura_meridiano(r) * curvatura_meridiano(r);
    const long double E = r.dx * r.dx + r.dy * r.dy;
    return r.dy * (r.dx * r.ddy - r.ddx * r.dy) / (r.x * E * E);
}

// H = (k_meridian + k_parallel) / 2 with k_parallel = -y' / (x |(x', y')|).
inline long double media_fechada(const Ref& r)
{
    const long double km = curvatura_meridiano(r);
    if (r.x == 0) return km;
    const long double s = std::sqrt(r.dx * r.dx + r.dy * r.dy);
    return (km - r.dy / (r.x * s)) / 2;
}
