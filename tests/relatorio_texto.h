// The builder's startup report as text, for comparing with what the viewer prints.
#pragma once

#include <cstdio>
#include <cstdlib>
#include <string>

#include "superficie.h"

// Builds `s` from the control points `P` and returns the report it wrote.
inline std::string relatorio_de(const float P[4][3], Superficie& s)
{
    char* texto = nullptr;
    std::size_t tamanho = 0;
    std::FILE* saida = open_memstream(&texto, &tamanho);
    constroi_superficie(P, s, saida);
    std::fclose(saida);
    std::string r(texto, tamanho);
    std::free(texto);
    return r;
}
