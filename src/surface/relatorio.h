// The startup report: three lines per sample of ring 0.
#pragma once

#include <cstdio>

#include "superficie.h"

// Writes sample k of ring 0: "ponto<k> = ( x , y , z )", then its Gaussian and mean curvature.
void imprime_amostra(std::FILE* saida, const Superficie& s, int k);
