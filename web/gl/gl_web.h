// The WebGL back end's own state, for the page's benchmark.
#pragma once

#include <vector>

#include "gl/fixo.h"

// The next batch drawn is also copied to `destino` (once; nothing is copied otherwise).
void guarda_proximo_lote(std::vector<fixo::VerticeLote>* destino);

// Draws `vertices` of a WebGL buffer laid out as fixo::VerticeLote, as GL_LINES, with the
// layer's own program: what a batch comes to, without building it.
void desenha_buffer_de_linhas(unsigned buffer, int vertices);
