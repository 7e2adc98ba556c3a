// The exact analysis at a point of a chain against the same on the viewer's cubic: the cost a
// profile of rational segments adds per vertex.
#pragma once

#include <string>

struct MedidaCadeia {
    double cubica_ns, cadeia_ns;  // per analysed point, the median of the rounds
    double razao;                 // the median of the rounds' ratios
};

// analisa_ponto at the same 2^16 pseudo-random (t, theta) on the viewer's profile and on
// `cadeia` (a chain text, a formula or a preset), in alternating rounds, so a busy spell falls on both alike.
MedidaCadeia mede_analise_cadeia(const std::string& cadeia);
