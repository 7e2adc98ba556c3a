// Plane sections through a point: Euler's k(phi) and Meusnier's k(phi) / cos(alpha) against
// the closed-form principal curvatures of spheres, tori, a cylinder and a catenoid, and the
// curvature of the curve traced on the surface against both; the curve on the surface and in
// its plane; Meusnier's circle on the sphere (a small circle of radius R cos alpha).
#include <gtest/gtest.h>

#include <cmath>
#include <numbers>
#include <string>
#include <variant>

#include "surface/linhas_curvatura.h"
#include "surface/secao_normal.h"
#include "surface/texto_perfil.h"

namespace {

constexpr double GRAU = std::numbers::pi / 180;

Perfil perfil(const char* texto)
{
    auto r = le_perfil(texto);
    if (auto* e = std::get_if<std::string>(&r)) ADD_FAILURE() << *e;
    return std::get<Perfil>(r);
}

double ponto(const Vetor& a, const Vetor& b) { return a[0] * b[0] + a[1] * b[1] + a[2] * b[2]; }
Vetor menos(const Vetor& a, const Vetor& b) { return {a[0] - b[0], a[1] - b[1], a[2] - b[2]}; }
double norma(const Vetor& a) { return std::sqrt(ponto(a, a)); }

// A point with its closed-form curvatures along the meridian and the parallel (against the
// outward normal of these profiles).
struct CasoPonto {
    const char* nome;
    const char* perfil;
    double t, theta;
    double km, kp;
    bool umbilico;
};
void PrintTo(const CasoPonto& c, std::ostream* os) { *os << c.nome; }

const CasoPonto casos[] = {
    // K > 0 everywhere, every point umbilic: k = -1/R, the pole too
    {"SphereUmbilic", "esfera:2", 0.3, 0.4, -0.5, -0.5, true},
    {"SpherePole", "esfera:2", 0.0, 1.1, -0.5, -0.5, true},
    // torus R = 3, r = 1: km = -1/r, kp = -cos v / (R + r cos v), v from the outer equator
    {"TorusOuterEquatorPositiveK", "toro:3,1", 0.0, 0.2, -1.0, -0.25, false},
    {"TorusInnerEquatorNegativeK", "toro:3,1", 0.5, 2.0, -1.0, 0.5, false},
    {"TorusTopZeroK", "toro:3,1", 0.25, -0.7, -1.0, 0.0, false},
    // a rising cylinder of radius 2: km = 0, kp = -1/2
    {"CylinderZeroK", "2,0 2,1 2,2 2,3", 0.4, 0.9, 0.0, -0.5, false},
    // the catenoid's waist, c = 1: km = 1, kp = -1 (a minimal surface, K = -1)
    {"CatenoidWaistNegativeK", "catenoide:1,1", 0.5, 0.0, 1.0, -1.0, false},
};

class Section : public testing::TestWithParam<CasoPonto> {};

TEST_P(Section, EulerMeusnierAndTheTracedCurvatureAgree)
{
    const CasoPonto& c = GetParam();
    const Perfil p = perfil(c.perfil);
    const double L = p.extensao();
    const double k1 = std::max(c.km, c.kp), k2 = std::min(c.km, c.kp);
    for (const double phi_g : {0.0, 30.0, 45.0, 90.0, 125.0})
        for (const double alfa_g : {0.0, 40.0, -70.0}) {
            SCOPED_TRACE("phi " + std::to_string(phi_g) + " alpha " + std::to_string(alfa_g));
            const double phi = phi_g * GRAU, alfa = alfa_g * GRAU;
            const SecaoPlana s = secao_plana(p, c.t, c.theta, phi, alfa);
            const double euler = k1 * std::cos(phi) * std::cos(phi) + k2 * std::sin(phi) * std::sin(phi);
            const double escala = std::max(std::abs(k1), std::abs(k2));
            EXPECT_NEAR(s.k_euler, euler, 1e-12 * escala);
            EXPECT_NEAR(s.k_secao, euler / std::cos(alfa), 1e-12 * escala / std::cos(alfa));
            // the curve's own curvature, from its traced points alone
            EXPECT_NEAR(s.k_tracada, euler / std::cos(alfa), 1e-7 * escala / std::cos(alfa));
            // the osculating circle: Meusnier's radius, and its centre the normal section's
            // centre p + n / k projected on the plane
            if (std::abs(euler) > 1e-9 * escala) {
                EXPECT_NEAR(s.raio, std::cos(alfa) / std::abs(euler), 1e-9 * s.raio);
                const double n = 1 / euler;
                Vetor centro_normal;
                for (int i = 0; i < 3; ++i) centro_normal[std::size_t(i)] = s.ponto.position[std::size_t(i)] + n * s.ponto.normal[std::size_t(i)];
                const double fora = ponto(menos(centro_normal, s.ponto.position), s.normal_plano);
                for (int i = 0; i < 3; ++i)
                    EXPECT_NEAR(s.centro[std::size_t(i)], centro_normal[std::size_t(i)] - fora * s.normal_plano[std::size_t(i)], 1e-9 * s.raio);
            }
            // the plane holds the direction and, untilted, the normal
            EXPECT_NEAR(ponto(s.direcao, s.normal_plano), 0, 1e-15);
            EXPECT_NEAR(ponto(s.ponto.normal, s.normal_plano), std::sin(alfa), 1e-12);
            // every vertex on the surface and in the plane, the point among them
            ASSERT_GE(s.curva.size(), 30u);
            double t = c.t, perto = 1e300;
            for (const Vetor& v : s.curva) {
                const PePerpendicular pe = pe_na_superficie(p, v, t);
                t = pe.t;
                EXPECT_NEAR(pe.distancia, 0, 1e-9 * L);
                EXPECT_NEAR(ponto(menos(v, s.ponto.position), s.normal_plano), 0, 1e-9 * L);
                perto = std::min(perto, norma(menos(v, s.ponto.position)));
            }
            EXPECT_EQ(perto, 0);
        }
}

INSTANTIATE_TEST_SUITE_P(Points, Section, testing::ValuesIn(casos),
                         [](const testing::TestParamInfo<CasoPonto>& i) { return std::string(i.param.nome); });

// On a sphere of radius R every plane section is a circle; tilted by alpha from the normal it
// is the small circle of radius R cos alpha, closed, whose every vertex is that far from the
// centre Meusnier's theorem gives.
TEST(SectionSphere, MeusniersCircleIsTheSmallCircle)
{
    const double R = 2;
    const Perfil p = perfil("esfera:2");
    for (const double alfa_g : {0.0, 30.0, 60.0, -80.0}) {
        SCOPED_TRACE(alfa_g);
        const double alfa = alfa_g * GRAU;
        const SecaoPlana s = secao_plana(p, 0.35, 0.5, 20 * GRAU, alfa);
        EXPECT_TRUE(s.fechada);
        EXPECT_NEAR(s.raio, R * std::cos(alfa), 1e-12);
        double comprimento = 0;
        for (std::size_t i = 0; i < s.curva.size(); ++i) {
            EXPECT_NEAR(norma(menos(s.curva[i], s.centro)), R * std::cos(alfa), 1e-9);
            if (i) comprimento += norma(menos(s.curva[i], s.curva[i - 1]));
        }
        EXPECT_EQ(norma(menos(s.curva.front(), s.curva.back())), 0);
        EXPECT_NEAR(comprimento, 2 * std::numbers::pi * R * std::cos(alfa), 1e-3 * R);
    }
}

// Where the curve ends: the torus's outer equator is closed (the section along the parallel
// there); on the cylinder of radius 2, height 3, a section at phi from the axis is an ellipse
// spanning 4 cot(phi) along it: closed at 60 degrees (2.31), cut by both rims at 20 (11).
TEST(SectionEnds, ClosedOnTheTorusOpenAtTheCylindersRims)
{
    const Perfil toro = perfil("toro:3,1");
    // the outer equator: the parallel's k = -1/4 is the larger, so d1 is along it
    const Ponto q = analisa_ponto(toro, 0, 0);
    const double phi_paralelo = q.k1 == q.kp ? 0 : std::numbers::pi / 2;
    const SecaoPlana equador = secao_plana(toro, 0, 0, phi_paralelo);
    EXPECT_TRUE(equador.fechada);
    for (const Vetor& v : equador.curva) EXPECT_NEAR(std::hypot(v[0], v[2]), 4, 1e-9);
    const Perfil cilindro = perfil("2,0 2,1 2,2 2,3");
    const SecaoPlana inteira = secao_plana(cilindro, 0.5, 0, 60 * GRAU);
    EXPECT_TRUE(inteira.fechada);
    double baixo = 3, alto = 0;
    for (const Vetor& v : inteira.curva) baixo = std::min(baixo, v[1]), alto = std::max(alto, v[1]);
    EXPECT_NEAR(alto - baixo, 4 / std::tan(60 * GRAU), 1e-4);
    const SecaoPlana s = secao_plana(cilindro, 0.5, 0, 20 * GRAU);
    EXPECT_FALSE(s.fechada);
    // an ellipse arc from rim to rim: its ends within a step of y = 0 and y = 3
    EXPECT_NEAR(std::min(s.curva.front()[1], s.curva.back()[1]), 0, 0.02);
    EXPECT_NEAR(std::max(s.curva.front()[1], s.curva.back()[1]), 3, 0.02);
}

// The meridian and the parallel through a point are its lines of curvature: they pass
// through it along tangente1 and tangente2.
TEST(LinesOfCurvature, MeridianAndParallelThroughThePoint)
{
    for (const char* texto : {"toro:3,1", "esfera:2", "catenoide:1,1"}) {
        SCOPED_TRACE(texto);
        const Perfil p = perfil(texto);
        const double t = 0.375, theta = std::numbers::pi / 4;  // a vertex of both lines
        const Ponto q = analisa_ponto(p, t, theta);
        for (const auto& [linha, tangente] : {std::pair{meridiano(p, theta, 96), q.tangente1}, std::pair{paralelo(p, t, 192), q.tangente2}}) {
            std::size_t mais_perto = 0;
            for (std::size_t i = 0; i < linha.size(); ++i)
                if (norma(menos(linha[i], q.position)) < norma(menos(linha[mais_perto], q.position))) mais_perto = i;
            ASSERT_LT(norma(menos(linha[mais_perto], q.position)), 1e-12);
            const std::size_t j = mais_perto + 1 < linha.size() ? mais_perto + 1 : mais_perto - 1;
            const Vetor d = menos(linha[j], linha[mais_perto]);
            EXPECT_NEAR(std::abs(ponto(d, tangente)) / norma(d), 1, 1e-3);
        }
        if (p.fechado()) {
            const auto m = meridiano(p, theta, 96);
            EXPECT_LT(norma(menos(m.front(), m.back())), 1e-12);
        }
    }
}

}  // namespace
