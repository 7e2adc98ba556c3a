// Where a quantity of the surface takes a value: the parallels t at which K, H, k1 or k2 (each
// a function of t alone on a surface of revolution) equals a level, found as roots of the
// exact analysis (surface/ponto.h), bracketed on a fine grid of t and refined by Brent's
// method. Pure computation.
#pragma once

#include <functional>
#include <vector>

#include "surface/perfil.h"
#include "surface/ponto.h"

inline constexpr int PEDACOS_RAIZES = 1024;      // equal pieces of [0, 1] searched for a sign change
inline constexpr double TOLERANCIA_RAIZ = 1e-12;  // in t

// The roots of f on [0, 1], ascending: a grid point where f is exactly 0, and in every piece
// whose ends' values have opposite signs, the root Brent's method finds to within
// `tolerancia`. A root where f touches zero without changing sign between grid points is not
// found; a piece holding several sign changes gives one of them. f must be finite on [0, 1].
std::vector<double> raizes(const std::function<double(double)>& f, int pedacos = PEDACOS_RAIZES,
                           double tolerancia = TOLERANCIA_RAIZ);
// The same on [a, b] (a < b), its grid a + (b - a) i / pedacos ending exactly at b.
std::vector<double> raizes_em(const std::function<double(double)>& f, double a, double b, int pedacos = PEDACOS_RAIZES,
                              double tolerancia = TOLERANCIA_RAIZ);

struct Nivel {
    std::vector<double> t;        // ascending parallels where the quantity equals the level
    bool constante = false;       // the quantity equals the level on all of [0, 1] (t is empty)
    std::vector<double> saltos;   // joints t of a chain where the quantity jumps from one side
                                  // of the level to the other: no parallel takes the level there
    std::vector<int> trechos;     // segments (0..S-1) of a chain on which the quantity equals
                                  // the level throughout: no parallel listed in them
};

// The parallels of profile `p` (one constroi_se_aceito accepts) where quantity `q` equals
// `nivel`. "Constant" is judged against the quantity's own size: its largest departure from
// the level on the grid is under 1e-12 of the larger of its largest magnitude and the scale
// the profile's size gives it (1/L for H, k1, k2 and 1/L^2 for K, L its control points' extent).
//
// A chain of S > 1 segments (or a closed one) is searched one segment at a time, on its own
// grid of PEDACOS_RAIZES / S pieces (at least 64), with the segment's own one-sided values at
// both ends (surface/perfil.h: a joint's t- for the segment ending there), so a quantity that
// jumps across the level at a joint gives no root there but a `saltos` entry. A joint where
// the quantity is continuous (surface/juncoes.h) and takes the level, or which a root of
// either side reaches within 1e-9, is one root at exactly j / S; a closed chain's t = 1 is
// its t = 0.
//
// A formula profile (surface/formula.h), whose curvatures have no roots in closed form, is
// searched on PEDACOS_FORMULA pieces (surface/dominio_formula.h: the sampling its checks
// passed) and each root refined to the rounding (Brent's method with no tolerance beyond
// that of the double t).
Nivel parallelos_no_nivel(const Perfil& p, Quantidade q, double nivel);

// The smallest and largest values quantity `q` takes over the whole surface of profile `p`
// (one constroi_se_aceito accepts): the largest and smallest of its values at the grid's
// PEDACOS_RAIZES + 1 parallels and at every t where its derivative in t changes sign, found
// as the roots are (a central difference of step 1e-7, one-sided at the ends, bracketed and
// refined by Brent's method), so the extremes are exact to rounding, not the grid's; on a
// chain also the one-sided values at each joint from below (t-: the grid has only t+ there).
// A constant quantity gives its value twice; a formula's grid has PEDACOS_FORMULA pieces.
// Units: those of the quantity.
struct Extremos {
    double menor, maior;
};
Extremos extremos(const Perfil& p, Quantidade q);
