// The page's drawing primitives over the fixed-function layer (model units, colours 0..1):
// what the scene's structures draw their lines with.
#pragma once

#include "render/rampa.h"
#include "surface/perfil.h"
#include "surface/ponto.h"

void cor_gl(Cor c);
// The parallel at profile parameter t, a closed strip of 180 segments.
void desenha_paralelo(const Perfil& perfil, double t, Cor c);
// One GL_LINES segment through p along d, `meio` either way (to be called inside glBegin).
void segmento(const Vetor& p, const Vetor& d, double meio);
// A point's marker: three axes along t1, t2 and n and, in the tangent plane, a polygon of `lados`
// sides (24: a circle; 4: a square with its sides along the tangents); `meio` model units
// each way.
void desenha_marca(const Vetor& ponto, const Vetor& t1, const Vetor& t2, const Vetor& n, Cor cor, int lados, double meio);
