/*
 * Predicts where and in what colour the viewer should draw, and checks captured images against
 * that. Camera maps a model point to a window pixel, and perto looks around that pixel for one
 * meeting a colour condition; fracao_desenhada and espera_vetores join the two, over a whole
 * surface or over one vertex's frame vectors. The reference surface comes from closed forms, while
 * the expected report comes from the builder.
 */
#include "programa/cena.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <numbers>

#include "comum/casos_mapa.h"
#include "comum/superficie_fechada.h"
#include "surface/relatorio.h"

void Camera::gira(const float p[3], double q[3]) const
{
    // The turn about Y comes first and its z feeds the turn about X; swapping them gives another
    // picture. With yRot 90 and xRot 0, (1, 0, 0) goes to (0, 0, -1).
    const double b = yRot * std::numbers::pi / 180, a = xRot * std::numbers::pi / 180;
    const double x = std::cos(b) * p[0] + std::sin(b) * p[2];
    const double z = -std::sin(b) * p[0] + std::cos(b) * p[2];
    q[0] = x;
    q[1] = std::cos(a) * p[1] - std::sin(a) * z;
    q[2] = std::sin(a) * p[1] + std::cos(a) * z;
}

void Camera::pixel(const float p[3], double& col, double& lin) const
{
    double q[3];
    gira(p, q);
    // In a 512 x 512 window this is 51.2, so an unturned point at x = 1, y = 2 lands at column
    // 307.2, row 153.6. Depth plays no part.
    const double escala = std::min(largura, altura) / 10.0;  // pixels per model unit
    col = largura / 2.0 + q[0] * escala;
    lin = altura - (altura / 2.0 + q[1] * escala);
}

double Camera::profundidade_olho(const float p[3]) const
{
    double q[3];
    gira(p, q);
    // Points in front of the eye come out negative, and farther ones more so.
    return q[2] - 1.0;  // the eye translation
}

const Superficie& superficie_verdadeira()
{
    // Built on the first call and then shared, so the returned reference stays good for the rest
    // of the tests.
    static const std::unique_ptr<Superficie> s = [] {
        auto r = std::make_unique<Superficie>();
        preenche_fechada(ctrlpoints, *r);
        return r;
    }();
    return *s;
}

// Is there a pixel within `raio` of (col, lin) that satisfies `cond`?
bool perto(const Imagem& img, double col, double lin, int raio, const std::function<bool(const Rgb&)>& cond)
{
    // floor, not a plain cast, keeps a point just off the window outside it: -0.5 becomes -1,
    // where a cast would give 0. Pixels outside the image are skipped, so a point far off gives
    // false.
    const int c0 = static_cast<int>(std::floor(col)), l0 = static_cast<int>(std::floor(lin));
    for (int dl = -raio; dl <= raio; ++dl)
        for (int dc = -raio; dc <= raio; ++dc)
            if (img.dentro(c0 + dc, l0 + dl) && cond(img.pixel(c0 + dc, l0 + dl))) return true;
    return false;
}

std::function<bool(const Rgb&)> cor(const Rgb& alvo, int tolerancia)
{
    // Captures by value, so the condition may outlive the colour passed in.
    return [=](const Rgb& p) { return p.distancia(alvo) <= tolerancia; };
}
bool aceso(const Rgb& p) { return !p.preto(); }

Rgb rgb_rampa(double fracao)
{
    const auto c = rampa_esperada(fracao);
    return {static_cast<int>(std::lround(c[0] * 255)), static_cast<int>(std::lround(c[1] * 255)), static_cast<int>(std::lround(c[2] * 255))};
}

std::string relatorio_esperado()
{
    auto s = std::make_unique<Superficie>();
    constroi_superficie(ctrlpoints, *s);
    return texto_relatorio(*s);
}

// Fraction of the vertices that are drawn (some lit pixel within one pixel) where `camera`
// puts them.
double fracao_desenhada(const Imagem& img, const Superficie& s, const Camera& camera)
{
    int acesos = 0, total = 0;
    for (const auto& anel : s.pts_super) {
        for (const auto& p : anel) {
            double col, lin;
            camera.pixel(p, col, lin);
            ++total;
            if (perto(img, col, lin, 1, aceso)) ++acesos;
        }
    }
    // Without the cast, integer division would give 0 for anything short of all vertices.
    return double(acesos) / total;
}

std::string programa() { return REVOLUCAO_BIN; }

namespace {

// Screen distance from (c, l) to the segment (c0, l0)-(c1, l1).
double distancia_segmento(double c, double l, double c0, double l0, double c1, double l1)
{
    const double dc = c1 - c0, dl = l1 - l0, n = dc * dc + dl * dl;
    // Clamping keeps the nearest point on the segment: from (5, 3) to (0, 0)-(4, 0), u is 20/16,
    // cut to 1, and the distance is 3.16. A segment of no length is treated as a point.
    const double u = n == 0 ? 0 : std::clamp(((c - c0) * dc + (l - l0) * dl) / n, 0.0, 1.0);
    return std::hypot(c - (c0 + u * dc), l - (l0 + u * dl));
}

}  // namespace

void espera_vetores(const Imagem& img, const Superficie& s, int posu, int posv, const Camera& camera)
{
    const float* p = s.pts_super[posu][posv];
    // The order matters: the loop below takes later entries to be drawn over earlier ones.
    const struct {
        const float* v;
        Rgb cor;
        const char* nome;
    } vetores[] = {{s.normais[posu][posv], VERDE, "normal"},
                   {s.tangente1[posu][posv], VERMELHO, "tangente1"},
                   {s.tangente2[posu][posv], AZUL, "tangente2"}};
    double c0, l0, fim[3][2];
    camera.pixel(p, c0, l0);
    for (int i = 0; i < 3; ++i) {
        const float q[3] = {p[0] + 0.5f * vetores[i].v[0], p[1] + 0.5f * vetores[i].v[1], p[2] + 0.5f * vetores[i].v[2]};
        camera.pixel(q, fim[i][0], fim[i][1]);
    }
    int verificados = 0;
    for (int i = 0; i < 3; ++i) {
        // A vector pointing nearly along the line of sight is too short on the screen to sample.
        if (std::hypot(fim[i][0] - c0, fim[i][1] - l0) < 6) continue;
        // Past its end, none of the vector's colour.
        for (double f : {1.4, 1.8}) {
            const double col = c0 + f * (fim[i][0] - c0), lin = l0 + f * (fim[i][1] - l0);
            EXPECT_FALSE(perto(img, col, lin, 0, cor(vetores[i].cor, 3)))
                << vetores[i].nome << " of [" << posu << "][" << posv << "] reaches past its end, at " << f << " of its length";
        }
        for (double f : {0.3, 0.6, 0.9, 0.97}) {
            const double col = c0 + f * (fim[i][0] - c0), lin = l0 + f * (fim[i][1] - l0);
            bool coberto = false;
            // Within 2.5 pixels of a later vector, that one's colour may hide this one's, so the
            // point is not judged.
            for (int d = i + 1; d < 3; ++d) coberto |= distancia_segmento(col, lin, c0, l0, fim[d][0], fim[d][1]) < 2.5;
            if (coberto) continue;
            ++verificados;
            EXPECT_TRUE(perto(img, col, lin, 1, cor(vetores[i].cor, 3)))
                << vetores[i].nome << " of [" << posu << "][" << posv << "] missing at " << f << " of its length";
        }
    }
    // Keeps the check from passing with nearly everything skipped; one long, uncovered vector
    // gives 4 points and is enough.
    EXPECT_GE(verificados, 3);
}
