// The startup report: three lines per sample of ring 0, 90 in all.
#pragma once

#include <string>

#include "surface/superficie.h"

// For each sample k of ring 0, in order: "ponto<k> = ( x , y , z )", "Gaussiana = K" and
// "Media = H", each number with printf's %f, each line ending in '\n'.
std::string texto_relatorio(const Superficie& s);
