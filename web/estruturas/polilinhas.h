// Polylines in model units that a panel computes (a geodesic fan, a band of parallels, the
// osculating circles, Dupin's indicatrix), each in its own colour; the panel replaces the set
// whole, an empty set removes it.
#pragma once

#include <array>
#include <vector>

#include "estrutura.h"
#include "render/rampa.h"

struct Polilinha {
    std::vector<std::array<float, 3>> pontos;
    Cor cor;
    bool por_cima = false;  // never hidden by the shaded surface (drawn after it, untested)
};

class Polilinhas : public Estrutura {
public:
    std::vector<Polilinha> linhas;
    void desenha(const Cena& cena, Camada camada) const override;
    bool tem_por_cima() const override;
    bool larga() const override { return true; }
};
