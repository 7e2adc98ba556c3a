// Locating points of space on the surface against analysing the same points at known (t,
// theta): the cost of giving the exact values at positions alone.
#pragma once

#include <string>

struct MedidaLocalizacao {
    double analise_ns, localizacao_ns;  // per point, the median of the rounds
    double razao;                       // the median of the rounds' ratios
};

// 10^6 points of profile `perfil` (a chain text or preset), each at pseudo-random (t, theta)
// moved along its normal by up to 5 % of the profile's extent either way: one pass analyses
// them at their (t, theta), the other locates each position (surface/localiza.h): its (t,
// theta), distance and segment; alternating rounds, so a busy spell falls on both alike.
MedidaLocalizacao mede_localizacao(const std::string& perfil);
