// The red-green-blue colour ramp of the curvature maps. Pure computation, no GL.
#pragma once

struct Cor {
    float r, g, b;  // each in 0..1
};

// Colour of `valor` on the range [menor, menor + intervalo]: red at the low end, green in
// the middle, blue at the high end, linear in between. Values outside the range take the
// nearer end; a zero range (or a NaN value) gives the middle, green.
Cor cor_rampa(float valor, float menor, float intervalo);
