// The comparison panel's bridge: an estimate file (CSV, PLY or VTK, as the scorer reads them)
// scored against the exact values of the grid the page shows, by the same scorer as
// `revolucao_dados --avalia`, and the surface coloured by its error (cena.h).
#include <emscripten/emscripten.h>

#include <algorithm>
#include <cmath>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

#include "cena.h"
#include "estruturas/erros.h"
#include "json.h"
#include "scoring/avaliacao.h"
#include "scoring/estimativas.h"
#include "scoring/verdade.h"
#include "shell/callbacks.h"
#include "surface/grade.h"

namespace {

std::string resposta;

const char* erro(const std::string& frase)
{
    resposta = Json().abre_objeto().chave("erro").texto(frase).fecha_objeto().str();
    return resposta.c_str();
}

constexpr int CAIXAS = 40;
constexpr std::size_t PONTOS_DISPERSAO = 4000;

}  // namespace

extern "C" {

// Scores the `n` bytes at `dados` (the file `nome`) against the shaded surface's mesh (its
// grid, diagonals and tremor) and profile. The quantity coloured is the page's own when the file gives it, else the first it
// gives. Answers {"erro": one line} and changes nothing, or {"texto": the scorer's table,
// "avaliacao": its JSON, "quantidade", "maximo": max|error|, "histograma": counts over
// [-maximo, maximo] in 40 bins, "dispersao": [[exact, estimate], ...] (at most 4000,
// evenly spread over the vertices)} and colours the surface.
EMSCRIPTEN_KEEPALIVE const char* revolucao_compara(const char* dados, int n, const char* nome)
{
    const AjustesSombreada& a = cena().ajustes.sombreada;
    const Grade g = a.grade;
    const Perfil& p = perfil_mostrado();
    if (const auto recusa = recusa_grade(p, g)) {
        return erro(*recusa);
    }
    const Malha m(p, g);
    auto verdade = verdade_da_grade(m);
    EntradaTexto entrada(std::string_view(dados, std::size_t(n > 0 ? n : 0)));
    const auto r = avalia_estimativas(entrada, *verdade, {}, true);
    if (const auto* recusa = std::get_if<std::string>(&r)) return erro(std::string(nome) + ", " + *recusa);
    const Avaliacao& av = std::get<Avaliacao>(r);
    std::size_t q = av.quantidades.front().quantidade == Quantidade::K ? 0 : std::size_t(av.quantidades.front().quantidade);
    for (const auto& x : av.quantidades)
        if (std::size_t(x.quantidade) == std::size_t(a.quantidade)) q = std::size_t(a.quantidade);
    q = av.estimativas[q].empty() ? std::size_t(av.quantidades.front().quantidade) : q;

    const std::int64_t nv = verdade->vertices();
    std::vector<float> erros(static_cast<std::size_t>(nv), 0.0f);
    std::vector<std::pair<double, double>> pares;
    const std::int64_t passo = std::max<std::int64_t>(1, nv / std::int64_t(PONTOS_DISPERSAO));
    double maior = 0;
    for (std::int64_t v = 0; v < nv; ++v) {
        const double exato = verdade->vertice(v).valor[q];
        const double est = av.estimativas[q][std::size_t(v)];
        erros[std::size_t(v)] = std::isnan(est) ? NAN : float(est - exato);
        if (!std::isnan(est)) maior = std::max(maior, std::abs(est - exato));
        if (v % passo == 0 && !std::isnan(est)) pares.emplace_back(exato, est);
    }
    std::vector<int> caixas(CAIXAS, 0);
    for (const float e : erros) {
        if (std::isnan(e)) continue;
        const int c = maior > 0 ? int((double(e) / maior + 1) / 2 * CAIXAS) : CAIXAS / 2;
        ++caixas[std::size_t(std::clamp(c, 0, CAIXAS - 1))];
    }
    define_erros(std::move(erros), g, static_cast<Quantidade>(q));
    pede_redesenho();

    Json j;
    j.abre_objeto().chave("texto").texto(texto_avaliacao(av)).chave("avaliacao").bruto(json_avaliacao(av));
    j.chave("quantidade").texto(nome_de(QUANTIDADES[q])).chave("maximo").numero(maior, 9).chave("histograma").abre_lista();
    for (const int c : caixas) j.inteiro(c);
    j.fecha_lista().chave("dispersao").abre_lista();
    for (const auto& [exato, estimado] : pares) j.numeros({exato, estimado}, 9);
    resposta = j.fecha_lista().fecha_objeto().str();
    return resposta.c_str();
}

// Drops the comparison: the surface takes its quantity's colours again.
EMSCRIPTEN_KEEPALIVE void revolucao_compara_limpa()
{
    define_erros({}, Grade{});
    pede_redesenho();
}

// 1 while a comparison colours the surface (a change of grid or profile drops it), else 0.
EMSCRIPTEN_KEEPALIVE int revolucao_compara_ativa() { return erros_definidos() ? 1 : 0; }

}  // extern "C"
