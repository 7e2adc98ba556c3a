// The scorer on large files: what it holds and what it costs, against its references.
#pragma once

#include <string>
#include <vector>

#include "escala.h"

// For the full CSV of --grade 1024,1024 and 2048,2048 (written into `pasta` by `programa`,
// revolucao_dados, and removed after), measures `--avalia`:
// - its peak resident memory (median of 3), targets 100 and 200 MiB, and beside it the
//   bound 32 MiB + 8 bytes per scored value;
// - its wall time against a plain read of the file plus the analysis of the same grid, in
//   this process, one thread: the median of 5 alternating pairs' ratios, target 1.5;
// - for 1024, the grid's PLY scored as a foreign mesh (--de FILE --avalia FILE: read, every
//   vertex located on the surface, scored) against the same reference, target 1.5.
std::vector<MedidaEscala> mede_avaliacao(const std::string& programa, const std::string& pasta);
