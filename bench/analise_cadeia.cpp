#include "analise_cadeia.h"

#include <algorithm>
#include <chrono>
#include <numbers>
#include <stdexcept>
#include <variant>
#include <vector>

#include "escala.h"
#include "surface/ponto.h"
#include "surface/superficie.h"
#include "surface/texto_perfil.h"

namespace {

using Relogio = std::chrono::steady_clock;

// Seconds per point for one pass over `pontos`; the sum keeps the work from being dropped.
double passagem(const Perfil& p, const std::vector<std::pair<double, double>>& pontos, double& soma)
{
    const auto t0 = Relogio::now();
    for (const auto& [t, theta] : pontos) {
        const Ponto x = analisa_ponto(p, t, theta);
        soma += x.K + x.H + x.normal[0];
    }
    return std::chrono::duration<double>(Relogio::now() - t0).count() / double(pontos.size());
}

}  // namespace

MedidaCadeia mede_analise_cadeia(const std::string& cadeia)
{
    auto lido = le_perfil(cadeia);
    if (auto* erro = std::get_if<std::string>(&lido)) throw std::runtime_error(*erro);
    const Perfil chain = std::get<Perfil>(lido), cubica = perfil_de(ctrlpoints);
    std::vector<std::pair<double, double>> pontos(1 << 16);
    std::uint64_t x = 88172645463325252ull;  // xorshift64
    const auto proximo = [&] {
        x ^= x << 13, x ^= x >> 7, x ^= x << 17;
        return double(x >> 11) * 0x1.0p-53;
    };
    for (auto& [t, theta] : pontos) t = proximo(), theta = 2 * std::numbers::pi * proximo();
    double soma = 0;
    std::vector<double> a, b, razoes;
    for (int rodada = 0; rodada < 31; ++rodada) {
        const bool cubica_primeiro = rodada % 2 == 0;
        const double p = cubica_primeiro ? passagem(cubica, pontos, soma) : passagem(chain, pontos, soma);
        const double q = cubica_primeiro ? passagem(chain, pontos, soma) : passagem(cubica, pontos, soma);
        const double tc = cubica_primeiro ? p : q, tk = cubica_primeiro ? q : p;
        a.push_back(tc);
        b.push_back(tk);
        razoes.push_back(tk / tc);
    }
    if (soma == 12345.678) throw std::runtime_error("");  // uses the sum
    return {mediana_de(a) * 1e9, mediana_de(b) * 1e9, mediana_de(razoes)};
}
