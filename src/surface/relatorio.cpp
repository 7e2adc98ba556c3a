#include "surface/relatorio.h"

#include <cstdio>

#include "surface/curvatura.h"

std::string texto_relatorio(const Superficie& s)
{
    std::string texto;
    char linha[512];  // %f of a float takes at most 47 characters
    for (int k = 0; k < aSteps; ++k) {
        const float* p = s.pts_super[0][k];
        std::snprintf(linha, sizeof linha, "ponto%i = ( %f , %f , %f )\n", k, p[0], p[1], p[2]);
        texto += linha;
        std::snprintf(linha, sizeof linha, "Gaussiana = %f\n", valor(s, Quantidade::K, 0, k));
        texto += linha;
        std::snprintf(linha, sizeof linha, "Media = %f\n", valor(s, Quantidade::H, 0, k));
        texto += linha;
    }
    return texto;
}
