#include "desenha_objeto.h"

#include "malha.h"
#include "mapa_curvatura.h"
#include "vetores.h"

void desenha_objeto(const Superficie& s, char tipo_obj, int posu, int posv)
{
    switch (tipo_obj) {
    case 'n':
        desenha_malha(s);
        desenha_vetores(s, posu, posv);  // on top: the depth test is off
        break;
    case 'g':
        desenha_mapa(s, Curvatura::gauss);
        break;
    case 'm':
        desenha_mapa(s, Curvatura::media);
        break;
    default:
        break;
    }
}
