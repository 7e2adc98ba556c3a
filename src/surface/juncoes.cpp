#include "surface/juncoes.h"

#include <algorithm>
#include <cmath>

bool Juncao::salta(Quantidade q) const
{
    const double a = valor_de(antes, q), b = valor_de(depois, q);
    const double tamanho = std::max({std::abs(a), std::abs(b), q == Quantidade::K ? escala * escala : escala});
    return std::abs(a - b) > 1e-9 * tamanho;
}

bool Juncao::salta() const
{
    for (const Quantidade q : {Quantidade::K, Quantidade::H, Quantidade::k1, Quantidade::k2})
        if (salta(q)) return true;
    return false;
}

std::vector<Juncao> juncoes(const Perfil& p)
{
    std::vector<Juncao> r;
    const int S = p.segmentos();
    const double L = p.extensao();
    const double escala = L > 0 ? 1 / L : 0;
    for (int j = p.fechado() ? 0 : 1; j < S; ++j) {
        const double t = double(j) / S;
        r.push_back({t, j, analisa_ponto_a_esquerda(p, t, 0), analisa_ponto(p, t, 0), escala});
    }
    return r;
}

std::vector<double> juncoes_com_salto(const Perfil& p)
{
    std::vector<double> r;
    for (const Juncao& j : juncoes(p))
        if (j.salta()) r.push_back(j.t);
    return r;
}

bool em_salto(const std::vector<double>& saltos, double t)
{
    for (const double s : saltos)
        if (std::abs(t - s) <= 1e-12) return true;
    return false;
}
