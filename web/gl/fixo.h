// The fixed-function subset of OpenGL that the renderer and the callbacks use, as pure
// state: current colour and shade model, the modelview and projection stacks, and
// primitives turned into one batch of coloured line segments in clip space. No GL of its
// own: a back end draws the batch.
#pragma once

#include <array>
#include <vector>

namespace fixo {

constexpr unsigned LINES = 0x0001, LINE_STRIP = 0x0003;            // glBegin's modes drawn
constexpr unsigned MODELVIEW = 0x1700, PROJECTION = 0x1701;        // glMatrixMode's matrices
constexpr unsigned FLAT = 0x1D00, SMOOTH = 0x1D01;                 // glShadeModel's models
using Matriz = std::array<double, 16>;                             // column-major, as GL's

struct VerticeLote {
    float x, y, z, w;  // clip space: projection x modelview x (x, y, z, 1)
    float r, g, b;     // the colour current at the vertex, 0..1
};

class Estado {
public:
    Estado();

    void begin(unsigned modo);
    void end();
    void color(float r, float g, float b);
    void vertex(float x, float y, float z, float w = 1.0f);
    // Flat: each segment takes the colour of its last vertex, as GL's provoking vertex.
    void shade_model(unsigned modelo);

    void matrix_mode(unsigned qual);
    void load_identity();
    void push_matrix();
    void pop_matrix();
    void rotate(float graus, float x, float y, float z);
    void translate(float x, float y, float z);
    void scale(float x, float y, float z);
    void ortho(double esquerda, double direita, double baixo, double cima, double perto, double longe);

    // Every segment since the last esvazia(), two vertices each, in the order given: a
    // GL_LINE_STRIP of n vertices is its n - 1 segments, GL_LINES takes vertices in pairs
    // (an odd last one is dropped, as GL does). Other modes draw nothing.
    const std::vector<VerticeLote>& lote() const { return lote_; }
    void esvazia() { lote_.clear(); }

    const Matriz& topo(unsigned qual) const;

private:
    Matriz& atual();

    std::vector<Matriz> modelview_, projecao_;
    Matriz mvp_;              // projection x modelview, kept while neither changes
    bool mvp_valida_ = false;
    unsigned modo_matriz_ = MODELVIEW;
    float cor_[3] = {1.0f, 1.0f, 1.0f};  // GL's initial colour
    bool plana_ = false;                 // GL's initial shade model is smooth
    bool dentro_ = false;
    unsigned primitiva_ = 0;
    std::size_t vertices_ = 0;  // of the primitive being given
    VerticeLote anterior_{};     // its last vertex, where a strip goes on from
    std::vector<VerticeLote> lote_;
};

Matriz identidade();
Matriz produto(const Matriz& a, const Matriz& b);  // a * b
// The inverse by cofactors; `m` must be invertible (a view's matrices are), else the entries
// are not finite.
Matriz inversa(const Matriz& m);
// The point (x, y, z, 1) under `m`, divided by its w: a clip-space point back to model units
// under an inverse, say.
std::array<double, 3> aplica(const Matriz& m, double x, double y, double z);

}  // namespace fixo
