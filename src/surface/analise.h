// The per-vertex analysis: local frame, fundamental forms and curvatures.
#pragma once

#include "surface/perfil.h"
#include "surface/superficie.h"

// Writes tangente1, tangente2, normais and curvaturas of vertex [j][k] of `s`, for the
// profile sample `a` turned by the ring's angle (given by its float sine and cosine).
// The working values are 32-bit floats, each computed in double and rounded once.
void analisa_amostra(Superficie& s, int j, int k, const Amostra& a, float sinang, float cosang);
