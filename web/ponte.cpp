// What the page around the canvas asks the program: the report, the view state with the
// selected vertex's values and the maps' ranges, and a new profile to build. The same store
// and view state the callbacks draw; numbers only, so the answers are plain JSON.
#include <emscripten/emscripten.h>

#include <cmath>
#include <cstdio>
#include <cstring>
#include <string>

#include "cena.h"
#include "render/cores.h"
#include "render/rampa.h"
#include "shell/callbacks.h"
#include "surface/dominio.h"
#include "surface/relatorio.h"
#include "surface/superficie.h"
#include "surface/texto_pontos.h"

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
//  "K", "H", "faixaK", "faixaH", "cores", "pontos"}: the view state, the selected vertex, the
// ranges of the maps, the colours drawn (0..1: the grey, the frame's, the ramp's ends and
// middle) and the profile's control points.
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
    resposta.back() = '}';
    resposta += ',';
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
    pede_redesenho();
    resposta.clear();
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
    vista_pagina = enquadramento(pontos_atuais.p);
    pede_redesenho();
}

// Back to the viewer's own profile, ctrlpoints.
EMSCRIPTEN_KEEPALIVE void revolucao_repoe()
{
    constroi_superficie(ctrlpoints, superficie);
    std::memcpy(pontos_atuais.p, ctrlpoints, sizeof pontos_atuais.p);
    pede_redesenho();
}

}  // extern "C"
