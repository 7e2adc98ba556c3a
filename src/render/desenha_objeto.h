// One frame of the surface in the current display mode. Needs a current GL context with
// the modelview matrix set; only reads the store.
#pragma once

#include <optional>

#include "surface/curvatura.h"
#include "surface/superficie.h"

// The quantity a display mode colours by: 'g' Gaussian, 'm' mean; none for 'n' and others.
std::optional<Quantidade> curvatura_do_modo(char tipo_obj);

// tipo_obj: 'n' grey wireframe with the frame at [posu][posv], 'g' Gaussian map, 'm' mean
// map; any other value draws nothing. posu in 1..ANEIS-1, posv in 1..aSteps-2.
void desenha_objeto(const Superficie& s, char tipo_obj, int posu, int posv);
