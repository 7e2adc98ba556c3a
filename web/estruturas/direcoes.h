// The principal directions at the shown grid's vertices, while they are on: a segment along d1
// (orange) and one along d2 (blue) through each vertex, both ends in model units, 0.35 of the
// grid's spacing either way. Over the wireframe the viewer's 36 x 30 store as it is; on the
// shaded surface its grid's vertices from the exact analysis, subsampled to at most 36 x 30.
#pragma once

#include <array>
#include <vector>

#include "estrutura.h"

class Direcoes : public Estrutura {
public:
    std::vector<std::array<float, 3>> d1, d2;  // segment ends, two per vertex
    std::vector<std::array<float, 3>> normais;  // the surface's unit normal at each vertex
    void reconstroi(const Cena& cena) override;
    // The segments fade where the surface turns away from the eye: full colour where the
    // normal is within 60 degrees of the line of sight, none beyond 84 degrees (|cos| 0.1),
    // linear between, so they do not pile up along the silhouette.
    void desenha(const Cena& cena, Camada camada) const override;
};
