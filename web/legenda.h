// What the page's legend shows: the shaded surface's colour range and its area histogram, the
// zero lines' and contours' parallels, the triangle count — read from the scene, rebuilt first
// when a setting or the profile changed.
#pragma once

#include <cstddef>
#include <utility>
#include <vector>

#include "render/mapas_cor.h"
#include "render/sombreada.h"
#include "surface/raizes.h"

struct Legenda {
    Intervalo intervalo{0, 0};             // of the shaded surface's colours
    std::vector<double> histograma;        // area shares over it, 40 bins
    Nivel zeros_K, zeros_H;                // where K = 0, H = 0 (with a chain's jumps across 0)
    Extremos extremos_K{}, extremos_H{};   // K's and H's extremes and their parallels
    std::vector<std::pair<double, std::vector<double>>> contornos;  // level, its parallels t
    std::size_t triangulos = 0;
};
// For the settings and profile current; valid until the next call.
const Legenda& legenda();
