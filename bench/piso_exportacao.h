// The floor for the data export: the same numbers as its VTK file, formatted with
// std::to_chars into one buffer and written with one call; no checks, no temporary file.
#pragma once

#include <string>

#include "surface/superficie.h"

// Writes to `caminho` and returns the number of bytes.
std::size_t piso_exportacao(const Superficie& s, const std::string& caminho);
