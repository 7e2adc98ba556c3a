#include "relatorio.h"

void imprime_amostra(std::FILE* saida, const Superficie& s, int k)
{
    const float* p = s.pts_super[0][k];
    std::fprintf(saida, "ponto%i = ( %f , %f , %f )\n", k, p[0], p[1], p[2]);
    std::fprintf(saida, "Gaussiana = %f\n", s.curvaturas[0][k][0]);
    std::fprintf(saida, "Media = %f\n", s.curvaturas[0][k][1]);
}
