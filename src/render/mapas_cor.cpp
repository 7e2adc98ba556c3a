#include "render/mapas_cor.h"

#include <algorithm>
#include <cmath>
#include <numeric>
#include <vector>

namespace {

struct Parada {
    double u;
    Cor c;
};

// Moreland's cool-warm end points and middle ("Diverging Color Maps for Scientific
// Visualization", 2009), linear between.
constexpr Parada DIVERGENTE[] = {{0.0, {0.230f, 0.299f, 0.754f}}, {0.5, {0.865f, 0.865f, 0.865f}}, {1.0, {0.706f, 0.016f, 0.150f}}};

// viridis at 0, 1/8, ..., 1 (#440154 #46327e #3b528b #2c728e #21918c #28ae80 #5ec962 #addc30 #fde725).
constexpr Parada VIRIDIS[] = {
    {0.000, {68 / 255.f, 1 / 255.f, 84 / 255.f}},     {0.125, {70 / 255.f, 50 / 255.f, 126 / 255.f}},
    {0.250, {59 / 255.f, 82 / 255.f, 139 / 255.f}},   {0.375, {44 / 255.f, 114 / 255.f, 142 / 255.f}},
    {0.500, {33 / 255.f, 145 / 255.f, 140 / 255.f}},  {0.625, {40 / 255.f, 174 / 255.f, 128 / 255.f}},
    {0.750, {94 / 255.f, 201 / 255.f, 98 / 255.f}},   {0.875, {173 / 255.f, 220 / 255.f, 48 / 255.f}},
    {1.000, {253 / 255.f, 231 / 255.f, 37 / 255.f}},
};

template <std::size_t N>
Cor interpola(const Parada (&p)[N], double u)
{
    for (std::size_t i = 1; i < N; ++i)
        if (u <= p[i].u) {
            const auto f = static_cast<float>((u - p[i - 1].u) / (p[i].u - p[i - 1].u));
            const Cor a = p[i - 1].c, b = p[i].c;
            return {a.r + f * (b.r - a.r), a.g + f * (b.g - a.g), a.b + f * (b.b - a.b)};
        }
    return p[N - 1].c;
}

// The value below which a share `fracao` of the total weight lies, over `ordem` (indices
// sorted by value).
double percentil(std::span<const double> v, const std::vector<double>& peso, const std::vector<std::size_t>& ordem, double fracao)
{
    const double total = std::accumulate(peso.begin(), peso.end(), 0.0);
    double acumulado = 0;
    for (std::size_t i : ordem) {
        acumulado += peso[i];
        if (acumulado >= fracao * total) return v[i];
    }
    return v[ordem.back()];
}

}  // namespace

Intervalo intervalo_de(std::span<const double> valores, std::span<const double> pesos, TipoIntervalo tipo)
{
    if (valores.empty()) return {0, 0};
    const auto [menor, maior] = std::minmax_element(valores.begin(), valores.end());
    if (*maior - *menor <= 1e-12 * std::max(std::abs(*menor), std::abs(*maior))) {
        const double meio = *menor + (*maior - *menor) / 2;
        return {meio, meio};
    }
    switch (tipo) {
    case TipoIntervalo::dados: return {*menor, *maior};
    case TipoIntervalo::simetrica: {
        const double m = std::max(std::abs(*menor), std::abs(*maior));
        return {-m, m};
    }
    case TipoIntervalo::p2_98: break;
    }
    std::vector<double> peso(valores.size(), 1.0);
    if (pesos.size() == valores.size() && std::any_of(pesos.begin(), pesos.end(), [](double w) { return w > 0; }))
        peso.assign(pesos.begin(), pesos.end());
    std::vector<std::size_t> ordem(valores.size());
    std::iota(ordem.begin(), ordem.end(), std::size_t{0});
    std::sort(ordem.begin(), ordem.end(), [&](std::size_t a, std::size_t b) { return valores[a] < valores[b]; });
    return {percentil(valores, peso, ordem, 0.02), percentil(valores, peso, ordem, 0.98)};
}

double posicao_no_mapa(Mapa m, double valor, Intervalo i)
{
    double u;
    if (m == Mapa::divergente) {
        const double s = std::max(std::abs(i.menor), std::abs(i.maior));
        u = s > 0 ? 0.5 + 0.5 * valor / s : 0.5;
    } else {
        u = i.maior > i.menor ? (valor - i.menor) / (i.maior - i.menor) : 0.5;
    }
    if (!(u >= 0)) return std::isnan(u) ? 0.5 : 0.0;
    return std::min(u, 1.0);
}

Cor cor_no_mapa(Mapa m, double u)
{
    u = std::clamp(u, 0.0, 1.0);
    switch (m) {
    case Mapa::rampa: return cor_rampa(static_cast<float>(u), 0.0f, 1.0f);
    case Mapa::divergente: return interpola(DIVERGENTE, u);
    case Mapa::viridis: return interpola(VIRIDIS, u);
    }
    return cor_rampa(0.5f, 0.0f, 1.0f);
}
