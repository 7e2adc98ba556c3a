// Parallels where a quantity takes a level: the zero lines of K and H, and evenly spaced
// contours of the shown quantity. Each parallel is drawn whole (180 segments).
#pragma once

#include <utility>
#include <vector>

#include "estrutura.h"
#include "surface/raizes.h"

// Where K = 0 (white) and H = 0 (magenta), and the extremes of K and H with their parallels
// (listed, not drawn), while the zero lines are on; else none.
class Zeros : public Estrutura {
public:
    Nivel K, H;
    Extremos extremos_K{}, extremos_H{};
    void reconstroi(const Cena& cena) override;
    void desenha(const Cena& cena, Camada camada) const override;
};

// n levels evenly spaced inside the shown range (the shaded surface's colour range, or over
// the wireframe the quantity's exact extremes), n = the settings' contours; each level with
// its parallels' t. Dark on the shaded surface, light over the wireframe.
class Contornos : public Estrutura {
public:
    std::vector<std::pair<double, std::vector<double>>> niveis;
    void reconstroi(const Cena& cena) override;
    void desenha(const Cena& cena, Camada camada) const override;
};
