// What the page adds to the viewer's frame: its own view of the solid (a zoom about the
// canvas centre and the height the view turns about), and the scene display draws under it.
#pragma once

#include "surface/superficie.h"

struct VistaPagina {
    double zoom = 1.0;    // model units scaled by this before the viewer's projection; > 0
    double centro = 0.0;  // height on the axis (model units) that the view turns about and
                          // shows at the canvas centre
};

extern VistaPagina vista_pagina;

// The zoom and centre that fit the solid of the profile `pontos` to the canvas at every
// rotation: its bounding sphere about the middle of its height range spans 95 % of the
// shorter side.
VistaPagina enquadramento(const float pontos[4][3]);

// The page's scene, set as the shell's desenha_cena: the viewer's own drawing under the
// page's zoom and centre (nothing added while they are 1 and 0).
void desenha_cena_pagina();
