// A computed source whose vertices several pieces of a plan read (the VTK's POINTS, then each
// point array): each block is analysed once, by whichever piece asks first, and kept in a
// scratch file from which each later piece reads back only the words it needs, instead of
// being analysed again per piece.
//
// The scratch file is unnamed in $TMPDIR (else /tmp), gone with the program however it
// ends; it takes sizeof(Valores) bytes a vertex, and is used only when that is at most a
// quarter of the free space there. Without it, or after a failed write or read, a block is
// analysed again, to the same values: the file is the same either way.
#pragma once

#include <memory>
#include <vector>

#include "exporter/plano.h"

// A source that keeps `f`'s vertices, or nothing when `pecas` read them at most once or `f`
// keeps them already. Blocks may be asked for from several threads at once; `f` must outlive it.
std::unique_ptr<Fonte> guardada(const Fonte& f, const std::vector<Peca>& pecas);
