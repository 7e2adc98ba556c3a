#include "shell/projecao.h"

#include <algorithm>

Ortho limites_ortho(int w, int h)
{
    const double largura = std::max(w, 1);
    const double altura = std::max(h, 1);
    const double profundidade = 2.0 * tam;
    if (largura <= altura) {
        const double a = tam * altura / largura;
        return {-tam, tam, -a, a, -profundidade, profundidade};
    }
    const double a = tam * largura / altura;
    return {-a, a, -tam, tam, -profundidade, profundidade};
}
