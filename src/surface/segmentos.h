// The segments of the wireframe over the ANEIS x aSteps vertex grid: which vertices are
// joined, and in which order they are drawn or written. Pure topology, no GL.
#pragma once

#include "surface/superficie.h"

enum class Familia {
    meridiano,  // along each ring's profile: [j][k] -> [j][k+1], k = 0..aSteps-2
    paralelo,   // between neighbouring rings: [j][k] -> [j+1][k], j = 0..ANEIS-2
    fecho,      // closing the circle: [ANEIS-1][k] -> [0][k]
};

// Calls f(familia, ja, ka, jb, kb) for every segment A = [ja][ka] -> B = [jb][kb], in
// drawing order: all meridians (ring by ring), all parallels, then the closing family;
// 2124 in all. No segment leaves sample aSteps-1 upwards: the grid is open at the top,
// unless the profile is a closed chain (`fechado`, Superficie::fechado), whose meridians
// close with [j][aSteps-1] -> [j][0] after [j][aSteps-2] -> [j][aSteps-1]: 2160 in all.
template <class F>
void para_cada_segmento(bool fechado, F&& f)
{
    for (int j = 0; j < ANEIS; ++j) {
        for (int k = 0; k < aSteps - 1; ++k) f(Familia::meridiano, j, k, j, k + 1);
        if (fechado) f(Familia::meridiano, j, aSteps - 1, j, 0);
    }
    for (int j = 0; j < ANEIS - 1; ++j)
        for (int k = 0; k < aSteps; ++k) f(Familia::paralelo, j, k, j + 1, k);
    for (int k = 0; k < aSteps; ++k) f(Familia::fecho, ANEIS - 1, k, 0, k);
}

// The open grid's segments.
template <class F>
void para_cada_segmento(F&& f)
{
    para_cada_segmento(false, f);
}
