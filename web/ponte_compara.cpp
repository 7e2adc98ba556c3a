// The comparison panel's bridge: an estimate file (CSV, PLY or VTK, as the scorer reads them)
// scored against the exact values of the grid the page shows, by the same scorer as
// `revolucao_dados --avalia`, and the surface coloured by its error (cena.h).
#include <emscripten/emscripten.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

#include "cena.h"
#include "scoring/avaliacao.h"
#include "scoring/estimativas.h"
#include "scoring/verdade.h"
#include "shell/callbacks.h"
#include "surface/grade.h"

namespace {

std::string resposta;

std::string texto_json(std::string_view s)
{
    std::string r = "\"";
    for (const char c : s) {
        if (c == '"' || c == '\\') r += '\\', r += c;
        else if (c == '\n') r += "\\n";
        else if (static_cast<unsigned char>(c) < 0x20) r += ' ';
        else r += c;
    }
    return r + "\"";
}

std::string numero(double x)
{
    char b[40];
    std::snprintf(b, sizeof b, "%.9g", x);
    return b;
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
    const AjustesSombreada& a = ajustes_pagina.sombreada;
    const Grade g = a.grade;
    const Perfil& p = perfil_mostrado();
    if (const auto recusa = recusa_grade(p, g)) {
        resposta = "{\"erro\":" + texto_json(*recusa) + "}";
        return resposta.c_str();
    }
    const Malha m(p, g);
    auto verdade = verdade_da_grade(m);
    EntradaTexto entrada(std::string_view(dados, std::size_t(n > 0 ? n : 0)));
    const auto r = avalia_estimativas(entrada, *verdade, {}, true);
    if (const auto* erro = std::get_if<std::string>(&r)) {
        resposta = "{\"erro\":" + texto_json(std::string(nome) + ", " + *erro) + "}";
        return resposta.c_str();
    }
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

    resposta = "{\"texto\":" + texto_json(texto_avaliacao(av)) + ",\"avaliacao\":" + json_avaliacao(av) +
               ",\"quantidade\":\"" + std::string(nome_de(QUANTIDADES[q])) + "\",\"maximo\":" + numero(maior) + ",\"histograma\":[";
    for (int c = 0; c < CAIXAS; ++c) resposta += (c ? "," : "") + std::to_string(caixas[std::size_t(c)]);
    resposta += "],\"dispersao\":[";
    for (std::size_t i = 0; i < pares.size(); ++i) resposta += (i ? ",[" : "[") + numero(pares[i].first) + "," + numero(pares[i].second) + "]";
    resposta += "]}";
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
