// The frame overlay of the grey mode: normal, tangent along and tangent around at one vertex.
#pragma once

#include "surface/superficie.h"

inline constexpr float tam_vect = 0.5f;  // drawn length of each unit vector, model units

// Three GL_LINES from vertex [posu][posv] in the colours of render/cores.h, each line one
// colour, so either shade model draws them alike.
void desenha_vetores(const Superficie& s, int posu, int posv);
