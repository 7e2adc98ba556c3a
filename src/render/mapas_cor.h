// Colour maps over a range of values, and the range of a set of weighted values by kind.
// Pure computation, no GL.
#pragma once

#include <span>

#include "render/rampa.h"
#include "surface/intervalo.h"

enum class Mapa {
    rampa,       // the red-green-blue ramp of render/rampa.h
    divergente,  // cool to warm: negative blue, zero the neutral grey, positive red
    viridis,     // matplotlib's viridis, dark purple to yellow, through 9 of its stops
};

enum class TipoIntervalo {
    dados,      // the data's smallest to largest value
    simetrica,  // -max|v| .. +max|v|
    p2_98,      // the 2nd to the 98th percentile, by the weights given (area)
};

// The range of `valores` (finite) of the kind asked, each value counted with its weight
// (>= 0; all zero or empty: counted alike). Empty values: [0, 0]. Values that differ by no
// more than rounding (a spread under 1e-12 of their magnitude) are a constant quantity: the
// range is then their middle, twice.
Intervalo intervalo_de(std::span<const double> valores, std::span<const double> pesos, TipoIntervalo tipo);

// Where `valor` falls on the map's scale, 0..1, clipped at the ends. Rampa and viridis run
// menor..maior (a zero range: 0.5). Divergente puts 0 at 0.5 and scales both sides by
// max(|menor|, |maior|), so the neutral middle is always zero.
double posicao_no_mapa(Mapa m, double valor, Intervalo i);

// The map's colour at position u in 0..1 (outside: the nearer end).
Cor cor_no_mapa(Mapa m, double u);
