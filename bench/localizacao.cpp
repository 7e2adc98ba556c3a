#include "localizacao.h"

#include <algorithm>
#include <chrono>
#include <numbers>
#include <stdexcept>
#include <variant>
#include <vector>

#include "escala.h"
#include "surface/localiza.h"
#include "surface/ponto.h"
#include "surface/texto_perfil.h"

namespace {

using Relogio = std::chrono::steady_clock;

struct Alvo {
    double t, theta;
    Vetor q;
};

}  // namespace

MedidaLocalizacao mede_localizacao(const std::string& perfil)
{
    auto lido = le_perfil(perfil);
    if (auto* erro = std::get_if<std::string>(&lido)) throw std::runtime_error(*erro);
    const Perfil p = std::get<Perfil>(lido);
    const Localizador l(p);
    const double extensao = p.extensao();
    std::vector<Alvo> pontos(1000000);
    std::uint64_t x = 88172645463325252ull;  // xorshift64
    const auto proximo = [&] {
        x ^= x << 13, x ^= x >> 7, x ^= x << 17;
        return double(x >> 11) * 0x1.0p-53;
    };
    for (Alvo& a : pontos) {
        a.t = proximo();
        a.theta = 2 * std::numbers::pi * proximo();
        const Ponto v = analisa_ponto(p, a.t, a.theta);
        const double h = 0.05 * extensao * (2 * proximo() - 1);
        for (int c = 0; c < 3; ++c) a.q[std::size_t(c)] = v.position[std::size_t(c)] + h * v.normal[std::size_t(c)];
    }
    double soma = 0;
    const auto analise = [&] {
        const auto t0 = Relogio::now();
        for (const Alvo& a : pontos) {
            const Ponto v = analisa_ponto(p, a.t, a.theta);
            soma += v.K + v.H + v.normal[0];
        }
        return std::chrono::duration<double>(Relogio::now() - t0).count() / double(pontos.size());
    };
    const auto localizacao = [&] {
        const auto t0 = Relogio::now();
        for (const Alvo& a : pontos) {
            const Localizacao o = l.localiza(a.q);
            soma += o.t + o.theta + o.distancia;
        }
        return std::chrono::duration<double>(Relogio::now() - t0).count() / double(pontos.size());
    };
    std::vector<double> a, b, razoes;
    for (int rodada = 0; rodada < 11; ++rodada) {
        const bool analise_primeiro = rodada % 2 == 0;
        const double u = analise_primeiro ? analise() : localizacao();
        const double v = analise_primeiro ? localizacao() : analise();
        const double ta = analise_primeiro ? u : v, tl = analise_primeiro ? v : u;
        a.push_back(ta);
        b.push_back(tl);
        razoes.push_back(tl / ta);
    }
    if (soma == 12345.678) throw std::runtime_error("");  // uses the sum
    return {mediana_de(a) * 1e9, mediana_de(b) * 1e9, mediana_de(razoes)};
}
