// The WebGL back end's own state, for the page's benchmark.
#pragma once

#include <vector>

#include "gl/fixo.h"

// The next batch drawn is also copied to `destino` (once; nothing is copied otherwise).
void guarda_proximo_lote(std::vector<fixo::VerticeLote>* destino);
