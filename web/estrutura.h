// One overlay of the page's scene, in Polyscope's sense a structure: it holds its own
// quantities (parallels, segments, polylines, per-vertex values), rebuilds them from the scene
// when the profile or the settings change, and draws them over every view in model units under
// the page's zoom and centre. The scene owns every structure by name (cena.h), rebuilds them
// together and draws them in the order they were registered.
#pragma once

struct Cena;
struct Sombreada;

// The two passes over the structures: the lines depth-tested against the shaded surface, then
// those drawn over everything (never hidden by the surface).
enum class Camada { linhas, por_cima };

class Estrutura {
public:
    virtual ~Estrutura() = default;
    // The profile or a setting changed, and the shaded surface (if shown) is rebuilt: rebuild
    // the quantities from `cena`.
    virtual void reconstroi(const Cena&) {}
    // Draws this pass's lines with the fixed-function calls; the frame's matrices are cena's.
    virtual void desenha(const Cena& cena, Camada camada) const = 0;
    // Whether desenha draws anything in Camada::por_cima.
    virtual bool tem_por_cima() const { return false; }
    // An overlay of a panel (or the picked point's ring): drawn after the scene's own lines,
    // in batches of its own, 2 CSS pixels wide; its por_cima lines over the shaded surface
    // dimmed where the surface hides them.
    virtual bool larga() const { return false; }
    // Recolours the shaded surface just built (its vertices' colours, values and areas) by a
    // per-vertex quantity of this structure; most draw lines only and leave it.
    virtual void colore(Sombreada&) const {}
    // The profile shown changed: what was computed for the old one is dropped.
    virtual void novo_perfil() {}
};
