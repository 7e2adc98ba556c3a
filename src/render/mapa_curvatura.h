// The curvature maps: the wireframe with every vertex coloured on the ramp.
#pragma once

#include "superficie.h"

enum class Curvatura {
    gauss = 0,  // curvaturas[..][..][0], range MenorGauss..MaiorGauss
    media = 1,  // curvaturas[..][..][1], range MenorMed..MaiorMed
};

// Draws the segments of desenha_malha, each vertex in the ramp colour of its own value.
void desenha_mapa(const Superficie& s, Curvatura qual);
