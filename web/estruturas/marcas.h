// The two point markers: three axes along the frame and a polygon in the tangent plane, as
// large on the screen at any zoom as 0.3 model units at zoom 1.
#pragma once

#include <optional>

#include "estrutura.h"
#include "surface/ponto.h"

// The viewer's selected grid vertex (the keys' w/s/q/e), a violet square, where the viewer's
// own drawing has no frame there: modes g and m over the wireframe, and the shaded surface in
// any mode.
class MarcaVertice : public Estrutura {
public:
    void desenha(const Cena& cena, Camada camada) const override;
};
// Whether the next frame of `cena` draws the selected vertex's marker.
bool vertice_marcado(const Cena& cena);

// The picked point, a yellow circle, or none; a new profile drops it. Over the shaded surface
// its hidden part is drawn dimmed.
class MarcaPonto : public Estrutura {
public:
    std::optional<Ponto> ponto;
    void desenha(const Cena& cena, Camada camada) const override;
    bool tem_por_cima() const override { return ponto.has_value(); }
    void novo_perfil() override { ponto.reset(); }
    bool larga() const override { return true; }
};
