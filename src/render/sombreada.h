// The shaded surface as arrays ready for one GPU buffer: every vertex of the mesh on a
// grid of rings by parallels (surface/grade.h) with its exact normal and the colour of its
// exact value of a quantity, the triangles as indices, and each vertex's share of the area
// (for ranges by percentile and the histogram). Pure computation, no GL.
#pragma once

#include <cstdint>
#include <vector>

#include "render/mapas_cor.h"
#include "surface/grade.h"
#include "surface/perfil.h"
#include "surface/raizes.h"

struct AjustesSombreada {
    Grade grade{.aneis = 144, .passos = 120};  // the mesh's grid, diagonals and tremor: one recusa_grade accepts
    Quantidade quantidade = Quantidade::K;
    Mapa mapa = Mapa::rampa;
    TipoIntervalo tipo_intervalo = TipoIntervalo::dados;
};

inline constexpr int FLOATS_POR_VERTICE = 9;  // x y z (model units), nx ny nz (unit), r g b (0..1)

struct Sombreada {
    std::vector<float> vertices;          // FLOATS_POR_VERTICE per vertex, in the mesh's order
    std::vector<std::uint32_t> indices;   // three per triangle, counter-clockwise about the normals
    std::vector<double> valores;          // the quantity at each vertex, exact
    std::vector<double> areas;            // a third of the area of each triangle at each of its vertices
    Intervalo intervalo{0, 0};            // the range the colours span
};

// The mesh of profile `p` (one constroi_se_aceito accepts) on the grid of `a` (one
// recusa_grade accepts for it), coloured by its quantity on its map over its range: for
// dados and simetrica, that of the quantity's exact extremes over the surface (raizes.h).
Sombreada constroi_sombreada(const Perfil& p, const AjustesSombreada& a);

// The area-weighted histogram of `s.valores` over `s.intervalo` in `caixas` equal bins
// (values outside fall in the end bins), as shares of the total area summing to 1. A zero
// range: everything in the middle bin.
std::vector<double> histograma(const Sombreada& s, int caixas);
