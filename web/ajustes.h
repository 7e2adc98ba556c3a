// The page's view and settings, and how the settings cross from the page: one JSON object,
// the page's own, with the address's names and every value a string:
//   {"vista": "arame" | "superficie", "resolucao": "N,M" (rings, steps), "diagonais": "iguais" |
//    "alternadas", "tremor": a decimal, "semente": a whole number below 2^64, "quantidade": "K" |
//    "H" | "k1" | "k2", "mapa": "rampa" | "divergente" | "viridis", "faixa": "dados" |
//    "simetrica" | "p2-98", "zeros": "0" | "1", "contornos": "0".."50", "direcoes": "0" | "1"}
// Each value is read against its list or grammar only: a grid the command would refuse is read
// as given (recusa_grade judges it).
#pragma once

#include <string>
#include <string_view>
#include <variant>

#include "render/sombreada.h"

struct VistaPagina {
    double zoom = 1.0;    // model units scaled by this before the viewer's projection; > 0
    double centro = 0.0;  // height on the axis (model units) that the view turns about and
                          // shows at the canvas centre
};

struct AjustesPagina {
    bool superficie = false;     // the shaded surface instead of the viewer's wireframe modes
    AjustesSombreada sombreada;  // its grid, quantity, map and range
    bool zeros = false;          // the parallels where K = 0 and where H = 0
    int contornos = 0;           // evenly spaced levels of the quantity over its shown range
    bool direcoes = false;       // principal directions at the shown grid's vertices
};

// The settings of `json`, or why they cannot be read (a member missing, a name not in its list,
// a number that is not one).
std::variant<AjustesPagina, std::string> le_ajustes(std::string_view json);
