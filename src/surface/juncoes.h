// The joints of a chain (surface/perfil.h) and what happens to the curvatures across them. A
// G1 joint keeps the position, the frame and the normal; the curvatures may jump, as where a
// straight segment meets an arc.
#pragma once

#include <vector>

#include "surface/perfil.h"
#include "surface/ponto.h"

struct Juncao {
    double t;             // j / S: where segment j starts (0 for a closed chain's first)
    int segmento;         // j, the segment that starts there
    Ponto antes, depois;  // the analysis at theta = 0 from below (t-) and from above (t+)
    double escala;        // 1/L: the profile's curvature scale

    // Whether quantity q differs across the joint by more than 1e-9 of its size (the larger
    // of the two sides and the profile's scale, 1/L or 1/L^2 for K, L the control points'
    // extent).
    bool salta(Quantidade q) const;
    // Whether any of K, H, k1, k2 does.
    bool salta() const;
};

// The joints in order of t: t = j / S for j = 1..S-1, and for a closed chain also t = 0 (its
// last segment meeting its first), listed first. A single open segment has none.
std::vector<Juncao> juncoes(const Perfil& p);

// The t of the joints where a curvature jumps, ascending: the parallels a scorer leaves out of
// the interior, their values being one-sided.
std::vector<double> juncoes_com_salto(const Perfil& p);
// Whether t is one of `saltos` (within 1e-12).
bool em_salto(const std::vector<double>& saltos, double t);
