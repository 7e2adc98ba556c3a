// What the page's lecture panels ask the program: the four curvatures along the profile with
// their zeros, the values at one t, the osculating circles and Dupin's indicatrix at a picked
// point (drawn over every view), a band of parallels highlighted on the surface, and the
// total curvature beside the grid's angle defects. Every number from the model
// (surface/curvatura_total.h, surface/indicatriz.h, surface/raizes.h); numbers only, as JSON.
#include <GL/gl.h>
#include <emscripten/emscripten.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <numbers>
#include <string>
#include <vector>

#include "cena.h"
#include "json.h"
#include "estruturas/polilinhas.h"
#include "shell/callbacks.h"
#include "surface/curvatura_total.h"
#include "surface/defeito_angular.h"
#include "surface/grade.h"
#include "surface/indicatriz.h"
#include "surface/juncoes.h"
#include "surface/linhas_curvatura.h"
#include "surface/ponto.h"
#include "surface/raizes.h"
#include "surface/secao_normal.h"

namespace {

constexpr double PI = std::numbers::pi;
constexpr int AMOSTRAS_GRAFICO = 1024;          // equal pieces of t, before the ends and the zeros are added
constexpr int REFINO_PONTAS = 24;               // t = 2^-11 .. 2^-24 from each end: the plot near a pole
constexpr double MEIA_FAIXA_GAUSS = 1e-3;
      // in t: the patch whose Gauss image's area the probe compares
constexpr Cor COR_INDICATRIZ{0.85f, 0.45f, 1.0f};
constexpr Cor COR_BANDA{0.25f, 1.0f, 0.55f};
constexpr Cor COR_UMBILICO{0.92f, 0.92f, 0.92f};
constexpr Cor COR_SECAO{1.0f, 0.88f, 0.15f};       // the section's curve and its circle: gold, apart from d1, d2 and the band
constexpr Cor COR_PLANO{0.7f, 0.85f, 1.0f};        // its plane's outline

std::string resposta;         // what the last call returned, alive until the next
std::vector<double> amostras;  // revolucao_curvas's samples, likewise

const char* responde(const Json& j)
{
    resposta = j.str();
    return resposta.c_str();
}

// The profile's scale (its control points' extent, model units): what the drawings and the
// zero tests scale with.
double tamanho()
{
    const double L = perfil_mostrado().extensao();
    return L > 0 ? L : 1;
}

std::array<float, 3> em_float(const Vetor& v) { return {float(v[0]), float(v[1]), float(v[2])}; }

// The osculating circle of the normal section along `d` with curvature k (against normal n),
// from p: the arc within 1.5 L of it either way, all of it when it is shorter; a line of that
// length where k is 0.
Polilinha circulo_osculador(const Ponto& p, const Vetor& d, double k, double L, Cor cor)
{
    Polilinha l;
    l.cor = cor;
    l.por_cima = true;
    constexpr int LADOS = 192;
    if (k == 0) {
        for (const double s : {-1.5 * L, 1.5 * L}) l.pontos.push_back(em_float({p.position[0] + s * d[0], p.position[1] + s * d[1], p.position[2] + s * d[2]}));
        return l;
    }
    const double abertura = std::min(PI, 1.5 * L * std::abs(k)), R = 1 / std::abs(k);
    for (int i = 0; i <= LADOS; ++i) {
        const double phi = -abertura + 2 * abertura * i / LADOS;
        Vetor q;
        // p at phi = 0; the centre p + n / k
        for (int c = 0; c < 3; ++c) q[c] = p.position[c] + p.normal[c] * (1 - std::cos(phi)) / k + d[c] * R * std::sin(phi);
        l.pontos.push_back(em_float(q));
    }
    return l;
}

std::vector<std::array<float, 3>> em_float(const std::vector<Vetor>& v)
{
    std::vector<std::array<float, 3>> r;
    r.reserve(v.size());
    for (const Vetor& x : v) r.push_back(em_float(x));
    return r;
}

// The section's drawing: its curve on the surface, its plane as a square of side L about
// the point with the tangent and the tilted normal across it, and its osculating circle (in
// the plane, through the point, about s.centro; the arc within 1.5 L either way, a line
// where the curvature is 0).
std::vector<Polilinha> desenho_secao(const SecaoPlana& s, double L)
{
    std::vector<Polilinha> linhas;
    const Vetor& p = s.ponto.position;
    const auto em = [&](double a, double b) {
        Vetor q;
        for (int c = 0; c < 3; ++c) q[c] = p[c] + a * s.direcao[c] + b * s.inclinada[c];
        return em_float(q);
    };
    const double m = 0.5 * L;
    linhas.push_back({{em(-m, -m), em(m, -m), em(m, m), em(-m, m), em(-m, -m)}, COR_PLANO, true});
    linhas.push_back({{em(-m, 0), em(m, 0)}, COR_PLANO, true});
    linhas.push_back({{em(0, -m), em(0, m)}, COR_PLANO, true});
    linhas.push_back({em_float(s.curva), COR_SECAO, true});
    Polilinha circulo{{}, COR_SECAO, true};
    if (!std::isfinite(s.raio)) {
        circulo.pontos = {em(-1.5 * L, 0), em(1.5 * L, 0)};
    } else {
        // p at angle 0; the centre at b = cos(alpha) / k along the tilted normal
        const double b = std::cos(s.alfa) / s.k_euler, R = s.raio, abertura = std::min(PI, 1.5 * L / R);
        constexpr int LADOS = 192;
        for (int i = 0; i <= LADOS; ++i) {
            const double a = -abertura + 2 * abertura * i / LADOS;
            circulo.pontos.push_back(em(R * std::sin(a), b * (1 - std::cos(a))));
        }
    }
    linhas.push_back(std::move(circulo));
    return linhas;
}

// k1 x^2 + k2 y^2 = +-1 about p, x along d1 and y along d2, drawn `f` times its size.
std::vector<Polilinha> desenho_indicatriz(const Ponto& p, const Indicatriz& d, double f, double L)
{
    std::vector<Polilinha> linhas;
    const auto ponto = [&](double x, double y) {
        Vetor q;
        for (int c = 0; c < 3; ++c) q[c] = p.position[c] + f * (x * p.d1[c] + y * p.d2[c]);
        return em_float(q);
    };
    const auto nova = [&]() -> Polilinha& {
        linhas.push_back({});
        linhas.back().cor = COR_INDICATRIZ;
        linhas.back().por_cima = true;
        return linhas.back();
    };
    constexpr int LADOS = 128;
    const double a = d.semieixo1, b = d.semieixo2, caixa = 0.5 * L / f;  // the drawing's half-extent, in the indicatrix's units
    switch (d.tipo) {
    case TipoIndicatriz::elipse: {
        Polilinha& l = nova();
        for (int i = 0; i <= LADOS; ++i) l.pontos.push_back(ponto(a * std::cos(2 * PI * i / LADOS), b * std::sin(2 * PI * i / LADOS)));
        break;
    }
    case TipoIndicatriz::hiperboles:
        // the branches of +1 open along the direction of the positive curvature, those of -1 along the other
        for (const bool ao_longo_d1 : {true, false}) {
            const double v = ao_longo_d1 ? a : b, w = ao_longo_d1 ? b : a;  // vertex distance, conjugate semi-axis
            if (v >= caixa) continue;
            const double U = std::min(std::acosh(caixa / v), std::asinh(caixa / w));
            for (const double lado : {-1.0, 1.0}) {
                Polilinha& l = nova();
                for (int i = 0; i <= LADOS; ++i) {
                    const double u = -U + 2 * U * i / LADOS, x = lado * v * std::cosh(u), y = w * std::sinh(u);
                    l.pontos.push_back(ao_longo_d1 ? ponto(x, y) : ponto(y, x));
                }
            }
        }
        break;
    case TipoIndicatriz::paralelas:
        for (const double lado : {-1.0, 1.0}) {
            Polilinha& l = nova();
            if (d.k1 != 0) {
                l.pontos = {ponto(lado * a, -caixa), ponto(lado * a, caixa)};
            } else {
                l.pontos = {ponto(-caixa, lado * b), ponto(caixa, lado * b)};
            }
        }
        break;
    case TipoIndicatriz::plano: break;
    }
    return linhas;
}

// The shown grid's defects, kept while the profile and the grid stay the same.
struct Defeitos {
    std::vector<Segmento> cadeia;  // the profile's segments
    float pontos[4][3] = {};       // and a cubic's control points
    Grade grade;
    bool fechada = false;
    std::vector<double> por_paralelo;
};
Defeitos defeitos;

bool mesmos(const Defeitos& d, const Perfil& p, const Grade& g)
{
    if (d.grade.aneis != g.aneis || d.grade.passos != g.passos || d.grade.diagonais != g.diagonais || d.grade.tremor != g.tremor ||
        d.grade.semente != g.semente)
        return false;
    if (d.cadeia.size() != p.cadeia().size() || std::memcmp(d.pontos, p.pontos(), sizeof d.pontos) != 0) return false;
    for (std::size_t j = 0; j < d.cadeia.size(); ++j) {
        const Segmento &a = d.cadeia[j], &b = p.cadeia()[j];
        if (a.grau != b.grau || a.x != b.x || a.y != b.y || a.w != b.w) return false;
    }
    return true;
}

const Defeitos& defeitos_da_grade()
{
    const Perfil& p = perfil_mostrado();
    const Grade& g = cena().ajustes.sombreada.grade;
    if (!mesmos(defeitos, p, g)) {
        const Malha malha(p, g);
        defeitos.cadeia = p.cadeia();
        std::memcpy(defeitos.pontos, p.pontos(), sizeof defeitos.pontos);
        defeitos.grade = g;
        defeitos.fechada = malha.fechada();
        defeitos.por_paralelo = defeitos_por_paralelo(malha);
    }
    return defeitos;
}

}  // namespace

