// What the page's geodesic panel asks the program: a fan of geodesics from a point of the
// surface shown, traced by the model (surface/geodesica.h) and drawn as bright line strips
// over every view, through the same GL calls the viewer makes. Numbers only, as JSON.
#include <emscripten/emscripten.h>

#include <algorithm>
#include <cmath>
#include <string>
#include <variant>
#include <vector>

#include "cena.h"
#include "json.h"
#include "estruturas/polilinhas.h"
#include "shell/callbacks.h"
#include "surface/dominio.h"
#include "surface/geodesica.h"
#include "surface/perfil.h"
#include "surface/texto_perfil.h"

namespace {

constexpr int MAX_LEQUE = 72;                 // geodesics in a fan
constexpr double PASSO_MINIMO = 1e-3;         // the command's default step
constexpr double MAX_PASSOS = 1e5;            // per geodesic: longer paths take longer steps
constexpr double ESPACO_VERTICES = 0.01;      // model units between vertices drawn: a fifth of a pixel unzoomed
constexpr std::size_t MAX_VERTICES = 60000;   // drawn for the whole fan; each path is sampled down to its share
constexpr Cor COR_ESCOLHIDA = {1.0f, 1.0f, 1.0f};         // the geodesic at the chosen psi
constexpr Cor COR_LEQUE = {0.45f, 1.0f, 0.45f};           // the rest of the fan: green, apart from every other line

std::vector<std::vector<float>> caminhos;  // x, y, z of each drawn geodesic, model units
std::string resposta;                      // what the last call returned, alive until the next

const char* erro(const std::string& frase)
{
    resposta = Json().abre_objeto().chave("erro").texto(frase).fecha_objeto().str();
    return resposta.c_str();
}

// Hands the fan to the page's scene (cena.h), which draws it over every view under its zoom
// and centre, depth-tested over the shaded surface.
void publica_geodesicas()
{
    std::vector<Polilinha> linhas;
    for (std::size_t i = 0; i < caminhos.size(); ++i) {
        Polilinha l;
        l.cor = i == 0 ? COR_ESCOLHIDA : COR_LEQUE;
        for (std::size_t k = 0; k + 2 < caminhos[i].size(); k += 3) l.pontos.push_back({caminhos[i][k], caminhos[i][k + 1], caminhos[i][k + 2]});
        linhas.push_back(std::move(l));
    }
    define_polilinhas(ESTRUTURA_GEODESICAS, std::move(linhas));
}

const char* nome_do_fim(FimGeodesica f)
{
    switch (f) {
    case FimGeodesica::comprimento: return "comprimento";
    case FimGeodesica::borda: return "borda";
    case FimGeodesica::degenerada: return "degenerada";
    }
    return "";
}

// Traces the fan on `perfil` (see revolucao_geodesica) into caminhos, and answers.
const char* traca_leque(const Perfil& perfil, double t, double teta, double psi, double comprimento, int leque)
{
    const double passo = std::min(comprimento, std::max(PASSO_MINIMO, comprimento / MAX_PASSOS));
    Geodesica escolhida;
    for (int i = 0; i < leque; ++i) {
        Geodesica g = traca_geodesica(perfil, {t, radianos(teta), radianos(psi + 360.0 * i / leque), comprimento, passo});
        const std::size_t n = g.pontos.size(), cota = MAX_VERTICES / static_cast<std::size_t>(leque);
        const std::size_t salto = std::max({std::size_t{1}, static_cast<std::size_t>(std::ceil(ESPACO_VERTICES / passo)), (n + cota - 1) / cota});
        std::vector<float> c;
        const auto vertice = [&](const PontoGeodesica& p) { c.insert(c.end(), {float(p.x), float(p.y), float(p.z)}); };
        for (std::size_t k = 0; k < n; k += salto) vertice(g.pontos[k]);
        if (n > 0 && (n - 1) % salto != 0) vertice(g.pontos.back());
        caminhos.push_back(std::move(c));
        if (i == 0) escolhida = std::move(g);
    }
    publica_geodesicas();
    Json r;
    r.abre_objeto().chave("c").numero(escolhida.clairaut).chave("deriva").numero(escolhida.deriva_maxima);
    r.chave("raio").numero(std::fabs(escolhida.clairaut)).chave("retorno");
    if (escolhida.retornos.empty())
        r.nulo();
    else
        r.numero(escolhida.retornos.front().t);
    r.chave("retornos").inteiro(static_cast<long long>(escolhida.retornos.size()));
    r.chave("polos").inteiro(static_cast<long long>(escolhida.polos.size())).chave("voltas").inteiro(escolhida.voltas);
    r.chave("fim").texto(nome_do_fim(escolhida.fim)).chave("s").numero(escolhida.pontos.empty() ? 0.0 : escolhida.pontos.back().s);
    r.chave("passo").numero(passo).chave("pontos").inteiro(static_cast<long long>(escolhida.pontos.size()));
    for (const auto& [nome, c] : {std::pair{"cor", COR_ESCOLHIDA}, std::pair{"corLeque", COR_LEQUE}}) r.chave(nome).numeros({c.r, c.g, c.b}, 9);
    resposta = r.fecha_objeto().str();
    if (pede_redesenho) pede_redesenho();
    return resposta.c_str();
}

// The start's refusal as the answer {"erro": sentence}, or nothing: the checks both entry
// points make before tracing.
bool recusa_inicio(double t, double teta, double psi, double comprimento, int leque)
{
    caminhos.clear();
    resposta.clear();
    if (!(std::isfinite(t) && std::isfinite(teta) && std::isfinite(psi) && std::isfinite(comprimento)))
        erro("every value must be a finite number");
    else if (!(t >= 0 && t <= 1))
        erro("t must lie on the profile, 0 <= t <= 1");
    else if (!(comprimento > 0 && comprimento <= 1e4))
        erro("the length must be greater than 0 and at most 1e4");
    else if (!(leque >= 1 && leque <= MAX_LEQUE))
        erro("the fan takes 1 to " + std::to_string(MAX_LEQUE) + " geodesics");
    return !resposta.empty();
}

// Nothing drawn; the answer stays the refusal.
const char* recusado()
{
    publica_geodesicas();
    if (pede_redesenho) pede_redesenho();
    return resposta.c_str();
}

}  // namespace

