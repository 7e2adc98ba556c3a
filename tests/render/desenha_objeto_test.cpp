// What one frame sends to GL, recorded by the stand-in.
#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <memory>
#include <vector>

#include "comum/casos_mapa.h"
#include "gravador/gl_gravador.h"
#include "render/desenha_objeto.h"
#include "surface/curvatura.h"
#include "surface/superficie.h"

namespace {

using Segmento = std::array<int, 4>;  // ja, ka, jb, kb

// The wireframe's segments in drawing order: meridians, parallels, then the closing ring.
std::vector<Segmento> segmentos_esperados()
{
    std::vector<Segmento> s;
    for (int j = 0; j < 36; ++j)
        for (int k = 0; k < 29; ++k) s.push_back({j, k, j, k + 1});
    for (int j = 0; j < 35; ++j)
        for (int k = 0; k < 30; ++k) s.push_back({j, k, j + 1, k});
    for (int k = 0; k < 30; ++k) s.push_back({35, k, 0, k});
    return s;
}

// The fixed profile's store, built once for the suite.
const Superficie& fixa()
{
    static const std::unique_ptr<Superficie> s = [] {
        auto r = std::make_unique<Superficie>();
        constroi_superficie(ctrlpoints, *r);
        return r;
    }();
    return *s;
}

class Quadro : public testing::Test {
protected:
    static std::vector<Primitiva> desenha(const Superficie& sup, char modo, int posu = 1, int posv = 1)
    {
        limpa_gravacao();
        desenha_objeto(sup, modo, posu, posv);
        return primitivas();
    }

    static void espera_vertice(const Vertice& v, const float* p)
    {
        EXPECT_EQ(v.p[0], p[0]);
        EXPECT_EQ(v.p[1], p[1]);
        EXPECT_EQ(v.p[2], p[2]);
    }