extern "C" {

// The four curvatures along the profile shown, at theta = 0, from the exact analysis:
// {"n", "amostras", "zeros": {"K": {"t": [...], "constante"}, ...}, "juntas": [t of the
//  chain's joints], "polos": [at t = 0, at t = 1], "tamanho" (model units)}, the n samples
// as eight arrays of n doubles one after the other at byte "amostras" of the page's memory
// (valid until the next call): t, K, H, k1, k2 (1/units^2, 1/units), nr, ny (the unit
// normal's radial and axial parts, whose parallels are the Gauss map's image), s (the arc
// length of the profile from t = 0, units). The samples: 1024 equal pieces, refined geometrically towards
// both ends, every zero of the four at its exact t, and every joint; where a curvature jumps
// at a joint its t comes twice, the values from below first.
EMSCRIPTEN_KEEPALIVE const char* revolucao_curvas()
{
    const Perfil& p = perfil_mostrado();
    std::vector<double> ts;
    for (int i = 0; i <= AMOSTRAS_GRAFICO; ++i) ts.push_back(double(i) / AMOSTRAS_GRAFICO);
    for (int j = 11; j <= REFINO_PONTAS; ++j) {
        ts.push_back(std::ldexp(1.0, -j));
        ts.push_back(1 - std::ldexp(1.0, -j));
    }
    std::vector<Nivel> zeros;
    for (const Quantidade q : QUANTIDADES) {
        zeros.push_back(parallelos_no_nivel(p, q, 0));
        ts.insert(ts.end(), zeros.back().t.begin(), zeros.back().t.end());
    }
    const std::vector<Juncao> js = juncoes(p);
    for (const Juncao& j : js) ts.push_back(j.t);
    std::sort(ts.begin(), ts.end());
    ts.erase(std::unique(ts.begin(), ts.end()), ts.end());
    std::vector<double> valores[4], nr, ny, ts_com_saltos, juntas;
    const auto amostra = [&](double t, const Ponto& q) {
        ts_com_saltos.push_back(t);
        for (int i = 0; i < 4; ++i) valores[i].push_back(valor_de(q, QUANTIDADES[i]));
        nr.push_back(q.normal[0]);
        ny.push_back(q.normal[1]);
    };
    auto junta_seguinte = js.begin();
    for (const double t : ts) {
        // a joint inside the profile: its value from below first, then from above at the same t
        for (; junta_seguinte != js.end() && junta_seguinte->t <= t; ++junta_seguinte) {
            if (junta_seguinte->t <= 0) continue;
            juntas.push_back(junta_seguinte->t);
            if (junta_seguinte->salta()) amostra(junta_seguinte->t, junta_seguinte->antes);
        }
        amostra(t, analisa_ponto(p, t, 0));
    }
    // the arc length from t = 0 at every sample, piece by piece between neighbours
    std::vector<double> arco(ts_com_saltos.size(), 0.0);
    for (std::size_t k = 1; k < ts_com_saltos.size(); ++k) arco[k] = arco[k - 1] + comprimento_arco(p, ts_com_saltos[k - 1], ts_com_saltos[k], 1);
    // the samples as doubles in the page's memory, eight arrays one after the other
    amostras.clear();
    for (const std::vector<double>* v : {&ts_com_saltos, &valores[0], &valores[1], &valores[2], &valores[3], &nr, &ny, &arco})
        amostras.insert(amostras.end(), v->begin(), v->end());
    Json r;
    r.abre_objeto().chave("n").inteiro(static_cast<long long>(ts_com_saltos.size()));
    r.chave("amostras").inteiro(static_cast<long long>(reinterpret_cast<std::uintptr_t>(amostras.data()))).chave("zeros").abre_objeto();
    for (std::size_t i = 0; i < 4; ++i)
        r.chave(nome_de(QUANTIDADES[i])).abre_objeto().chave("t").numeros(zeros[i].t).chave("constante").logico(zeros[i].constante).fecha_objeto();
    r.fecha_objeto().chave("juntas").numeros(juntas);
    r.chave("polos").abre_lista().logico(avalia(p, 0).x == 0).logico(avalia(p, 1).x == 0).fecha_lista();
    return responde(r.chave("tamanho").numero(tamanho()).fecha_objeto());
}

// {"t", "K", "H", "k1", "k2"} at parameter t (0..1) of the profile shown.
EMSCRIPTEN_KEEPALIVE const char* revolucao_valores_em(double t)
{
    const Ponto q = analisa_ponto(perfil_mostrado(), std::clamp(t, 0.0, 1.0), 0);
    Json r;
    r.abre_objeto().chave("t").numero(q.t);
    for (const Quantidade c : QUANTIDADES) r.chave(nome_de(c)).numero(valor_de(q, c));
    return responde(r.fecha_objeto());
}

// At (t, theta) of the surface shown: draws the osculating circles (circulos != 0) and
// Dupin's indicatrix (indicatriz != 0) over every view, or removes them (t < 0 removes
// both), and answers {"tipo" ("ellipse", "hyperbolas", "parallel lines", "planar point"),
// "umbilico" (k1 = k2: the indicatrix a circle, one osculating circle drawn for every direction),
// "k1", "k2" (0 where counted zero), "semieixo1", "semieixo2" (units^1/2), "raio1", "raio2"
// (units; null for a straight section), "centro1", "centro2", "escala" (the indicatrix is
// drawn that many times its size), "normal" (the Gauss map's image of the point), "K",
// "razao" (the area of the Gauss image of the band t +- h over the band's own, which tends
// to K), "h"}.
EMSCRIPTEN_KEEPALIVE const char* revolucao_no_ponto(double t, double theta, int circulos, int indicatriz)
{
    if (!(t >= 0 && t <= 1) || !std::isfinite(theta)) {
        define_polilinhas(ESTRUTURA_CIRCULOS, {});
        define_polilinhas(ESTRUTURA_INDICATRIZ, {});
        pede_redesenho();
        return responde(Json());
    }
    const Perfil& p = perfil_mostrado();
    const Ponto q = analisa_ponto(p, t, theta);
    const double L = tamanho();
    const Indicatriz d = indicatriz_de(q, L);
    const double maior = std::max(std::isfinite(d.semieixo1) ? d.semieixo1 : 0, std::isfinite(d.semieixo2) ? d.semieixo2 : 0);
    const double f = maior > 0 ? 0.25 * L / maior : 1;
    std::vector<Polilinha> circulos_osculadores;
    if (circulos && d.umbilico) {
        // every normal section has the one curvature: one circle, in no direction's colour
        circulos_osculadores.push_back(circulo_osculador(q, q.d1, d.k1, L, COR_UMBILICO));
    } else if (circulos) {
        circulos_osculadores.push_back(circulo_osculador(q, q.d1, d.k1, L, COR_D1));
        circulos_osculadores.push_back(circulo_osculador(q, q.d2, d.k2, L, COR_D2));
    }
    define_polilinhas(ESTRUTURA_CIRCULOS, std::move(circulos_osculadores));
    define_polilinhas(ESTRUTURA_INDICATRIZ, indicatriz ? desenho_indicatriz(q, d, f, L) : std::vector<Polilinha>{});
    pede_redesenho();
    const double a = std::max(0.0, t - MEIA_FAIXA_GAUSS), b = std::min(1.0, t + MEIA_FAIXA_GAUSS);
    Json r;
    r.abre_objeto().chave("tipo").texto(nome_de(d.tipo)).chave("umbilico").logico(d.umbilico).chave("k1").numero(d.k1).chave("k2").numero(d.k2);
    r.chave("semieixo1").numero(d.semieixo1).chave("semieixo2").numero(d.semieixo2).chave("raio1").numero(d.raio1).chave("raio2").numero(d.raio2);
    r.chave("centro1").numeros(d.centro1.data(), 3).chave("centro2").numeros(d.centro2.data(), 3).chave("escala").numero(f);
    r.chave("normal").numeros(q.normal.data(), 3).chave("K").numero(q.K);
    r.chave("razao").numero(curvatura_total(p, a, b) / area_da_banda(p, a, b)).chave("h").numero(MEIA_FAIXA_GAUSS);
    return responde(r.fecha_objeto());
}

// At (t, theta) of the surface shown: draws the plane section in direction phi (degrees from
// d1 towards d2) tilted by alfa (degrees from the normal; 0 the normal section) with its curve
// and osculating circle (secao != 0), and the meridian and the parallel through the point, its
// lines of curvature, in the colours of d1 and d2 (linhas != 0); t < 0 removes both. Answers
// {"phi", "alfa" (degrees, alfa as clamped to +-89), "k1", "k2", "euler" (k1 cos^2 phi + k2
// sin^2 phi), "secao" (euler / cos alfa), "tracada" (the traced curve's own curvature at the
// point; null where it could not be traced), "raio" (of the osculating circle; null for a
// line), "centro", "fechada" (the curve is closed), "vertices", "km", "kp" (the meridian's and
// the parallel's curvatures), "meridiano_d1" (the meridian is along d1)}; curvatures in
// 1/units, against the point's normal.
EMSCRIPTEN_KEEPALIVE const char* revolucao_secao(double t, double theta, double phi, double alfa, int secao, int linhas)
{
    if (!(t >= 0 && t <= 1) || !std::isfinite(theta) || !std::isfinite(phi) || !std::isfinite(alfa)) {
        define_polilinhas(ESTRUTURA_SECAO, {});
        define_polilinhas(ESTRUTURA_LINHAS_CURVATURA, {});
        pede_redesenho();
        return responde(Json());
    }
    const Perfil& p = perfil_mostrado();
    const double L = tamanho();
    const SecaoPlana s = secao_plana(p, t, theta, phi * PI / 180, alfa * PI / 180, secao ? 0 : L / 100);
    const Ponto& q = s.ponto;
    const bool meridiano_d1 = q.d1 == q.tangente1;
    define_polilinhas(ESTRUTURA_SECAO, secao ? desenho_secao(s, L) : std::vector<Polilinha>{});
    std::vector<Polilinha> lc;
    if (linhas) {
        lc.push_back({em_float(meridiano(p, theta)), meridiano_d1 ? COR_D1 : COR_D2, true});
        lc.push_back({em_float(paralelo(p, t)), meridiano_d1 ? COR_D2 : COR_D1, true});
    }
    define_polilinhas(ESTRUTURA_LINHAS_CURVATURA, std::move(lc));
    pede_redesenho();
    Json r;
    r.abre_objeto().chave("phi").numero(phi).chave("alfa").numero(s.alfa * 180 / PI).chave("k1").numero(q.k1).chave("k2").numero(q.k2);
    r.chave("euler").numero(s.k_euler).chave("secao").numero(s.k_secao).chave("tracada").numero(s.k_tracada);
    r.chave("raio").numero(s.raio).chave("centro").numeros(s.centro.data(), 3).chave("fechada").logico(s.fechada);
    r.chave("vertices").inteiro(static_cast<long long>(s.curva.size())).chave("km").numero(q.km).chave("kp").numero(q.kp);
    return responde(r.chave("meridiano_d1").logico(meridiano_d1).fecha_objeto());
}

// Highlights the band of parallels t in [a, b] on the surface shown: its two edges, parallels
// and meridians between them; a < 0 removes it.
EMSCRIPTEN_KEEPALIVE void revolucao_define_banda(double a, double b)
{
    std::vector<Polilinha> linhas;
    if (a >= 0 && b >= a && b <= 1) {
        const Perfil& p = perfil_mostrado();
        constexpr int PARALELOS = 8, MERIDIANOS = 48, LADOS = 144, PASSOS = 48;
        const auto no = [&](double t, double theta) {
            const Amostra s = avalia(p, t);
            return std::array<float, 3>{float(s.x * std::cos(theta)), float(s.y), float(s.x * std::sin(theta))};
        };
        for (int i = 0; i <= PARALELOS; ++i) {
            Polilinha l{{}, COR_BANDA};
            const double t = a + (b - a) * i / PARALELOS;
            for (int j = 0; j <= LADOS; ++j) l.pontos.push_back(no(t, 2 * PI * j / LADOS));
            linhas.push_back(std::move(l));
        }
        for (int j = 0; j < MERIDIANOS; ++j) {
            Polilinha l{{}, COR_BANDA};
            for (int i = 0; i <= PASSOS; ++i) l.pontos.push_back(no(a + (b - a) * i / PASSOS, 2 * PI * j / MERIDIANOS));
            linhas.push_back(std::move(l));
        }
    }
    define_polilinhas(ESTRUTURA_BANDA, std::move(linhas));
    pede_redesenho();
}

// Gauss-Bonnet for the surface shown: {"total" (the exact integral of K dA), "area"
// (units^2), "defeitos" (the sum of the angle defects of the grid shown), "grade": [rings,
// steps], "polos", "chi", "fechada", "borda" (2 pi chi - total: the rims' geodesic curvature,
// 0 on a closed surface), "banda": null or the same "a", "b", "total", "area", "defeitos"
// for the band t in [a, b] (a < 0: none)}.
EMSCRIPTEN_KEEPALIVE const char* revolucao_integral(double a, double b)
{
    const Perfil& p = perfil_mostrado();
    const Defeitos& def = defeitos_da_grade();
    const Topologia topo = topologia(p);
    const double total = curvatura_total(p, 0, 1);
    Json r;
    r.abre_objeto().chave("total").numero(total).chave("area").numero(area_da_banda(p, 0, 1));
    r.chave("defeitos").numero(soma_defeitos(def.por_paralelo, def.fechada, 0, 1));
    r.chave("grade").abre_lista().inteiro(def.grade.aneis).inteiro(def.grade.passos).fecha_lista();
    r.chave("polos").inteiro(topo.polos).chave("chi").inteiro(topo.chi).chave("fechada").logico(topo.fechada);
    r.chave("borda").numero(2 * PI * topo.chi - total).chave("banda");
    if (a >= 0 && b >= a && b <= 1) {
        r.abre_objeto().chave("a").numero(a).chave("b").numero(b).chave("total").numero(curvatura_total(p, a, b));
        r.chave("area").numero(area_da_banda(p, a, b)).chave("defeitos").numero(soma_defeitos(def.por_paralelo, def.fechada, a, b)).fecha_objeto();
    } else {
        r.nulo();
    }
    return responde(r.fecha_objeto());
}

// The view's background: white for a bright room (claro != 0), else the viewer's black. Redraws.
EMSCRIPTEN_KEEPALIVE void revolucao_fundo(int claro)
{
    const float c = claro ? 1.0f : 0.0f;
    glClearColor(c, c, c, 0.0f);
    pede_redesenho();
}

// The canvas was made `lado` pixels square (64..4096) by the page: the view is drawn on all of
// it, framed as before, and picks read its pixels.
EMSCRIPTEN_KEEPALIVE void revolucao_lado(int lado) { define_lado(std::clamp(lado, 64, 4096)); }

// The canvas's own pixels per CSS pixel (its pixels over its width on the screen), which the
// overlays' 2 CSS pixel lines are drawn with.
EMSCRIPTEN_KEEPALIVE void revolucao_pixels_por_css(double pixels) { define_pixels_por_css(pixels); }

}  // extern "C"
