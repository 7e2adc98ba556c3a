// The key table, as pure logic on the view state (no GLUT).
#pragma once

#include "shell/vista.h"

// Applies one key press; matching is case-sensitive and any other key changes nothing.
//   x / X   xRot +1 / -1 degree        y / Y   yRot +1 / -1 degree
//   w / s   next / previous sample, wrapping inside 1..28
//   q / e   next / previous ring, wrapping inside 1..35
//   n g m   grey wireframe with frame / Gaussian map / mean map
void aplica_tecla(Vista& vista, unsigned char tecla);
