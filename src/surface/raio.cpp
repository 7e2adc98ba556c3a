#include "surface/raio.h"

#include <cmath>

Encontro encontro_do_raio(const Localizador& l, const Vetor& o, const Vetor& d, double s)
{
    const auto em = [&](double x) { return Encontro{x, l.localiza(Vetor{o[0] + x * d[0], o[1] + x * d[1], o[2] + x * d[2]})}; };
    Encontro atual = em(s), melhor = atual;
    int sem_melhora = 0;  // steps in a row that came no closer: rounding's wobble, or leaving the surface
    for (int passo = 0; passo < 40 && melhor.onde.distancia != 0 && sem_melhora < 3; ++passo) {
        const Vetor n = analisa_ponto(l.perfil(), atual.onde.t, atual.onde.theta).normal;
        const double inclinacao = n[0] * d[0] + n[1] * d[1] + n[2] * d[2];
        if (!(std::abs(inclinacao) > 0)) break;
        const double proximo = atual.s - atual.onde.distancia / inclinacao;
        if (proximo == atual.s || !std::isfinite(proximo)) break;
        atual = em(proximo);
        if (std::abs(atual.onde.distancia) < std::abs(melhor.onde.distancia)) {
            melhor = atual;
            sem_melhora = 0;
        } else {
            ++sem_melhora;
        }
    }
    return melhor;
}
