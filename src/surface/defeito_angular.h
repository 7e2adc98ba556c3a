// The discrete Gauss-Bonnet of a mesh (surface/grade.h): at each vertex off the rims, its
// angle defect 2 pi - (the sum of its triangles' angles there). Summed over a closed mesh it
// is 2 pi chi exactly (up to rounding) whatever the grid; over an open one it approaches the
// integral of K dA as the grid is refined (second order in the grid's spacing), and on a
// fine grid any crease or cone apex shows up as its concentrated curvature. Radians.
#pragma once

#include <vector>

#include "surface/grade.h"

// Per parallel k (0..M, or 0..M-1 on a closed grid): the sum of the angle defects of its
// vertices (1 at a pole, N elsewhere); a rim parallel (k = 0 or M of an open profile, not a
// pole) is 0, its vertices carry the boundary's turning instead. Degenerate (zero-length)
// edges add no angle.
std::vector<double> defeitos_por_paralelo(const Malha& m);

// The defects of the band t in [a, b] of a grid (`fechada`: closed, as Malha::fechada): each
// parallel's sum weighted by the share of its strip (t within 1/(2M) of k / M) inside the
// band; [0, 1] takes them all.
double soma_defeitos(const std::vector<double>& por_paralelo, bool fechada, double a, double b);
