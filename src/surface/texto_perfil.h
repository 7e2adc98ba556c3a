// A profile as text: a chain of rational Bezier segments, a formula, or a preset's name; the
// one text form of a profile other than the viewer's four control points (surface/texto_pontos.h).
//
// Chain: segments separated by ';', the points of a segment by spaces, a point "x,y" or
// "x,y,w" (weight w, default 1); spaces and tabs around numbers and separators are allowed.
// Each segment has 2 to 4 points (degree 1 to 3) and starts where the previous one ends (the
// same x, y; its own weight); the chain is closed when its last point is its first. Numbers
// are finite decimals as in surface/texto_pontos.h, within +-LIMITE_COORDENADA; weights
// greater than 0.
//
// Presets (every one exact: circles are rational quadratics of middle weight sqrt(2)/2):
//   esfera:R        (0,-R) to (R,0) to (0,R): two quarter circles, normals out, K = 1/R^2,
//                   H = k1 = k2 = -1/R;
//   toro:R,r        (R > r > 0) the circle of radius r about (R, 0), from the outer equator
//                   (R + r, 0) upwards: four quarter circles, closed;
//   elipsoide:a,c   the sphere's chain scaled by a across and c along the axis;
//   padrao          the viewer's own profile (its cubic, evaluated as the viewer does).
//
// Formula: "x=EXPR;y=EXPR[;u=A..B]" (surface/formula.h), recognised by its first part naming x,
// y or u before '='. Presets written as formulas (their text, numbers as given):
//   catenoide:c,h        x = c cosh(u/c), y = u, u in [-h, h] (c, h > 0): H = 0;
//   pseudoesfera:R,a,b   x = R sech u, y = R (u - tanh u), u in [a, b] (R > 0, 0 < a < b; the
//                        rim at u = 0 is a cusp): K = -1/R^2;
//   hiperboloide:a,c,h   x = a cosh u, y = c sinh u, u in [-h, h] (a, c, h > 0): K < 0;
//   hemacia:R            the red blood cell of Evans and Fung, x = R sin(pi u), y = -(R/2)
//                        cos(pi u) (0.2072 + 2.0026 sin^2(pi u) - 1.1228 sin^4(pi u)), u in
//                        [0, 1], from the bottom pole to the top as esfera:R (R > 0).
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <variant>

#include "surface/perfil.h"

// The profile the text describes, or one sentence naming the segment or point (counted from 1)
// and why. Only the text is checked here: whether the chain makes a surface (G1 joints, the
// axis) is surface/dominio.h's question.
std::variant<Perfil, std::string> le_perfil(std::string_view texto);

// The chain text of any profile (a perfil_de cubic as its one segment), numbers written with
// the fewest digits that read back as the same double: le_perfil(texto_da_cadeia(p)) has p's
// segments exactly. A formula's is its formula text.
std::string texto_da_cadeia(const Perfil& p);

// The presets and their chains, as lines of the usage texts (a literal, so that the usage texts
// are literals too).
#define AJUDA_PREDEFINIDOS                                                                        \
    "                      esfera:R       0,-R R,-R,w R,0; R,0 R,R,w 0,R\n"                      \
    "                      toro:R,r       R+r,0 R+r,r,w R,r; R,r R-r,r,w R-r,0;\n"               \
    "                                     R-r,0 R-r,-r,w R,-r; R,-r R+r,-r,w R+r,0 (R > r > 0)\n" \
    "                      elipsoide:a,c  0,-c a,-c,w a,0; a,0 a,c,w 0,c\n"                      \
    "                      padrao         0,0 6,0 -1,4 3,4 (the viewer's profile)\n"            \
    "                    with w = 0.70710678118654757 (sqrt(2)/2: quarter circles, exact)\n"   \
    "                    and the formulas\n"                                                   \
    "                      catenoide:c,h  x=c*cosh(u/c);y=u;u=-h..h\n"                          \
    "                      pseudoesfera:R,a,b\n"                                               \
    "                                     x=R*sech(u);y=R*(u-tanh(u));u=a..b (0 < a < b)\n"     \
    "                      hiperboloide:a,c,h\n"                                               \
    "                                     x=a*cosh(u);y=c*sinh(u);u=-h..h\n"                    \
    "                      hemacia:R      x=R*sin(pi*u);y=-(R/2)*cos(pi*u)*(0.2072\n"           \
    "                                     +2.0026*sin(pi*u)^2-1.1228*sin(pi*u)^4)\n"
