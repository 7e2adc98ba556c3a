// The total curvature of a surface of revolution, exactly, and Gauss-Bonnet's other terms.
//
// With s the profile's arc length and r(s) its radius, K = -r_ss / r and dA = r ds dtheta, so
// over the band of parallels t in [a, b]
//     integral K dA = -2 pi integral r_ss ds = 2 pi (r_s(a) - r_s(b)),   r_s = x'(t) / |γ'(t)|,
// the sine of the angle the profile's tangent makes with the axis. Equivalently it is the
// signed area of the band's image under the Gauss map, 2 pi (n_y(b) - n_y(a)), since
// n_y = -r_s (surface/ponto.h's normal). The formula needs only the tangent at the two ends:
// a pole (r = 0) costs nothing, and the value is exact up to the rounding of x' / |γ'|.
// A chain's joints are G1 (surface/dominio.h): the tangent, so r_s, is continuous across them
// and the formula holds over any band whatever joints it holds. The formula is the smooth
// integral: it would leave out curvature concentrated at a cone's apex, 2 pi (1 - |r_s|),
// which the grid's angle defects (surface/defeito_angular.h) include; the viewer's cubic and
// every chain the domain check accepts meet the axis perpendicularly, so there is none.
//
// Units: lengths in the control points' units; K dA is dimensionless (radians), areas in
// units^2. Pure computation; the profile is one constroi_se_aceito accepts.
#pragma once

#include <optional>

#include "surface/perfil.h"

// The integral of K dA over the band t in [a, b], 0 <= a <= b <= 1 (a > b gives minus the
// band [b, a]); 0 for a == b.
double curvatura_total(const Perfil& p, double a, double b);

// The area of the band t in [a, b] (units^2; a > b gives minus the band [b, a]): 2 pi times
// the integral of r |γ'| dt, by 16-point Gauss-Legendre on 64 equal pieces of the band's part
// in each segment, so no rule straddles a joint, where |γ'| may jump. Relative error far below
// 1e-12 for the cubic and the presets' arcs (sphere zones 2 pi R dy, torus bands).
double area_da_banda(const Perfil& p, double a, double b);

// The length of the profile from t = a to t = b (units; a > b gives minus [b, a]): the integral
// of |γ'| dt by the same rule on `pedacos` (>= 1) equal pieces of each segment's part. The
// circle's arcs of the presets to about 1e-15 relative with the default; one piece suffices
// between neighbours a thousandth of t apart.
double comprimento_arco(const Perfil& p, double a, double b, int pedacos = 64);

// What Gauss-Bonnet compares the integral with: the surface's Euler characteristic chi. A
// closed chain is a torus (chi 0, closed: integral K dA = 0, t = 1 being t = 0). Else from the
// poles (an end of the profile on the axis closes that end with a disc): 0 poles an annulus
// (chi 0), 1 a disc (chi 1), 2 a sphere (chi 2, closed: integral K dA = 4 pi exactly). An open surface's
// boundary term, the integral of its rims' geodesic curvature, is 2 pi chi - integral K dA.
struct Topologia {
    int polos;     // 0, 1 or 2
    int chi;       // Euler characteristic
    bool fechada;  // no rim left
};
Topologia topologia(const Perfil& p);