    const Superficie* s = &fixa();
};

TEST_F(Quadro, GreyModeDrawsEachSegmentAsItsOwnStripInFamilyOrder)
{
    const auto p = desenha(*s, 'n');
    const auto segmentos = segmentos_esperados();
    ASSERT_EQ(p.size(), segmentos.size() + 3);  // 2124 segments, then the frame
    ASSERT_EQ(segmentos.size(), 2124u);
    for (std::size_t i = 0; i < segmentos.size(); ++i) {
        SCOPED_TRACE("segment " + std::to_string(i));
        const auto [ja, ka, jb, kb] = segmentos[i];
        ASSERT_EQ(p[i].modo, static_cast<GLenum>(GL_LINE_STRIP));
        ASSERT_EQ(p[i].vertices.size(), 2u);
        espera_vertice(p[i].vertices[0], s->pts_super[ja][ka]);
        espera_vertice(p[i].vertices[1], s->pts_super[jb][kb]);
        const bool meridiano = i < 36 * 29;
        // Grey is set once on each meridian, before its vertices; the other families inherit it.
        EXPECT_EQ(p[i].chamadas_cor, meridiano ? 1 : 0);
        EXPECT_EQ(p[i].cor_antes_de_tudo, meridiano);
        // Flat shading shows what smooth would: both ends are the same grey.
        EXPECT_TRUE(p[i].plana);
        for (const auto& v : p[i].vertices) {
            EXPECT_EQ(v.w, 1.0f);
            for (float c : v.cor) EXPECT_FLOAT_EQ(c, 0.3f);
        }
    }
}

TEST_F(Quadro, GreyModeDrawsTheFrameAtTheSelectedVertexOnTop)
{
    const struct {
        int posu, posv;
    } selecoes[] = {{1, 1}, {35, 28}, {9, 15}, {18, 7}};
    for (const auto& sel : selecoes) {
        SCOPED_TRACE("posu " + std::to_string(sel.posu) + ", posv " + std::to_string(sel.posv));
        const auto p = desenha(*s, 'n', sel.posu, sel.posv);
        ASSERT_EQ(p.size(), 2127u);
        const float* origem = s->pts_super[sel.posu][sel.posv];
        const struct {
            const float* v;
            float cor[3];
        } vetores[] = {
            {s->normais[sel.posu][sel.posv], {0, 1, 0}},
            {s->tangente1[sel.posu][sel.posv], {1, 0, 0}},
            {s->tangente2[sel.posu][sel.posv], {0.2f, 0.2f, 1}},
        };
        for (int i = 0; i < 3; ++i) {
            const Primitiva& linha = p[2124 + i];
            EXPECT_EQ(linha.modo, static_cast<GLenum>(GL_LINES));
            ASSERT_EQ(linha.vertices.size(), 2u);
            EXPECT_TRUE(linha.cor_antes_de_tudo);
            EXPECT_TRUE(linha.plana);
            for (int c = 0; c < 3; ++c) {
                EXPECT_FLOAT_EQ(linha.vertices[0].cor[c], vetores[i].cor[c]);
                EXPECT_FLOAT_EQ(linha.vertices[1].cor[c], vetores[i].cor[c]);
                EXPECT_EQ(linha.vertices[0].p[c], origem[c]);
                EXPECT_NEAR(linha.vertices[1].p[c] - origem[c], 0.5f * vetores[i].v[c], 1e-6);
            }
        }
    }
}

TEST_F(Quadro, StartSelectionNormalPointsDownNearThePole)
{
    const auto p = desenha(*s, 'n', 1, 1);
    ASSERT_EQ(p.size(), 2127u);
    const Primitiva& normal = p[2124];
    EXPECT_LT(normal.vertices[1].p[1] - normal.vertices[0].p[1], -0.45f);
}

class Mapa : public Quadro, public testing::WithParamInterface<CasoMapa> {};

// Each vertex gets the ramp colour of its own value on the data's range: decoding the
// colour gives back (value - smallest) / (largest - smallest).
TEST_P(Mapa, EveryVertexTakesTheRampColourOfItsOwnCurvature)
{
    const auto [modo, qual] = GetParam();
    const auto p = desenha(*s, modo);
    const auto segmentos = segmentos_esperados();
    ASSERT_EQ(p.size(), segmentos.size());  // no frame vectors in the maps
    const auto [menor, maior] = intervalo_no_deposito(*s, qual);
    int vermelhos = 0, azuis = 0;
    for (std::size_t i = 0; i < segmentos.size(); ++i) {
        SCOPED_TRACE("segment " + std::to_string(i));
        ASSERT_EQ(p[i].modo, static_cast<GLenum>(GL_LINE_STRIP));
        ASSERT_EQ(p[i].vertices.size(), 2u);
        EXPECT_EQ(p[i].chamadas_cor, 2);
        EXPECT_TRUE(p[i].cor_antes_de_tudo);
        EXPECT_FALSE(p[i].plana);
        for (int v = 0; v < 2; ++v) {
            const int j = segmentos[i][2 * v], k = segmentos[i][2 * v + 1];
            const Vertice& vert = p[i].vertices[v];
            espera_vertice(vert, s->pts_super[j][k]);
            EXPECT_EQ(vert.w, 1.0f);
            const float valor = s->curvaturas[j][k][qual == Quantidade::K ? 0 : 1];
            const float* cor = vert.cor;
            for (int q = 0; q < 3; ++q) {
                EXPECT_GE(cor[q], 0.0f);
                EXPECT_LE(cor[q], 1.0f);
            }
            const double decodificado = cor[2] == 0.0f ? cor[1] / 2.0 : 0.5 + cor[2] / 2.0;
            EXPECT_NEAR(decodificado, (double(valor) - menor) / (double(maior) - menor), 1e-6) << "[" << j << "][" << k << "]";
            if (valor == menor) {
                EXPECT_EQ(cor[0], 1.0f);
                ++vermelhos;
            }
            if (valor == maior) {
                EXPECT_EQ(cor[2], 1.0f);
                ++azuis;
            }
        }
    }
    EXPECT_GT(vermelhos, 0);
    EXPECT_GT(azuis, 0);
}

INSTANTIATE_TEST_SUITE_P(Render, Mapa, testing::ValuesIn(CASOS_MAPA), nome_do_mapa);

// The grey mode leaves flat shading behind; a map drawn next blends its colours again.
TEST_F(Quadro, MapsDrawnAfterTheGreyModeAreSmoothShaded)
{
    for (char modo : {'g', 'm'}) {
        limpa_gravacao();
        desenha_objeto(*s, 'n', 1, 1);
        desenha_objeto(*s, modo, 1, 1);
        desenha_objeto(*s, 'n', 1, 1);
        const auto p = primitivas();
        ASSERT_EQ(p.size(), 2127u + 2124u + 2127u);
        for (std::size_t i = 0; i < p.size(); ++i) {
            const bool mapa = i >= 2127 && i < 2127 + 2124;
            ASSERT_EQ(p[i].plana, !mapa) << modo << ", primitive " << i;
        }
    }
}

TEST_F(Quadro, ZeroCurvatureRangeColoursEveryVertexGreen)
{
    auto plano = std::make_unique<Superficie>(*s);
    for (auto& anel : plano->curvaturas)
        for (auto& c : anel) c[0] = c[1] = 0.25f;
    plano->MaiorGauss = plano->MenorGauss = plano->MaiorMed = plano->MenorMed = 0.25f;
    for (char modo : {'g', 'm'}) {
        for (const auto& prim : desenha(*plano, modo)) {
            for (const auto& v : prim.vertices) {
                ASSERT_EQ(v.cor[0], 0.0f);
                ASSERT_EQ(v.cor[1], 1.0f);
                ASSERT_EQ(v.cor[2], 0.0f);
            }
        }
    }
}

// Whatever the store, GL gets finite vertices and colours inside 0..1.
TEST_F(Quadro, EveryModeSendsFiniteVerticesAndColoursInRange)
{
    auto plano = std::make_unique<Superficie>(*s);
    for (auto& anel : plano->curvaturas)
        for (auto& c : anel) c[0] = c[1] = -3.0f;
    plano->MaiorGauss = plano->MenorGauss = plano->MaiorMed = plano->MenorMed = -3.0f;
    auto paraboloide = std::make_unique<Superficie>();
    const float P[4][3] = {{0, 0, 0}, {1, 0, 0}, {2, 1, 0}, {3, 3, 0}};
    constroi_superficie(P, *paraboloide);
    for (const Superficie* sup : {s, static_cast<const Superficie*>(plano.get()), static_cast<const Superficie*>(paraboloide.get())}) {
        for (char modo : {'n', 'g', 'm'}) {
            limpa_gravacao();
            desenha_objeto(*sup, modo, 35, 28);
            for (const Chamada& c : gravacao()) {
                for (int i = 0; i < 3; ++i) {
                    if (c.tipo == Chamada::Vertex) {
                        ASSERT_TRUE(std::isfinite(c.v[i])) << modo;
                    }
                    if (c.tipo == Chamada::Color) {
                        ASSERT_TRUE(c.v[i] >= 0.0 && c.v[i] <= 1.0) << modo << " colour " << c.v[i];
                    }
                }
            }
        }
    }
}

TEST_F(Quadro, AnyOtherModeDrawsNothing)
{
    for (char modo : {'x', 'N', 'G', '\0'}) {
        limpa_gravacao();
        desenha_objeto(*s, modo, 1, 1);
        EXPECT_TRUE(gravacao().empty()) << int(modo);
    }
}

}  // namespace
