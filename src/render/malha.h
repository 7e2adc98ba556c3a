// The grey wireframe of mode 'n'.
#pragma once

#include "surface/superficie.h"

// glVertex3f of vertex [j][k], in model units.
void vertice_gl(const Superficie& s, int j, int k);

// Each segment of surface/segmentos.h its own two-vertex GL_LINE_STRIP; the grey is set on
// the meridians and inherited by the other families.
void desenha_malha(const Superficie& s);
