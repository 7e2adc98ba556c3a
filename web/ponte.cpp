// What the page around the canvas asks the program: the report, the view state with the
// selected vertex's values and the maps' ranges, and a new profile to build. The same store
// and view state the callbacks draw; numbers only, so the answers are plain JSON.
#include <emscripten/emscripten.h>

#include <charconv>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <string>
#include <string_view>

#include "cena.h"
#include "exporter/escrita.h"
#include "render/cores.h"
#include "render/rampa.h"
#include "shell/callbacks.h"
#include "surface/dominio.h"
#include "surface/edita_cadeia.h"
#include "surface/grade.h"
#include "surface/relatorio.h"
#include "surface/superficie.h"
#include "surface/texto_perfil.h"
#include "surface/texto_pontos.h"

#include <utility>
#include <variant>
#include <vector>

namespace {

// The control points of the surface shown; ctrlpoints is constant-initialised, so it is
// complete before this copy is made.
struct Pontos {
    float p[4][3];
};
Pontos pontos_atuais = [] {
    Pontos r;
    std::memcpy(r.p, ctrlpoints, sizeof r.p);
    return r;
}();
std::string resposta;  // what the last call returned, alive until the next
const char* exportado = "";  // the last file revolucao_exporta wrote

// The page draws its own scene around the viewer's from the first frame on.
const bool cena_instalada = [] {
    desenha_cena = desenha_cena_pagina;
    return true;
}();

void junta(const char* formato, double x)
{
    char b[64];
    std::snprintf(b, sizeof b, formato, x);
    resposta += b;
}

void vetor(const char* nome, const float v[3])
{
    resposta += std::string("\"") + nome + "\":[";
    for (int i = 0; i < 3; ++i) junta(i ? ",%.9g" : "%.9g", v[i]);
    resposta += "],";
}

void lista(const char* nome, const std::vector<double>& v)
{
    resposta += std::string("\"") + nome + "\":[";
    for (std::size_t i = 0; i < v.size(); ++i) junta(i ? ",%.17g" : "%.17g", v[i]);
    resposta += "],";
}

void ponto_json(const Ponto& p)
{
    resposta = "{";
    junta("\"t\":%.17g,", p.t);
    junta("\"theta\":%.17g,", p.theta);
    for (const auto& [nome, v] : {std::pair{"position", &p.position}, std::pair{"tangente1", &p.tangente1},
                                  std::pair{"tangente2", &p.tangente2}, std::pair{"normal", &p.normal}, std::pair{"d1", &p.d1},
                                  std::pair{"d2", &p.d2}})
        lista(nome, std::vector<double>(v->begin(), v->end()));
    junta("\"K\":%.17g,", p.K);
    junta("\"H\":%.17g,", p.H);
    junta("\"k1\":%.17g,", p.k1);
    junta("\"k2\":%.17g}", p.k2);
}

// The grid of the page's settings: N rings, M steps, diagonals (0 iguais, 1 alternadas), the
// tremor and the seed as decimal text (a whole number below 2^64; the page checks it).
Grade grade_de(int aneis, int passos, int diagonais, double tremor, const char* semente)
{
    Grade g;
    g.aneis = aneis;
    g.passos = passos;
    g.diagonais = diagonais ? Diagonais::alternadas : Diagonais::iguais;
    g.tremor = tremor;
    const std::string_view s(semente);
    std::from_chars(s.data(), s.data() + s.size(), g.semente);
    return g;
}

void cor(const char* nome, Cor c)
{
    resposta += std::string("\"") + nome + "\":[";
    junta("%.9g,", c.r);
    junta("%.9g,", c.g);
    junta("%.9g],", c.b);
}

}  // namespace