extern "C" {

// Traces `leque` geodesics (1..MAX_LEQUE) on the profile P0..P3 = (x0, y0) .. (x3, y3) from
// (t, teta) leaving at psi, psi + 360 / leque, ... degrees, each `comprimento` long (0 < it
// <= 1e4), at the command's step 1e-3, or for a path of more than 1e5 steps at
// comprimento / 1e5, or for one shorter than 1e-3 in a single step; draws them and redraws.
// Answers, for the geodesic at psi:
// {"c", "deriva", "raio", "retorno" (the t where it first turns, or null), "retornos",
//  "polos", "voltas" (on a closed chain, its passages through t = 0, upwards less downwards),
//  "fim" ("comprimento", "borda" or "degenerada"), "s" (its length traced), "passo", "pontos"
//  (points traced), "cor", "corLeque" (the colours of the one at psi and of the rest, 0..1)};
//  or {"erro": sentence} and nothing drawn.
EMSCRIPTEN_KEEPALIVE const char* revolucao_geodesica(float x0, float y0, float x1, float y1, float x2, float y2, float x3, float y3,
                                                     double t, double teta, double psi, double comprimento, int leque)
{
    if (recusa_inicio(t, teta, psi, comprimento, leque)) return recusado();
    const float pontos[4][3] = {{x0, y0, 0}, {x1, y1, 0}, {x2, y2, 0}, {x3, y3, 0}};
    return traca_leque(perfil_de(pontos), t, teta, psi, comprimento, leque);
}

// The same fan on the profile `perfil`: a chain's text or a preset's name, as the page's
// ?perfil= and the command's --perfil take it (surface/texto_perfil.h), t wrapping round a
// closed chain. A text the reader or the builder refuses answers {"erro": its sentence}.
EMSCRIPTEN_KEEPALIVE const char* revolucao_geodesica_cadeia(const char* perfil, double t, double teta, double psi, double comprimento,
                                                            int leque)
{
    if (recusa_inicio(t, teta, psi, comprimento, leque)) return recusado();
    auto lido = le_perfil(perfil ? perfil : "");
    if (const auto* recusa = std::get_if<std::string>(&lido)) {
        erro(*recusa);
        return recusado();
    }
    const Perfil& cadeia = std::get<Perfil>(lido);
    if (const auto recusa = recusa_perfil(cadeia)) {
        erro(recusa->texto);
        return recusado();
    }
    return traca_leque(cadeia, t, teta, psi, comprimento, leque);
}

// The vertices drawn, as [[x, y, z, x, y, z, ...], ...], one array per geodesic of the fan
// (the one at psi first), model units.
EMSCRIPTEN_KEEPALIVE const char* revolucao_geodesica_vertices()
{
    Json r;
    r.abre_lista();
    for (const auto& c : caminhos) r.numeros(c.data(), c.size(), 9);
    resposta = r.fecha_lista().str();
    return resposta.c_str();
}

// No geodesics drawn; redraws.
EMSCRIPTEN_KEEPALIVE void revolucao_geodesica_limpa()
{
    caminhos.clear();
    publica_geodesicas();
    if (pede_redesenho) pede_redesenho();
}

}  // extern "C"
