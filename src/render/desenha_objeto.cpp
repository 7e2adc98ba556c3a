#include "render/desenha_objeto.h"

#include "render/malha.h"
#include "render/mapa_curvatura.h"
#include "render/vetores.h"

std::optional<Quantidade> curvatura_do_modo(char tipo_obj)
{
    switch (tipo_obj) {
    case 'g': return Quantidade::K;
    case 'm': return Quantidade::H;
    default: return std::nullopt;
    }
}

void desenha_objeto(const Superficie& s, char tipo_obj, int posu, int posv)
{
    if (tipo_obj == 'n') {
        desenha_malha(s);
        desenha_vetores(s, posu, posv);  // on top: the depth test is off
    } else if (const auto qual = curvatura_do_modo(tipo_obj)) {
        desenha_mapa(s, *qual);
    }
}