extern "C" {

// The startup report of the surface shown, 90 lines.
EMSCRIPTEN_KEEPALIVE const char* revolucao_relatorio()
{
    resposta = texto_relatorio(superficie);
    return resposta.c_str();
}

// {"modo", "xRot", "yRot", "zoom", "centro", "posu", "posv", "t", "ponto", "normal", "tangente1", "tangente2",
//  "K", "H", "k1", "k2", "escala", "faixaK", "faixaH", "cores", "verticeMarcado", "perfil", "fechado", "segmentos",
//  "pontos"}: the view state, the selected vertex, the scene's scale (the profile's extent, model
// units), the ranges of the maps, the colours drawn (0..1: the grey, the frame's, the ramp's ends
// and middle), whether the selected vertex has its own marker, the profile shown as the address
// names it (a preset's name, else a chain's text, "" for a cubic of four points), whether it is
// closed, its segments, and a cubic's control points (null for a chain).
EMSCRIPTEN_KEEPALIVE const char* revolucao_estado()
{
    const int j = vista.posu, k = vista.posv;
    resposta = "{\"modo\":\"";
    resposta += vista.tipo_obj;
    resposta += "\",";
    junta("\"xRot\":%.9g,", vista.xRot);
    junta("\"yRot\":%.9g,", vista.yRot);
    junta("\"zoom\":%.17g,", vista_pagina.zoom);
    junta("\"centro\":%.17g,", vista_pagina.centro);
    junta("\"posu\":%.0f,", j);
    junta("\"posv\":%.0f,", k);
    junta("\"t\":%.17g,", static_cast<double>(k) / aSteps);
    vetor("ponto", superficie.pts_super[j][k]);
    vetor("normal", superficie.normais[j][k]);
    vetor("tangente1", superficie.tangente1[j][k]);
    vetor("tangente2", superficie.tangente2[j][k]);
    junta("\"K\":%.9g,", superficie.curvaturas[j][k][0]);
    junta("\"H\":%.9g,", superficie.curvaturas[j][k][1]);
    junta("\"k1\":%.9g,", superficie.principais[j][k][0]);
    junta("\"k2\":%.9g,", superficie.principais[j][k][1]);
    junta("\"escala\":%.17g,", perfil_mostrado().extensao());
    junta("\"faixaK\":[%.9g,", superficie.MenorGauss);
    junta("%.9g],", superficie.MaiorGauss);
    junta("\"faixaH\":[%.9g,", superficie.MenorMed);
    junta("%.9g],", superficie.MaiorMed);
    resposta += "\"cores\":{";
    cor("malha", CINZA_MALHA);
    cor("normal", COR_NORMAL);
    cor("tangente1", COR_TANGENTE1);
    cor("tangente2", COR_TANGENTE2);
    cor("menor", cor_rampa(0, 0, 2));
    cor("meio", cor_rampa(1, 0, 2));
    cor("maior", cor_rampa(2, 0, 2));
    cor("zeroK", COR_ZERO_K);
    cor("zeroH", COR_ZERO_H);
    cor("contorno", ajustes_pagina.superficie ? COR_CONTORNO : COR_CONTORNO_ARAME);
    cor("d1", COR_D1);
    cor("d2", COR_D2);
    cor("marca", COR_MARCA);
    cor("vertice", COR_VERTICE);
    resposta.back() = '}';
    resposta += ',';
    resposta += vertice_marcado() ? "\"verticeMarcado\":true," : "\"verticeMarcado\":false,";
    const Perfil& perfil = perfil_mostrado();
    resposta += "\"perfil\":\"" + (perfil.nome().empty() ? perfil.texto() : perfil.nome()) + "\",";
    resposta += perfil.fechado() ? "\"fechado\":true," : "\"fechado\":false,";
    junta("\"segmentos\":%.0f,", perfil.segmentos());
    if (!perfil.texto().empty()) {
        resposta += "\"pontos\":null}";
        return resposta.c_str();
    }
    resposta += "\"pontos\":[";
    for (int p = 0; p < 4; ++p) {
        junta(p ? ",%.9g" : "%.9g", pontos_atuais.p[p][0]);
        junta(",%.9g", pontos_atuais.p[p][1]);
    }
    resposta += "]}";
    return resposta.c_str();
}

// Builds the surface of the profile P0..P3 = (x0, y0) .. (x3, y3) and redraws, or, when the
// builder cannot handle it, leaves everything as it was and says why. "" means built.
EMSCRIPTEN_KEEPALIVE const char* revolucao_aplica_perfil(float x0, float y0, float x1, float y1, float x2, float y2, float x3, float y3)
{
    const Pontos novos{{{x0, y0, 0}, {x1, y1, 0}, {x2, y2, 0}, {x3, y3, 0}}};
    if (const auto recusa = constroi_se_aceito(novos.p, superficie)) {
        resposta = recusa->texto;
        return resposta.c_str();
    }
    pontos_atuais = novos;
    define_perfil(pontos_atuais.p);
    pede_redesenho();
    resposta.clear();
    return resposta.c_str();
}

// Builds the profile of chain text or preset name `texto` (surface/texto_perfil.h) and
// redraws, or leaves everything as it was and says why in one sentence. "" means built.
EMSCRIPTEN_KEEPALIVE const char* revolucao_aplica_texto(const char* texto)
{
    auto lido = le_perfil(texto);
    if (const auto* erro = std::get_if<std::string>(&lido)) {
        resposta = *erro;
        return resposta.c_str();
    }
    const Perfil& p = std::get<Perfil>(lido);
    if (const auto recusa = constroi_se_aceito(p, superficie)) {
        resposta = recusa->texto;
        return resposta.c_str();
    }
    define_perfil(p);
    pede_redesenho();
    resposta.clear();
    return resposta.c_str();
}

// {"texto", "nome", "fechado", "formula", "segmentos" ([[[x, y, w], ...], ...], each segment's
//  points; none for a formula), "curva" ([[x, y], ...], 49 points along each segment, ends
// included)}: the profile shown as a chain (a cubic of four points as its one segment, a
// formula as one segment without control points), for the editor.
EMSCRIPTEN_KEEPALIVE const char* revolucao_cadeia()
{
    const Perfil& p = perfil_mostrado();
    resposta = "{\"texto\":\"" + texto_da_cadeia(p) + "\",\"nome\":\"" + p.nome() + "\",";
    resposta += p.fechado() ? "\"fechado\":true," : "\"fechado\":false,";
    resposta += p.formula() ? "\"formula\":true," : "\"formula\":false,";
    resposta += "\"segmentos\":[";
    for (int j = 0; j < (p.formula() ? 0 : p.segmentos()); ++j) {
        const Segmento& g = p.segmento(j);
        resposta += j ? ",[" : "[";
        for (int i = 0; i <= g.grau; ++i) {
            const auto k = std::size_t(i);
            junta(i ? ",[%.17g," : "[%.17g,", g.x[k]);
            junta("%.17g,", g.y[k]);
            junta("%.17g]", g.w[k]);
        }
        resposta += "]";
    }
    resposta += "],\"curva\":[";
    constexpr int CURVA_POR_SEGMENTO = 48;
    for (int j = 0; j < p.segmentos(); ++j)
        for (int i = 0; i <= CURVA_POR_SEGMENTO; ++i) {
            const Amostra a = avalia_segmento(p, j, double(i) / CURVA_POR_SEGMENTO);
            junta(j || i ? ",[%.9g," : "[%.9g,", a.x);
            junta("%.9g]", a.y);
        }
    resposta += "]}";
    return resposta.c_str();
}

// The chain text of the profile shown after one edit (surface/edita_cadeia.h), not applied:
// acao 0 point i of segment j moved to (x, y) with its joints kept G1, 1 its weight set to x,
// 2 segment j split in two, 3 segment j merged with its neighbour.
EMSCRIPTEN_KEEPALIVE const char* revolucao_edita(int acao, int j, int i, double x, double y)
{
    const Perfil& p = perfil_mostrado();
    const Perfil r = acao == 0 ? move_ponto(p, j, i, x, y) : acao == 1 ? muda_peso(p, j, i, x) : acao == 2 ? divide_segmento(p, j) : remove_segmento(p, j);
    resposta = texto_da_cadeia(r);
    return resposta.c_str();
}

// The eight numbers of a link's "x0,y0,...,x3,y3" as a JSON array, read by the programs' own
// parser, or "" when it is not eight finite numbers.
EMSCRIPTEN_KEEPALIVE const char* revolucao_le_pontos(const char* texto)
{
    resposta.clear();
    if (const auto p = le_pontos(texto)) {
        for (std::size_t i = 0; i < p->size(); ++i) junta(i ? ",%.9g" : "[%.9g", (*p)[i]);
        resposta += "]";
    }
    return resposta.c_str();
}

// One key, as if typed on the canvas.
EMSCRIPTEN_KEEPALIVE void revolucao_tecla(int tecla) { KeyboardFunc(static_cast<unsigned char>(tecla), 0, 0); }

// The view: the viewer's two angles (degrees) and the page's zoom (> 0) and centre (model
// units); redraws.
EMSCRIPTEN_KEEPALIVE void revolucao_define_vista(double xRot, double yRot, double zoom, double centro)
{
    vista.xRot = static_cast<float>(xRot);
    vista.yRot = static_cast<float>(yRot);
    if (std::isfinite(zoom) && zoom > 0) vista_pagina.zoom = zoom;
    if (std::isfinite(centro)) vista_pagina.centro = centro;
    pede_redesenho();
}

// Fits the solid shown to the canvas (cena.h) and redraws; the state then holds the zoom and
// centre chosen.
EMSCRIPTEN_KEEPALIVE void revolucao_enquadra()
{
    vista_pagina = enquadramento();
    pede_redesenho();
}

// The page's own settings: the view (0 the viewer's wireframe modes, 1 the shaded surface),
// its grid (grade_de's), quantity (0 K, 1 H, 2 k1, 3 k2), map (0 rampa, 1 divergente,
// 2 viridis), range (0 dados, 1 simetrica, 2 p2-98), and the lines: zero lines, the number
// of contours, principal directions. The page checks them (the grid with
// revolucao_recusa_grade); redraws.
EMSCRIPTEN_KEEPALIVE void revolucao_define_ajustes(int sombreada, int aneis, int passos, int diagonais, double tremor, const char* semente,
                                                   int quantidade, int mapa, int faixa, int zeros, int contornos, int direcoes)
{
    AjustesPagina& a = ajustes_pagina;
    a.superficie = sombreada != 0;
    a.sombreada.grade = grade_de(aneis, passos, diagonais, tremor, semente);
    a.sombreada.quantidade = static_cast<Quantidade>(quantidade);
    a.sombreada.mapa = static_cast<Mapa>(mapa);
    a.sombreada.faixa = static_cast<TipoFaixa>(faixa);
    a.zeros = zeros != 0;
    a.contornos = contornos;
    a.direcoes = direcoes != 0;
    ajustes_mudaram();
    pede_redesenho();
}

// {"intervalo", "histograma", "zerosK", "zerosH" ({"t": [...], "u": a formula's u of each t (only
//  for a formula), "saltos": the joints' t where it
//  jumps across 0, "trechos": the segments where it is 0 throughout, "constante"}), "contornos"
//  ([[level, [t...]], ...]), "triangulos", "erro" (the quantity compared, while a comparison
//  colours the surface), "mapa" (the map's colours at 0, 0.1, ..., 1)}:
// what the legend shows, rebuilt first when a setting or the profile changed.
EMSCRIPTEN_KEEPALIVE const char* revolucao_legenda()
{
    const Legenda& l = legenda();
    resposta = "{";
    lista("intervalo", {l.intervalo.menor, l.intervalo.maior});
    lista("histograma", l.histograma);
    for (const auto& [nome, n] : {std::pair{"zerosK", &l.zeros_K}, std::pair{"zerosH", &l.zeros_H}}) {
        resposta += std::string("\"") + nome + "\":{";
        lista("t", n->t);
        if (perfil_mostrado().formula()) {  // a formula's zeros also in its own parameter
            std::vector<double> u;
            for (const double t : n->t) u.push_back(parametro_u(perfil_mostrado(), t));
            lista("u", u);
        }
        lista("saltos", n->saltos);
        lista("trechos", std::vector<double>(n->trechos.begin(), n->trechos.end()));
        resposta += std::string("\"constante\":") + (n->constante ? "true" : "false") + "},";
    }
    resposta += "\"contornos\":[";
    for (std::size_t i = 0; i < l.contornos.size(); ++i) {
        junta(i ? ",[%.17g," : "[%.17g,", l.contornos[i].first);
        resposta += "[";
        for (std::size_t j = 0; j < l.contornos[i].second.size(); ++j) junta(j ? ",%.17g" : "%.17g", l.contornos[i].second[j]);
        resposta += "]]";
    }
    resposta += "],";
    junta("\"triangulos\":%.0f,", static_cast<double>(l.triangulos));
    // While a comparison colours the surface: its quantity, and the diverging map it is drawn on.
    const auto erro = quantidade_dos_erros();
    if (erro) resposta += std::string("\"erro\":\"") + nome_de(*erro) + "\",";
    resposta += "\"mapa\":[";
    for (int i = 0; i <= 10; ++i) {
        const Cor c = cor_no_mapa(erro ? Mapa::divergente : ajustes_pagina.sombreada.mapa, i / 10.0);
        junta(i ? ",[%.9g," : "[%.9g,", c.r);
        junta("%.9g,", c.g);
        junta("%.9g]", c.b);
    }
    resposta += "]}";
    return resposta.c_str();
}

// Picks the point of the surface under canvas pixel (x, y) of the last frame and marks it:
// its exact analysis as JSON {"t", "theta", "position", "tangente1", "tangente2", "normal",
// "d1", "d2", "K", "H", "k1", "k2"}, or "" (and no marker) when the pixel shows no surface.
EMSCRIPTEN_KEEPALIVE const char* revolucao_escolhe(double x, double y)
{
    const auto p = ponto_sob(x, y);
    define_marca(p);
    pede_redesenho();
    resposta.clear();
    if (p) ponto_json(*p);
    return resposta.c_str();
}

// Marks the point (t, theta) of the surface shown, as a pick there would, and gives its analysis.
EMSCRIPTEN_KEEPALIVE const char* revolucao_marca_em(double t, double theta)
{
    const Ponto p = ponto_em(t, theta);
    define_marca(p);
    pede_redesenho();
    ponto_json(p);
    return resposta.c_str();
}

// Why revolucao_dados would refuse this grid for the profile shown (recusa_grade's sentence),
// or "" when it takes it; the arguments as revolucao_define_ajustes takes them.
EMSCRIPTEN_KEEPALIVE const char* revolucao_recusa_grade(int aneis, int passos, int diagonais, double tremor, const char* semente)
{
    const auto recusa = recusa_grade(perfil_mostrado(), grade_de(aneis, passos, diagonais, tremor, semente));
    resposta = recusa.value_or("");
    return resposta.c_str();
}

// The shown profile at the shown grid as revolucao_dados writes it (--grade N,M, its
// --diagonais, --tremor and --semente, with --vtk/--csv/--ply/--obj for formato 0..3,
// --qualidade the shown quantity): its size in bytes, the bytes at revolucao_exportado()
// until the next call; -1 when the command would refuse the grid or the writer fails.
EMSCRIPTEN_KEEPALIVE int revolucao_exporta(int formato)
{
    static std::string arquivo;
    arquivo.clear();
    const Grade& g = ajustes_pagina.sombreada.grade;
    if (recusa_grade(perfil_mostrado(), g)) return -1;
    const Malha m(perfil_mostrado(), g);
    const auto falha = escreve_malha(m, static_cast<Formato>(formato),
                                     ajustes_pagina.sombreada.quantidade, [](std::string_view bloco) {
                                         arquivo.append(bloco);
                                         return std::optional<std::string>();
                                     });
    exportado = arquivo.data();
    return falha ? -1 : static_cast<int>(arquivo.size());
}

EMSCRIPTEN_KEEPALIVE const char* revolucao_exportado() { return exportado; }

// One frame now, so the page can read the canvas before the browser shows it.
EMSCRIPTEN_KEEPALIVE void revolucao_desenha() { display(); }

// Back to the viewer's own profile, ctrlpoints.
EMSCRIPTEN_KEEPALIVE void revolucao_repoe()
{
    constroi_superficie(ctrlpoints, superficie);
    std::memcpy(pontos_atuais.p, ctrlpoints, sizeof pontos_atuais.p);
    define_perfil(pontos_atuais.p);
    pede_redesenho();
}

}  // extern "C"
