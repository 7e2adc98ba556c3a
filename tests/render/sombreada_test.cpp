// The shaded surface's arrays: the values and normals at the vertices against the closed
// forms, the colours against the map, the areas against the polyhedron's own, the histogram.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <tuple>
#include <numbers>
#include <numeric>
#include <variant>

#include "comum/referencia.h"
#include "render/sombreada.h"
#include "surface/perfil.h"
#include "surface/texto_perfil.h"

namespace {

const float VIEWER[4][3] = {{0, 0, 0}, {6, 0, 0}, {-1, 4, 0}, {3, 4, 0}};
const float CILINDRO[4][3] = {{2, 0, 0}, {2, 1, 0}, {2, 2, 0}, {2, 3, 0}};

TEST(Sombreada, ValuesNormalsAndColoursAtEveryVertex)
{
    for (const auto& [q, mapa, tipo] : {std::tuple{Quantidade::K, Mapa::divergente, TipoIntervalo::simetrica},
                                        std::tuple{Quantidade::H, Mapa::viridis, TipoIntervalo::p2_98}}) {
        AjustesSombreada a;
        a.grade.aneis = 24;
        a.grade.passos = 20;
        a.quantidade = q;
        a.mapa = mapa;
        a.tipo_intervalo = tipo;
        const Sombreada s = constroi_sombreada(perfil_de(VIEWER), a);
        // the viewer's profile starts on the axis: one pole, then 20 parallels of 24
        ASSERT_EQ(s.valores.size(), 1u + 20u * 24u);
        ASSERT_EQ(s.vertices.size(), s.valores.size() * FLOATS_POR_VERTICE);
        ASSERT_EQ(s.indices.size(), 3u * (24u + 2u * 24u * 19u));
        for (std::size_t i = 0; i < s.valores.size(); ++i) {
            const int k = i == 0 ? 0 : 1 + static_cast<int>(i - 1) / 24, j = i == 0 ? 0 : static_cast<int>(i - 1) % 24;
            const Ref r = referencia(VIEWER, k / 20.0L);
            const long double esperado = q == Quantidade::K ? gauss_fechada(r) : media_fechada(r);
            EXPECT_NEAR(s.valores[i], double(esperado), 1e-9 * std::max(1.0L, std::abs(esperado))) << i;
            const float* v = &s.vertices[i * FLOATS_POR_VERTICE];
            const double u = 2 * std::numbers::pi * j / 24;
            EXPECT_NEAR(v[0], double(r.x) * std::cos(u), 1e-5);
            EXPECT_NEAR(v[1], double(r.y), 1e-5);
            EXPECT_NEAR(v[2], double(r.x) * std::sin(u), 1e-5);
            EXPECT_NEAR(std::hypot(v[3], v[4], v[5]), 1.0, 1e-6);
            const Cor c = cor_no_mapa(mapa, posicao_no_mapa(mapa, s.valores[i], s.intervalo));
            EXPECT_EQ(v[6], c.r);
            EXPECT_EQ(v[7], c.g);
            EXPECT_EQ(v[8], c.b);
            if (HasFailure()) return;
        }
    }
}

TEST(Sombreada, AreasSumToThePolyhedronsAndTheHistogramToOne)
{
    AjustesSombreada a;
    a.grade.aneis = 36;
    a.grade.passos = 10;
    a.quantidade = Quantidade::H;
    const Sombreada s = constroi_sombreada(perfil_de(CILINDRO), a);
    // 36 flat rectangles around: each 2 R sin(pi / 36) wide and 3 high
    EXPECT_NEAR(std::accumulate(s.areas.begin(), s.areas.end(), 0.0), 36 * 2 * 2 * std::sin(std::numbers::pi / 36) * 3, 1e-9);
    // H = -1/4 everywhere: a zero range, all the area in the middle bin
    EXPECT_NEAR(s.intervalo.menor, -0.25, 1e-12);
    EXPECT_EQ(s.intervalo.menor, s.intervalo.maior);
    const auto h = histograma(s, 9);
    EXPECT_NEAR(h[4], 1.0, 1e-12);

    a.quantidade = Quantidade::K;
    a.grade.aneis = 30;
    a.grade.passos = 40;
    const Sombreada v = constroi_sombreada(perfil_de(VIEWER), a);
    const auto hv = histograma(v, 16);
    EXPECT_NEAR(std::accumulate(hv.begin(), hv.end(), 0.0), 1.0, 1e-12);
    EXPECT_GT(hv.front(), 0);  // the smallest value is in the first bin, the largest in the last
    EXPECT_GT(hv.back(), 0);
}

// A closed chain's surface wraps in t: N M vertices (no pole, no rim parallel repeated), 2 N M
// triangles, K at each vertex the torus's closed form cos v / (r (R + r cos v)), the area
// within the polyhedron's error of 4 pi^2 R r.
TEST(Sombreada, ATorusWrapsInT)
{
    AjustesSombreada a;
    a.grade.aneis = 48;
    a.grade.passos = 40;
    const Sombreada s = constroi_sombreada(std::get<Perfil>(le_perfil("toro:3,1")), a);
    ASSERT_EQ(s.valores.size(), 48u * 40u);
    ASSERT_EQ(s.vertices.size(), s.valores.size() * FLOATS_POR_VERTICE);
    ASSERT_EQ(s.indices.size(), 3u * 2u * 48u * 40u);
    EXPECT_LT(*std::max_element(s.indices.begin(), s.indices.end()), s.valores.size());
    for (std::size_t i = 0; i < s.valores.size(); ++i) {
        const float* v = &s.vertices[i * FLOATS_POR_VERTICE];
        const double c = std::hypot(double(v[0]), double(v[2])) - 3;  // r cos v, r = 1
        EXPECT_NEAR(s.valores[i], c / (3 + c), 1e-5) << i;
    }
    const double area = std::accumulate(s.areas.begin(), s.areas.end(), 0.0), exata = 4 * std::numbers::pi * std::numbers::pi * 3;
    EXPECT_LT(area, exata);
    EXPECT_GT(area, 0.99 * exata);
}

}  // namespace
