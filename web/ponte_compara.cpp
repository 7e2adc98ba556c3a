// The comparison panel's bridge: an estimate file (CSV, PLY or VTK, as the scorer reads them)
// scored against the exact values of the grid the page shows, or of another file's points
// located on the surface shown, by the same scorer as `revolucao_dados --avalia` (with --de),
// and the surface, or those points, coloured by its error (cena.h).
#include <emscripten/emscripten.h>

#include <algorithm>
#include <cmath>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

#include "cena.h"
#include "json.h"
#include "scoring/avaliacao.h"
#include "scoring/estimativas.h"
#include "scoring/angulos.h"
#include "scoring/pontos_lidos.h"
#include "scoring/pontos_localizados.h"
#include "scoring/verdade.h"
#include "shell/callbacks.h"
#include "surface/grade.h"
#include "surface/localiza.h"
#include "surface/pontos_exatos.h"

namespace {

std::string resposta;

const char* erro(const std::string& frase)
{
    resposta = Json().abre_objeto().chave("erro").texto(frase).fecha_objeto().str();
    return resposta.c_str();
}

constexpr int CAIXAS = 40;
constexpr std::size_t PONTOS_DISPERSAO = 4000;

// The quantity coloured: the page's own when the file gives it, else the first it gives.
std::size_t quantidade_colorida(const Avaliacao& av)
{
    const Quantidade pagina = cena().ajustes.sombreada.quantidade;
    for (const auto& x : av.quantidades)
        if (x.quantidade == pagina && !av.estimativas[std::size_t(pagina)].empty()) return std::size_t(pagina);
    return std::size_t(av.quantidades.front().quantidade);
}

// Estimate - exact of quantity q at every point (NaN where the estimate has none), and the
// panel's answer: the scorer's table and JSON, the error's range, histogram and scatter.
struct Comparacao {
    std::vector<double> erros;
    std::string json;
};

Comparacao compara(const Avaliacao& av, std::size_t q, Verdade& verdade, const std::string& texto, const std::string& json_avaliacao,
                   const char* desenho)
{
    const std::int64_t nv = verdade.vertices();
    Comparacao c{std::vector<double>(static_cast<std::size_t>(nv), NAN), {}};
    std::vector<std::pair<double, double>> pares;
    const std::int64_t passo = std::max<std::int64_t>(1, nv / std::int64_t(PONTOS_DISPERSAO));
    double maior = 0;
    for (std::int64_t v = 0; v < nv; ++v) {
        const double exato = verdade.vertice(v).valor[q];
        const double est = av.estimativas[q][std::size_t(v)];
        if (std::isnan(est)) continue;
        c.erros[std::size_t(v)] = est - exato;
        maior = std::max(maior, std::abs(est - exato));
        if (v % passo == 0) pares.emplace_back(exato, est);
    }
    std::vector<int> caixas(CAIXAS, 0);
    for (const double e : c.erros) {
        if (std::isnan(e)) continue;
        const int k = maior > 0 ? int((e / maior + 1) / 2 * CAIXAS) : CAIXAS / 2;
        ++caixas[std::size_t(std::clamp(k, 0, CAIXAS - 1))];
    }
    Json j;
    j.abre_objeto().chave("texto").texto(texto).chave("avaliacao").bruto(json_avaliacao).chave("desenho").texto(desenho);
    j.chave("quantidade").texto(nome_de(QUANTIDADES[q])).chave("maximo").numero(maior, 9).chave("histograma").abre_lista();
    for (const int k : caixas) j.inteiro(k);
    j.fecha_lista().chave("dispersao").abre_lista();
    for (const auto& [exato, estimado] : pares) j.numeros({exato, estimado}, 9);
    c.json = j.fecha_lista().fecha_objeto().str();
    return c;
}

// Whether every point of `l` is the grid's vertex of its number, by the scorer's own check.
bool sao_da_grade(const PontosLidos& l, Verdade& verdade)
{
    if (std::int64_t(l.posicoes.size()) != verdade.vertices()) return false;
    Pontuacao pontuacao(verdade, {});
    for (std::size_t v = 0; v < l.posicoes.size(); ++v)
        if (!pontuacao.mesma_posicao(std::int64_t(v), l.posicoes[v].data())) return false;
    return true;
}

// The estimates `dados` (the file `nome`) for the points `lidos` (of the file `nome_pontos`),
// each located on the surface shown, as `revolucao_dados --avalia nome --de nome_pontos`
// scores them; the points drawn coloured by the error.
const char* compara_pontos(const PontosLidos& lidos, const std::string& nome_pontos, std::string_view dados, const std::string& nome)
{
    const Localizador localizador(perfil_mostrado());
    PontosLocalizados localizados = localiza_para_pontuar(localizador, lidos.posicoes, Eixo::y, 1);
    const double tolerancia = tolerancia_padrao(perfil_mostrado());
    if (const auto recusa = recusa_dos_pontos(localizador, lidos.posicoes, localizados.lonjuras, Eixo::y, tolerancia, 1))
        return erro(nome_pontos + ", " + frase_da_recusa(*recusa, lidos.posicoes[recusa->ponto], tolerancia, true, {}));
    const std::size_t n = localizados.exatos.size();
    EntradaTexto de_novo(dados);
    const auto vetores = le_pontos(de_novo, true);  // by order, as the curvatures, with or without positions
    std::optional<AvaliacaoAngulos> angulos;
    if (const auto* e = std::get_if<PontosLidos>(&vetores); e && e->pontos() == n) angulos = angulos_nos_pontos(e->nomes, e->colunas, localizados);
    const auto verdade = verdade_dos_localizados(localizados, lidos.posicoes, lidos.triangulos, "the " + std::to_string(n) + " points of " + nome_pontos, 1);
    EntradaTexto entrada(dados);
    const auto r = avalia_estimativas(entrada, *verdade, {}, true);
    if (const auto* recusa = std::get_if<std::string>(&r)) return erro(nome + ", " + *recusa);
    const Avaliacao& av = std::get<Avaliacao>(r);
    const AvaliacaoAngulos* a = angulos ? &*angulos : nullptr;
    const std::size_t q = quantidade_colorida(av);
    Comparacao c = compara(av, q, *verdade, texto_com_angulos(av, a), json_com_angulos(av, a),
                           lidos.triangulos.empty() ? "pontos" : "malha");

    const bool malha = !lidos.triangulos.empty();
    std::vector<Vetor> posicoes(lidos.posicoes.begin(), lidos.posicoes.end()), normais(n);
    std::vector<double> pesos(n, 1.0);
    for (std::size_t v = 0; v < n; ++v) {
        normais[v] = localizados.normais[v];
        if (malha) pesos[v] = verdade->vertice(std::int64_t(v)).area_baricentrica;
    }
    std::vector<std::uint32_t> triangulos;
    triangulos.reserve(lidos.triangulos.size() * 3);
    for (const auto& t : lidos.triangulos)
        for (const std::int64_t i : t) triangulos.push_back(std::uint32_t(i));
    define_pontos_comparados(std::move(posicoes), std::move(normais), std::move(c.erros), std::move(pesos), std::move(triangulos),
                             static_cast<Quantidade>(q));
    pede_redesenho();
    resposta = std::move(c.json);
    return resposta.c_str();
}

}  // namespace

