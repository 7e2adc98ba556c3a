// The surface model against closed forms evaluated independently in long double.
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <memory>
#include <string>
#include <utility>

#include "comum/referencia.h"
#include "comum/superficie_fechada.h"
#include "surface/superficie.h"

namespace {

using Verdade = std::function<std::pair<long double, long double>(const Ref&)>;  // (K, H)

struct Caso {
    std::string nome;
    float P[4][3];
    Verdade verdade;
};

void PrintTo(const Caso& c, std::ostream* os) { *os << c.nome; }

std::pair<long double, long double> forma_geral(const Ref& r) { return {gauss_fechada(r), media_fechada(r)}; }

const Caso casos[] = {
    // The viewer's own profile, against the general formulas for a surface of revolution.
    {"perfil_fixo", {{0, 0, 0}, {6, 0, 0}, {-1, 4, 0}, {3, 4, 0}}, forma_geral},
    // Cylinder of radius 2: K = 0, H = -1/(2R) (normal away from the axis).
    {"cilindro", {{2, 0, 0}, {2, 1, 0}, {2, 2, 0}, {2, 3, 0}},
     [](const Ref& r) { return std::pair{0.0L, -1.0L / (2.0L * r.x)}; }},
    // Truncated cone x = 1 + 3t, y = 3t: K = 0, H = -h / (2 r l), h / l = 1/sqrt(2).
    {"cone", {{1, 0, 0}, {2, 1, 0}, {3, 2, 0}, {4, 3, 0}},
     [](const Ref& r) { return std::pair{0.0L, -1.0L / (2.0L * std::sqrt(2.0L) * r.x)}; }},
    // Paraboloid y = a x^2, a = 1/3, exact as a cubic Bezier; pole at the origin.
    {"paraboloide", {{0, 0, 0}, {1, 0, 0}, {2, 1, 0}, {3, 3, 0}},
     [](const Ref& r) {
         const long double a = 1.0L / 3.0L, q = 1.0L + 4.0L * a * a * r.x * r.x;
         return std::pair{4.0L * a * a / (q * q), -2.0L * a * (1.0L + 2.0L * a * a * r.x * r.x) / std::pow(q, 1.5L)};
     }},
};

long double parametro(int k) { return static_cast<long double>(k) / aSteps; }

class Perfis : public testing::TestWithParam<Caso> {
protected:
    void SetUp() override
    {
        constroi_superficie(GetParam().P, *s);
        preenche_fechada(GetParam().P, *verdade);
    }
    std::unique_ptr<Superficie> s = std::make_unique<Superficie>();
    std::unique_ptr<Superficie> verdade = std::make_unique<Superficie>();  // from the closed forms
};

// Float storage with a few roundings on the way: a few parts in 10^7 of the scale.
void espera_perto(long double obtido, long double esperado, long double escala, const char* o_que, int j, int k)
{
    EXPECT_NEAR(static_cast<double>(obtido), static_cast<double>(esperado), static_cast<double>(2e-6L * escala))
        << o_que << " at [" << j << "][" << k << "]";
}

TEST_P(Perfis, CurvaturesMatchTheClosedFormAtEveryVertex)
{
    for (int j = 0; j < ANEIS; ++j) {
        for (int k = 0; k < aSteps; ++k) {
            const auto [K, H] = GetParam().verdade(referencia(GetParam().P, parametro(k)));
            espera_perto(s->curvaturas[j][k][0], K, 1.0L + std::fabs(K), "Gaussian", j, k);
            espera_perto(s->curvaturas[j][k][1], H, 1.0L + std::fabs(H), "mean", j, k);
        }
    }
}

TEST_P(Perfis, VerticesAndFramesMatchTheTurnedProfile)
{
    const struct {
        const char* nome;
        float (Superficie::*campo)[ANEIS][aSteps][3];
        bool posicao;
    } campos[] = {
        {"vertex", &Superficie::pts_super, true},
        {"tangente1", &Superficie::tangente1, false},
        {"tangente2", &Superficie::tangente2, false},
        {"normal", &Superficie::normais, false},  // away from the axis
    };
    for (const auto& c : campos) {
        for (int j = 0; j < ANEIS; ++j) {
            for (int k = 0; k < aSteps; ++k) {
                const float* esperado = ((*verdade).*c.campo)[j][k];
                const float* obtido = ((*s).*c.campo)[j][k];
                const long double escala = c.posicao ? 1.0L + std::fabs(verdade->pts_super[0][k][0]) + std::fabs(verdade->pts_super[0][k][1]) : 1.0L;
                for (int i = 0; i < 3; ++i) espera_perto(obtido[i], esperado[i], escala, c.nome, j, k);
            }
        }
    }
}

long double ponto(const float a[3], const float b[3])
{
    return static_cast<long double>(a[0]) * b[0] + static_cast<long double>(a[1]) * b[1] + static_cast<long double>(a[2]) * b[2];
}

TEST_P(Perfis, FramesAreOrthonormalAndRightHanded)
{
    for (int j = 0; j < ANEIS; ++j) {
        for (int k = 0; k < aSteps; ++k) {
            const float* t1 = s->tangente1[j][k];
            const float* t2 = s->tangente2[j][k];
            const float* n = s->normais[j][k];
            for (const float* v : {t1, t2, n}) espera_perto(ponto(v, v), 1.0L, 1.0L, "unit length", j, k);
            espera_perto(ponto(t1, t2), 0.0L, 1.0L, "t1.t2", j, k);
            espera_perto(ponto(t1, n), 0.0L, 1.0L, "t1.n", j, k);
            espera_perto(ponto(t2, n), 0.0L, 1.0L, "t2.n", j, k);
            const long double det = t1[0] * (static_cast<long double>(t2[1]) * n[2] - static_cast<long double>(t2[2]) * n[1]) -
                                    t1[1] * (static_cast<long double>(t2[0]) * n[2] - static_cast<long double>(t2[2]) * n[0]) +
                                    t1[2] * (static_cast<long double>(t2[0]) * n[1] - static_cast<long double>(t2[1]) * n[0]);
            espera_perto(det, 1.0L, 1.0L, "det(t1, t2, n)", j, k);
        }
    }
}

TEST_P(Perfis, EveryRingIsRingZeroTurned)
{
    for (int j = 1; j < ANEIS; ++j) {
        for (int k = 0; k < aSteps; ++k) {
            EXPECT_EQ(s->pts_super[j][k][1], s->pts_super[0][k][1]) << "[" << j << "][" << k << "]";
            EXPECT_FLOAT_EQ(std::hypot(s->pts_super[j][k][0], s->pts_super[j][k][2]), s->pts_super[0][k][0]);
            for (int c = 0; c < 2; ++c) {
                const float r0 = s->curvaturas[0][k][c];
                EXPECT_NEAR(s->curvaturas[j][k][c], r0, 1e-6 * (1.0 + std::fabs(r0))) << "[" << j << "][" << k << "]";
            }
        }
    }
}

TEST_P(Perfis, StoreHoldsOnlyFiniteValues)
{
    for (int j = 0; j < ANEIS; ++j) {
        for (int k = 0; k < aSteps; ++k) {
            for (const float* v : {s->pts_super[j][k], s->tangente1[j][k], s->tangente2[j][k], s->normais[j][k]})
                for (int i = 0; i < 3; ++i) ASSERT_TRUE(std::isfinite(v[i])) << "[" << j << "][" << k << "]";
            for (int c = 0; c < 2; ++c) ASSERT_TRUE(std::isfinite(s->curvaturas[j][k][c])) << "[" << j << "][" << k << "]";
        }
    }
    for (float e : {s->MaiorGauss, s->MenorGauss, s->MaiorMed, s->MenorMed}) EXPECT_TRUE(std::isfinite(e));
}

// The extremes are the data's own range: the paraboloid's K is positive and its H negative
// everywhere, so neither range reaches 0.
TEST_P(Perfis, ExtremesAreTheTrueRangeOfTheData)
{
    float g[2] = {s->curvaturas[0][0][0], s->curvaturas[0][0][0]};
    float m[2] = {s->curvaturas[0][0][1], s->curvaturas[0][0][1]};
    for (int j = 0; j < ANEIS; ++j) {
        for (int k = 0; k < aSteps; ++k) {
            g[0] = std::min(g[0], s->curvaturas[j][k][0]);
            g[1] = std::max(g[1], s->curvaturas[j][k][0]);
            m[0] = std::min(m[0], s->curvaturas[j][k][1]);
            m[1] = std::max(m[1], s->curvaturas[j][k][1]);
        }
    }
    EXPECT_EQ(s->MenorGauss, g[0]);
    EXPECT_EQ(s->MaiorGauss, g[1]);
    EXPECT_EQ(s->MenorMed, m[0]);
    EXPECT_EQ(s->MaiorMed, m[1]);
}

INSTANTIATE_TEST_SUITE_P(Surface, Perfis, testing::ValuesIn(casos),
                         [](const testing::TestParamInfo<Caso>& caso) { return caso.param.nome; });

class PerfilFixo : public testing::Test {
protected:
    void SetUp() override { constroi_superficie(ctrlpoints, *s); }
    std::unique_ptr<Superficie> s = std::make_unique<Superficie>();
};

TEST_F(PerfilFixo, KnownVerticesSitWhereTheProfileAndFullPiPutThem)
{
    const struct {
        int j, k;
        float x, y, z;
    } vertices[] = {
        {0, 0, 0, 0, 0},            // bottom pole
        {0, 3, 1.434f, 0.112f, 0},  // t = 0.1
        {0, 15, 2.25f, 2.0f, 0},    // t = 0.5
        {0, 29, 2.635778f, 3.986963f, 0},  // top rim, t = 29/30: the end point is not a vertex
        {9, 15, 0, 2.0f, 2.25f},    // a quarter turn: exactly 90 degrees
        {18, 15, -2.25f, 2.0f, 0},  // half a turn
        {27, 15, 0, 2.0f, -2.25f},
    };
    for (const auto& v : vertices) {
        const float* p = s->pts_super[v.j][v.k];
        EXPECT_NEAR(p[0], v.x, 1e-6) << "[" << v.j << "][" << v.k << "]";
        EXPECT_NEAR(p[1], v.y, 1e-6) << "[" << v.j << "][" << v.k << "]";
        EXPECT_NEAR(p[2], v.z, 1e-6) << "[" << v.j << "][" << v.k << "]";
    }
    for (int j = 0; j < ANEIS; ++j)
        for (int c = 0; c < 3; ++c) EXPECT_EQ(s->pts_super[j][0][c], 0.0f) << "ring " << j << " meets the pole";
}

// The last ring sits 10 degrees short of the first, so the closing segments are as long
// as every other parallel.
TEST_F(PerfilFixo, ClosingGapEqualsTheRingSpacing)
{
    const float* a = s->pts_super[ANEIS - 1][15];
    const float* b = s->pts_super[0][15];
    const float* c = s->pts_super[1][15];
    EXPECT_NEAR(std::hypot(a[0] - b[0], a[2] - b[2]), std::hypot(c[0] - b[0], c[2] - b[2]), 1e-6);
}

TEST_F(PerfilFixo, PoleHasTheUmbilicLimit)
{
    for (int j = 0; j < ANEIS; ++j) {
        EXPECT_NEAR(s->normais[j][0][1], -1.0f, 1e-7) << "ring " << j;
        EXPECT_NEAR(s->curvaturas[j][0][1], -24.0 / 324.0, 1e-7);  // y''(0) / x'(0)^2
        EXPECT_NEAR(s->curvaturas[j][0][0], (24.0 / 324.0) * (24.0 / 324.0), 1e-8);
    }
}

}  // namespace
