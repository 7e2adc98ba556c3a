// The curvature maps: the wireframe with every vertex coloured on the ramp.
#pragma once

#include "surface/curvatura.h"
#include "surface/superficie.h"

// Draws the segments of the wireframe, each vertex in the ramp colour of its own value of
// `qual` (K or H) on the grid's range of it, smooth-shaded so that colours blend along each
// segment.
void desenha_mapa(const Superficie& s, Quantidade qual);
