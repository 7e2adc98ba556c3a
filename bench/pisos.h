// Floors for the cost of one frame: the viewer's picture drawn the cheapest ways GL offers,
// in the viewer's own frame (clear, rotation, flush). Each needs a current GL context with
// the projection set by altera_tamanho.
#pragma once

#include <vector>

#include "surface/superficie.h"

struct VerticeCor {
    float p[3];  // model units
    float c[3];  // RGB, 0..1
};

// The frame's fixed cost: clear, one grey segment, flush.
void quadro_um_segmento();

// The same segments and colours as the viewer's frame in `modo`, as one GL_LINES batch of
// vertices listed once beforehand.
class QuadroLote {
public:
    QuadroLote(const Superficie& s, char modo, int posu, int posv);
    void desenha() const;

private:
    std::vector<VerticeCor> vertices_;
};

// The same again from a vertex buffer object, uploaded once, drawn with glDrawArrays.
class QuadroVbo {
public:
    QuadroVbo(const Superficie& s, char modo, int posu, int posv);
    ~QuadroVbo();
    QuadroVbo(const QuadroVbo&) = delete;
    QuadroVbo& operator=(const QuadroVbo&) = delete;
    void desenha() const;

private:
    unsigned buffer_ = 0;
    int vertices_ = 0;
};
