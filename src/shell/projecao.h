// The orthographic view volume for a window size. Pure computation, no GL.
#pragma once

inline constexpr float tam = 5.0f;  // half-extent of the shorter window side, model units

struct Ortho {
    double esquerda, direita, baixo, cima, perto, longe;  // glOrtho's arguments
};

// The shorter side spans -tam..tam and the longer stretches with the aspect ratio. The
// depth range is -2 tam..2 tam: with the eye translation of -1 it holds the whole solid
// (radius under 4.8 about the origin) at every rotation. A zero width or height is taken
// as 1 pixel, so the volume stays finite.
Ortho limites_ortho(int w, int h);
