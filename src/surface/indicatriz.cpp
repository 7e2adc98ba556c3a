#include "surface/indicatriz.h"

#include <algorithm>
#include <cmath>
#include <limits>

const char* nome_de(TipoIndicatriz t)
{
    switch (t) {
    case TipoIndicatriz::elipse: return "ellipse";
    case TipoIndicatriz::hiperboles: return "hyperbolas";
    case TipoIndicatriz::paralelas: return "parallel lines";
    case TipoIndicatriz::plano: return "planar point";
    }
    return "";
}

Indicatriz indicatriz_de(const Ponto& p, double tamanho)
{
    const double limiar = ZERO_RELATIVO * std::max({std::abs(p.k1), std::abs(p.k2), 1 / tamanho});
    const double infinito = std::numeric_limits<double>::infinity();
    Indicatriz r{};
    r.k1 = std::abs(p.k1) <= limiar ? 0 : p.k1;
    r.k2 = std::abs(p.k2) <= limiar ? 0 : p.k2;
    r.umbilico = r.k1 != 0 && r.k2 != 0 && std::abs(p.k1 - p.k2) <= limiar;
    if (r.umbilico) r.k2 = r.k1;  // one circle: the axes exactly equal
    if (r.k1 == 0 && r.k2 == 0) r.tipo = TipoIndicatriz::plano;
    else if (r.k1 == 0 || r.k2 == 0) r.tipo = TipoIndicatriz::paralelas;
    else r.tipo = (r.k1 > 0) == (r.k2 > 0) ? TipoIndicatriz::elipse : TipoIndicatriz::hiperboles;
    const auto centro = [&](double k) {
        if (k == 0) return p.position;
        Vetor c;
        for (int i = 0; i < 3; ++i) c[i] = p.position[i] + p.normal[i] / k;
        return c;
    };
    r.semieixo1 = r.k1 == 0 ? infinito : 1 / std::sqrt(std::abs(r.k1));
    r.semieixo2 = r.k2 == 0 ? infinito : 1 / std::sqrt(std::abs(r.k2));
    r.raio1 = r.k1 == 0 ? infinito : 1 / std::abs(r.k1);
    r.raio2 = r.k2 == 0 ? infinito : 1 / std::abs(r.k2);
    r.centro1 = centro(r.k1);
    r.centro2 = centro(r.k2);
    return r;
}
