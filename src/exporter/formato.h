// The analysed surface as text for other tools: legacy VTK PolyData and CSV. Every float is
// written with 9 significant digits, so it reads back as the same 32-bit float.
#pragma once

#include <string>

#include "surface/superficie.h"

// A legacy VTK file (ASCII, version 3.0): the ANEIS x aSteps grid points (id j * aSteps + k),
// the wireframe's segments as LINES in drawing order, the grid's cells as POLYGONS (quads;
// triangles at a pole, where a cell's two points on the axis coincide), and as POINT_DATA:
// K as SCALARS, the normal as NORMALS, tangente1 as VECTORS, then a FIELD block with H,
// tangente2 and the integers j (ring) and k (sample). `pontos` are the profile's control
// points, named in the header line.
std::string texto_vtk(const Superficie& s, const float pontos[4][3]);

// One row per vertex, ring by ring, after the header line
// j,k,t,x,y,z,nx,ny,nz,t1x,t1y,t1z,t2x,t2y,t2z,K,H (t is the vertex's parameter k / aSteps).
std::string texto_csv(const Superficie& s);