extern "C" {

// Scores the `n` bytes at `dados` (the file `nome`). A file whose points (x, y, z) are not
// the shaded surface's mesh (its grid, diagonals and tremor) is a mesh or cloud of its own,
// scored as revolucao_compara_de scores it with itself; otherwise it is scored against that
// mesh and the surface is coloured. The quantity coloured is the page's own when the file
// gives it, else the first it gives. Answers {"erro": one line} and changes nothing, or
// {"texto": the scorer's table, "avaliacao": its JSON, "desenho": what is coloured
// ("superficie", "malha": the file's triangles, "pontos": its points), "quantidade", "maximo": max|error|,
// "histograma": counts over [-maximo, maximo] in 40 bins, "dispersao": [[exact, estimate],
// ...] (at most 4000, evenly spread over the vertices)}.
EMSCRIPTEN_KEEPALIVE const char* revolucao_compara(const char* dados, int n, const char* nome)
{
    const std::string_view texto(dados, std::size_t(n > 0 ? n : 0));
    const AjustesSombreada& a = cena().ajustes.sombreada;
    const Grade g = a.grade;
    const Perfil& p = perfil_mostrado();
    EntradaTexto pontos(texto);
    auto lidos = le_pontos(pontos);
    const auto recusa = recusa_grade(p, g);
    std::optional<Malha> m;
    std::unique_ptr<Verdade> verdade;
    if (!recusa) m.emplace(p, g), verdade = verdade_da_grade(*m);
    if (auto* l = std::get_if<PontosLidos>(&lidos); l && (recusa || !sao_da_grade(*l, *verdade)))
        return compara_pontos(*l, nome, texto, nome);
    if (recusa) return erro(*recusa);
    EntradaTexto entrada(texto);
    const auto r = avalia_estimativas(entrada, *verdade, {}, true);
    if (const auto* falha = std::get_if<std::string>(&r)) return erro(std::string(nome) + ", " + *falha);
    const Avaliacao& av = std::get<Avaliacao>(r);
    const std::size_t q = quantidade_colorida(av);
    Comparacao c = compara(av, q, *verdade, texto_avaliacao(av), json_avaliacao(av), "superficie");
    define_erros(std::vector<float>(c.erros.begin(), c.erros.end()), g, static_cast<Quantidade>(q));
    pede_redesenho();
    resposta = std::move(c.json);
    return resposta.c_str();
}

// Scores the `n` bytes at `dados` (the estimates file `nome`, any format of
// revolucao_compara) given for the points of the `np` bytes at `pontos` (the file
// `nome_pontos`: a mesh or a point cloud, PLY, OBJ, CSV, as scoring/pontos_lidos.h reads
// them), by order, each point located on the surface shown (scoring/pontos_localizados.h,
// the default tolerance), as `revolucao_dados --avalia nome --de nome_pontos` does, normals
// and directions included. A mesh is drawn as its own triangles, a cloud as points, both
// coloured by the error. Answers as revolucao_compara; a refusal names the file at fault.
EMSCRIPTEN_KEEPALIVE const char* revolucao_compara_de(const char* pontos, int np, const char* nome_pontos, const char* dados, int n,
                                                      const char* nome)
{
    EntradaTexto entrada(std::string_view(pontos, std::size_t(np > 0 ? np : 0)));
    auto lidos = le_pontos(entrada);
    if (const auto* recusa = std::get_if<std::string>(&lidos)) return erro(std::string(nome_pontos) + ", " + *recusa);
    return compara_pontos(std::get<PontosLidos>(lidos), nome_pontos, std::string_view(dados, std::size_t(n > 0 ? n : 0)), nome);
}

// Drops the comparison: the surface takes its quantity's colours again.
EMSCRIPTEN_KEEPALIVE void revolucao_compara_limpa()
{
    define_erros({}, Grade{});
    pede_redesenho();
}

// 1 while a comparison colours the surface or points (a change of profile drops either, of
// grid a grid's), else 0.
EMSCRIPTEN_KEEPALIVE int revolucao_compara_ativa() { return erros_definidos() ? 1 : 0; }

}  // extern "C"
