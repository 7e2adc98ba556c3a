#include "estruturas/marcas.h"

#include "estado_cena.h"
#include "desenho_gl.h"
#include "shell/callbacks.h"
#include "surface/superficie.h"

namespace {
Vetor de_float(const float (&v)[3]) { return {v[0], v[1], v[2]}; }
double meio(const Cena& cena) { return 0.15 / cena.vista.zoom; }
}  // namespace

bool vertice_marcado(const Cena& cena) { return cena.ajustes.superficie || vista.tipo_obj != 'n'; }

void MarcaVertice::desenha(const Cena& cena, Camada camada) const
{
    if (camada != Camada::linhas || !vertice_marcado(cena)) return;
    const int j = vista.posu, k = vista.posv;
    desenha_marca(de_float(superficie.pts_super[j][k]), de_float(superficie.tangente1[j][k]), de_float(superficie.tangente2[j][k]),
                  de_float(superficie.normais[j][k]), COR_VERTICE, 4, meio(cena));
}

void MarcaPonto::desenha(const Cena& cena, Camada camada) const
{
    // over the surface, so that where the surface hides it, it is drawn dimmed, not lost
    if (camada != Camada::por_cima || !ponto) return;
    desenha_marca(ponto->position, ponto->tangente1, ponto->tangente2, ponto->normal, COR_MARCA, 24, meio(cena));
}
