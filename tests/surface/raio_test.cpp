// Where a ray meets the surface, refined from a guess along the ray as far off as a coarse
// mesh's hit: the ray is aimed through a known point X(t, theta) of the surface, so the answer
// is that point and the ray's parameter there, whatever the profile (a cubic, rational chains
// open and closed, a formula), near a pole and across a closed chain's t = 0 = 1.
#include <gtest/gtest.h>

#include <cmath>
#include <cstddef>
#include <numbers>
#include <ostream>
#include <string>
#include <variant>

#include "surface/localiza.h"
#include "surface/ponto.h"
#include "surface/raio.h"
#include "surface/texto_perfil.h"

namespace {

struct CasoRaio {
    const char* nome;
    const char* perfil;
    double t, theta;
    double inclinacao;  // how far the ray leans from the normal, along the meridian, per unit
    double desvio;      // the guess's error in s (the ray's parameter, d of length 1)
};
void PrintTo(const CasoRaio& c, std::ostream* os) { *os << c.nome; }

const CasoRaio casos[] = {
    {"TheViewersCubic", "padrao", 0.4, 1.0, 0.3, 0.05},
    {"SphereHeadOn", "esfera:2", 0.5, 2.5, 0, -0.1},
    {"SphereNearAPole", "esfera:2", 0.01, 4.0, 0.5, 0.02},
    {"TorusInside", "toro:3,1", 0.5, 0.3, -0.4, 0.05},
    {"TorusAcrossItsWrap", "toro:3,1", 0.0005, 5.9, 0.2, -0.03},
    {"Catenoid", "catenoide:1,1", 0.7, 1.5, 0.6, 0.05},
    {"RedBloodCellDimple", "hemacia:3.9", 0.3, 0.2, 0.2, 0.02},
};

class EncontroDoRaio : public testing::TestWithParam<CasoRaio> {};

TEST_P(EncontroDoRaio, MeetsTheSurfaceAtThePointItWasAimedThrough)
{
    const auto& c = GetParam();
    const auto lido = le_perfil(c.perfil);
    ASSERT_TRUE(std::holds_alternative<Perfil>(lido)) << std::get<std::string>(lido);
    const Perfil& p = std::get<Perfil>(lido);
    const Ponto X = analisa_ponto(p, c.t, c.theta);
    Vetor d;
    double norma = 0;
    for (std::size_t i = 0; i < 3; ++i) {
        d[i] = -X.normal[i] + c.inclinacao * X.tangente1[i];
        norma += d[i] * d[i];
    }
    for (double& x : d) x /= std::sqrt(norma);
    const double s0 = 0.5;  // X is o + s0 d
    const Vetor o{X.position[0] - s0 * d[0], X.position[1] - s0 * d[1], X.position[2] - s0 * d[2]};
    const Encontro e = encontro_do_raio(Localizador(p), o, d, s0 + c.desvio);
    const Ponto Y = analisa_ponto(p, e.onde.t, e.onde.theta);
    for (std::size_t i = 0; i < 3; ++i) EXPECT_NEAR(Y.position[i], X.position[i], 1e-12) << i;
    EXPECT_NEAR(e.s, s0, 1e-12);
    EXPECT_LE(std::abs(e.onde.distancia), 1e-13);
    // the same parallel and meridian (a closed chain's t = 1 is its t = 0)
    EXPECT_NEAR(std::remainder(e.onde.t - c.t, p.fechado() ? 1.0 : 4.0), 0, 1e-10);
    EXPECT_NEAR(std::remainder(e.onde.theta - c.theta, 2 * std::numbers::pi), 0, 1e-10);
}

INSTANTIATE_TEST_SUITE_P(Casos, EncontroDoRaio, testing::ValuesIn(casos),
                         [](const testing::TestParamInfo<CasoRaio>& i) { return std::string(i.param.nome); });

}  // namespace
