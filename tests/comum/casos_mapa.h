// The two curvature maps as test cases, and the ramp they should show, stated on its own.
#pragma once

#include <gtest/gtest.h>

#include <array>
#include <ostream>
#include <string>

#include "surface/curvatura.h"

struct CasoMapa {
    char modo;       // the key that shows the map
    Quantidade qual;  // the quantity it colours by
};

inline void PrintTo(const CasoMapa& c, std::ostream* os) { *os << c.modo; }

inline const CasoMapa CASOS_MAPA[] = {{'g', Quantidade::K}, {'m', Quantidade::H}};

inline std::string nome_do_mapa(const testing::TestParamInfo<CasoMapa>& i) { return std::string(1, i.param.modo); }

// The ramp: a fraction f of the way from the smallest value to the largest is
// (1 - 2f, 2f, 0) below one half and (0, 2 - 2f, 2f - 1) from one half on:
// red, then green at the middle, then blue.
inline std::array<double, 3> rampa_esperada(double f)
{
    if (f < 0.5) return {1 - 2 * f, 2 * f, 0};
    return {0, 2 - 2 * f, 2 * f - 1};
}
