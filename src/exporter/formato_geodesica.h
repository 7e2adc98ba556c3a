// A geodesic as text for other tools: CSV rows and a legacy VTK polyline, streamed in blocks
// of about 64 KiB.
// Every number is written with the fewest digits that read back as the same double.
#pragma once

#include <optional>
#include <string>

#include "exporter/bloco.h"
#include "surface/geodesica.h"
#include "surface/perfil.h"

// The header line s,t,theta,psi,x,y,z,clairaut and one row per point of the path, in order
// (angles in radians); on a chain (a profile with a chain text, --perfil) a last column
// `segment`, the 0-based segment the point's t lies in (on a joint, the one starting there;
// `s` is already the arc length). Returns the sink's first error, or nothing.
std::optional<std::string> escreve_geodesica_csv(const Perfil& perfil, const InicioGeodesica& inicio,
                                                 const EscreveBloco& escreve);

// A legacy VTK file (ASCII, version 3.0, POLYDATA): the path's points, one polyline through
// them all in order (LINES), and as POINT_DATA clairaut (the active scalars) and a FIELD with
// s, t, theta and psi (and, on a chain, segment, int); the header line names the start and,
// on a chain, the chain's name and text as far as the format's 256 characters allow. The
// path is traced once per section, so memory stays flat whatever its length.
std::optional<std::string> escreve_geodesica_vtk(const Perfil& perfil, const InicioGeodesica& inicio,
                                                 const EscreveBloco& escreve);
