// Where a quantity of the surface takes a value: the parallels t at which K, H, k1 or k2 (each
// a function of t alone on a surface of revolution) equals a level, found as roots of the
// exact analysis (surface/ponto.h), bracketed on a fine grid of t and refined by Brent's
// method. Pure computation.
#pragma once

#include <functional>
#include <vector>

#include "surface/intervalo.h"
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
// (one constroi_se_aceito accepts), and the parallels where it takes them. The candidates are
// its values at the grid's PEDACOS_RAIZES + 1 parallels and at every t where its derivative
// in t changes sign, found as the roots are (a central difference of step 1e-7, one-sided at
// the ends, bracketed and refined by Brent's method), so the extremes are exact to rounding,
// not the grid's; on a chain also the one-sided values at each joint from below (t-: the grid
// has only t+ there), placed at the joint's t. A formula's grid has PEDACOS_FORMULA pieces.
//
// Where: every candidate within 1e-12 of the larger of |extreme| and the profile's scale for
// the quantity (as parallelos_no_nivel's) is a place of that extreme; candidates closer than
// 1e-6 in t are one place, the most extreme of them (the first found among equals: a grid
// point before a derivative's root). A closed chain's t = 1 is its t = 0 and is not listed.
// A formula's u at each t is parametro_u (surface/perfil.h).
//
// A constant quantity: its value twice, `constante`, and no places.
// Units: values those of the quantity; t as the profile's.
struct Extremos {
    Intervalo valores;              // the smallest and largest value over the surface
    std::vector<double> t_menor;    // ascending parallels where the smallest is taken
    std::vector<double> t_maior;    // ascending parallels where the largest is taken
    bool constante = false;         // the quantity is constant (no places listed)
};
Extremos extremos(const Perfil& p, Quantidade q);
