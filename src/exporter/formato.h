// The viewer's store as text, whole: the legacy VTK and CSV files of exporter/escrita.h.
#pragma once

#include <string>

#include "surface/superficie.h"

// The VTK file of the store (exporter/escrita.h); `perfil` is its profile, named in the
// header line.
std::string texto_vtk(const Superficie& s, const Perfil& perfil);

// The CSV file of the store (exporter/escrita.h): one row per vertex, ring by ring, after
// the header line j,k,t,x,y,z,nx,ny,nz,t1x,t1y,t1z,t2x,t2y,t2z,K,H,k1,k2,d1x,d1y,d1z,d2x,
// d2y,d2z,theta (t is the vertex's parameter k / aSteps).
std::string texto_csv(const Superficie& s);
