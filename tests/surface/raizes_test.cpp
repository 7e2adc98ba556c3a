// Where a quantity takes a value: the root finder on functions with known roots, then the
// parallels of K = 0 against the closed form (the roots of two quadratics of the Bezier) and
// those of H = 0 and of other levels against a bisection of the test's own closed form.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <numbers>
#include <string>
#include <tuple>
#include <vector>

#include "comum/referencia.h"
#include "surface/perfil.h"
#include "surface/dominio.h"
#include "surface/raizes.h"
#include "surface/texto_perfil.h"

namespace {

struct CasoFuncao {
    const char* nome;
    double (*f)(double);
    std::vector<double> esperadas;
};
void PrintTo(const CasoFuncao& c, std::ostream* os) { *os << c.nome; }

const CasoFuncao casos_funcao[] = {
    {"TwoSimpleRoots", [](double t) { return (t - 0.3) * (t - 0.7); }, {0.3, 0.7}},
    {"AThird", [](double t) { return t - 1.0 / 3.0; }, {1.0 / 3.0}},
    {"OnAGridPoint", [](double t) { return t - 0.5; }, {0.5}},
    {"AtBothEnds", [](double t) { return t * (1 - t); }, {0.0, 1.0}},
    {"Steep", [](double t) { return std::atan(1e6 * (t - 0.123456789)); }, {0.123456789}},
    {"ManyRoots", [](double t) { return std::sin(40 * t); },
     {0, std::numbers::pi / 40, 2 * std::numbers::pi / 40, 3 * std::numbers::pi / 40, 4 * std::numbers::pi / 40,
      5 * std::numbers::pi / 40, 6 * std::numbers::pi / 40, 7 * std::numbers::pi / 40, 8 * std::numbers::pi / 40,
      9 * std::numbers::pi / 40, 10 * std::numbers::pi / 40, 11 * std::numbers::pi / 40, 12 * std::numbers::pi / 40}},
    {"None", [](double t) { return t * t + 1; }, {}},
    {"ATouchIsNotACrossing", [](double t) { return (t - 0.25) * (t - 0.25) + 1e-3; }, {}},
    {"AJump", [](double t) { return t < 0.6 ? -1.0 : 1.0; }, {0.6}},  // no interpolation helps: the tolerance alone decides
};

class Raizes : public testing::TestWithParam<CasoFuncao> {};

TEST_P(Raizes, FindsEverySignChangeTo1e12)
{
    const auto& c = GetParam();
    const auto r = raizes(c.f);
    ASSERT_EQ(r.size(), c.esperadas.size());
    for (std::size_t i = 0; i < r.size(); ++i) EXPECT_NEAR(r[i], c.esperadas[i], 1e-12) << i;
}

INSTANTIATE_TEST_SUITE_P(Funcoes, Raizes, testing::ValuesIn(casos_funcao),
                         [](const testing::TestParamInfo<CasoFuncao>& i) { return std::string(i.param.nome); });

// Roots in [0, 1] of the quadratic through (0, f0), (1/2, fm), (1, f1).
std::vector<long double> raizes_quadratica(long double f0, long double fm, long double f1)
{
    const long double a = 2 * f1 - 4 * fm + 2 * f0, b = 4 * fm - f1 - 3 * f0, c = f0;
    std::vector<long double> r;
    if (std::abs(a) < 1e-15L) {
        if (b != 0) r.push_back(-c / b);
    } else if (const long double d = b * b - 4 * a * c; d >= 0) {
        r.push_back((-b - std::sqrt(d)) / (2 * a));
        r.push_back((-b + std::sqrt(d)) / (2 * a));
    }
    std::erase_if(r, [](long double t) { return t < 0 || t > 1; });
    return r;
}

struct CasoPerfil {
    const char* nome;
    float P[4][3];
};
void PrintTo(const CasoPerfil& c, std::ostream* os) { *os << c.nome; }

const CasoPerfil perfis[] = {
    {"Viewer", {{0, 0, 0}, {6, 0, 0}, {-1, 4, 0}, {3, 4, 0}}},
    {"SShaped", {{1, 0, 0}, {3, 1, 0}, {-0.5f, 2, 0}, {2, 3, 0}}},
    {"Waist", {{2, 0, 0}, {0.5f, 1, 0}, {0.5f, 2, 0}, {2, 3, 0}}},
    {"Bowl", {{0, 0, 0}, {2, 0, 0}, {3, 1, 0}, {3, 3, 0}}},
};

class ZerosDoPerfil : public testing::TestWithParam<CasoPerfil> {};

// K = y' (x' y'' - x'' y') / (x |c'|^4) off the axis: zero where y' = 0 or the meridian has an
// inflection, both quadratics in t of the Bezier.
TEST_P(ZerosDoPerfil, GaussianZerosAreTheRootsOfTwoQuadratics)
{
    const auto& P = GetParam().P;
    const auto em = [&](long double t, int qual) {
        const Ref r = referencia(P, t);
        return qual == 0 ? r.dy : r.dx * r.ddy - r.ddx * r.dy;
    };
    std::vector<long double> esperadas;
    for (int qual = 0; qual < 2; ++qual)
        for (long double t : raizes_quadratica(em(0, qual), em(0.5L, qual), em(1, qual)))
            if (referencia(P, t).x != 0) esperadas.push_back(t);
    std::sort(esperadas.begin(), esperadas.end());
    const Nivel n = parallelos_no_nivel(perfil_de(P), Quantidade::K, 0);
    EXPECT_FALSE(n.constante);
    ASSERT_EQ(n.t.size(), esperadas.size());
    for (std::size_t i = 0; i < esperadas.size(); ++i) EXPECT_NEAR(n.t[i], double(esperadas[i]), 1e-12) << i;
}

// Other levels and H = 0: each root brackets a sign change of the test's closed form within
// 1e-12, and there are as many inside (0, 1) as the closed form's sign changes on a grid
// finer than the search's.
TEST_P(ZerosDoPerfil, LevelsOfHAndKBracketTheClosedFormsSignChanges)
{
    const auto& P = GetParam().P;
    for (const auto& caso : {std::pair{Quantidade::H, &media_fechada}, std::pair{Quantidade::K, &gauss_fechada}}) {
        const Quantidade q = caso.first;
        const auto fechada = caso.second;
        const long double menor = fechada(referencia(P, 0.2L)), maior = fechada(referencia(P, 0.8L));
        for (const long double nivel : {0.0L, menor, (menor + maior) / 2}) {
            const auto g = [&, f = fechada](long double t) { return f(referencia(P, t)) - nivel; };  // clang 14 captures no structured binding
            const Nivel n = parallelos_no_nivel(perfil_de(P), q, double(nivel));
            for (double t : n.t) {
                if (t == 0 || t == 1) continue;
                const long double a = std::max(0.0L, t - 1e-12L), b = std::min(1.0L, t + 1e-12L);
                EXPECT_TRUE(g(a) * g(b) <= 0) << "level " << double(nivel) << " at t = " << t;
            }
            int trocas = 0;
            for (int i = 1; i <= 8192; ++i)
                if ((g((i - 1) / 8192.0L) > 0) != (g(i / 8192.0L) > 0)) ++trocas;
            const auto interiores = std::count_if(n.t.begin(), n.t.end(), [](double t) { return t > 0 && t < 1; });
            EXPECT_EQ(static_cast<int>(interiores), trocas) << "level " << double(nivel);
        }
    }
}

INSTANTIATE_TEST_SUITE_P(Perfis, ZerosDoPerfil, testing::ValuesIn(perfis),
                         [](const testing::TestParamInfo<CasoPerfil>& i) { return std::string(i.param.nome); });

// The extremes of K and H over the surface against the closed forms' own: the best of a
// scan of 20000 parallels, refined by golden section in long double. A grid of 1024 pieces
// misses them by some 1e-7 of their size.
TEST_P(ZerosDoPerfil, ExtremesOfHAndKAreTheClosedFormsToRounding)
{
    const auto& P = GetParam().P;
    for (const auto& caso : {std::pair{Quantidade::H, &media_fechada}, std::pair{Quantidade::K, &gauss_fechada}}) {
        const auto fechada = caso.second;
        const Extremos e = extremos(perfil_de(P), caso.first);
        for (const int sinal : {-1, 1}) {  // -1: the smallest, as the largest of -f
            const auto g = [&, f = fechada](long double t) { return sinal * f(referencia(P, t)); };
            const int n = 20000;
            int melhor = 0;
            for (int i = 1; i <= n; ++i)
                if (g(i / static_cast<long double>(n)) > g(melhor / static_cast<long double>(n))) melhor = i;
            long double a = std::max(0, melhor - 1) / static_cast<long double>(n), b = std::min(n, melhor + 1) / static_cast<long double>(n);
            const long double r = (std::sqrt(5.0L) - 1) / 2;
            for (int i = 0; i < 200; ++i) {
                const long double c = b - r * (b - a), d = a + r * (b - a);
                if (g(c) > g(d))
                    b = d;
                else
                    a = c;
            }
            const long double esperado = sinal * g((a + b) / 2);
            const double obtido = sinal < 0 ? e.valores.menor : e.valores.maior;
            EXPECT_NEAR(obtido, double(esperado), 1e-12 * std::max(1.0L, std::abs(esperado)))
                << (caso.first == Quantidade::H ? "H" : "K") << (sinal < 0 ? " smallest" : " largest");
        }
    }
}

struct CasoConstante {
    const char* nome;
    float P[4][3];
    Quantidade q;
    double nivel;
    bool constante;
};
void PrintTo(const CasoConstante& c, std::ostream* os) { *os << c.nome; }

const CasoConstante constantes[] = {
    {"CylinderK", {{2, 0, 0}, {2, 1, 0}, {2, 2, 0}, {2, 3, 0}}, Quantidade::K, 0, true},
    {"CylinderHAtItsValue", {{2, 0, 0}, {2, 1, 0}, {2, 2, 0}, {2, 3, 0}}, Quantidade::H, -0.25, true},
    {"CylinderHAtZero", {{2, 0, 0}, {2, 1, 0}, {2, 2, 0}, {2, 3, 0}}, Quantidade::H, 0, false},
    {"ConeKUnevenPoints", {{1, 0, 0}, {1.25f, 0.25f, 0}, {3.5f, 2.5f, 0}, {4, 3, 0}}, Quantidade::K, 0, true},
    {"ConeK1", {{1, 0, 0}, {2, 1, 0}, {3, 2, 0}, {4, 3, 0}}, Quantidade::k1, 0, true},
    // K is zero up to rounding (some 1e-17), far below its size but not below 1e-12 of its own
    // largest magnitude: only the profile's scale says it is constant.
    {"ConeKZeroUpToRounding", {{1, 0, 0}, {1.25f, 0.75f, 0}, {1.75f, 2.25f, 0}, {2, 3, 0}}, Quantidade::K, 0, true},
    {"TinyCylinderK", {{1e-3f, 0, 0}, {1e-3f, 1e-3f, 0}, {1e-3f, 2e-3f, 0}, {1e-3f, 3e-3f, 0}}, Quantidade::K, 0, true},
};

class Constante : public testing::TestWithParam<CasoConstante> {};

TEST_P(Constante, IsSaidInsteadOfRoots)
{
    const auto& c = GetParam();
    const Nivel n = parallelos_no_nivel(perfil_de(c.P), c.q, c.nivel);
    EXPECT_EQ(n.constante, c.constante);
    EXPECT_TRUE(n.t.empty());
}

INSTANTIATE_TEST_SUITE_P(Casos, Constante, testing::ValuesIn(constantes),
                         [](const testing::TestParamInfo<CasoConstante>& i) { return std::string(i.param.nome); });

// Chains, searched a segment at a time: a quantity that jumps across the level at a joint has
// no root there (it is named as a jump instead), a true zero at a joint is one root at exactly
// the joint, and a segment at the level throughout is named, not sampled. The expected roots
// are the closed forms': on the torus K = cos v / (r (R + r cos v)) is 0 on its top and bottom
// circles, the joints t = 1/4 and 3/4; on two quarter circles bent opposite ways (an S) K
// changes sign with the meridian's curvature at the joint, and is 0 only where the tangent is
// level, the two ends.
struct CasoCadeia {
    const char* nome;
    const char* texto;
    Quantidade q;
    double nivel;
    std::vector<double> t, saltos;
    std::vector<int> trechos;
    bool constante;
};
void PrintTo(const CasoCadeia& c, std::ostream* os) { *os << c.nome; }

const CasoCadeia cadeias[] = {
    {"TorusKAtItsTopAndBottomJoints", "toro:3,1", Quantidade::K, 0, {0.25, 0.75}, {}, {}, false},
    {"TorusHIsNeverZero", "toro:3,1", Quantidade::H, 0, {}, {}, {}, false},
    {"SJumpsThroughZeroAtItsJoint", "3,0 2,0,0.70710678118654757 2,1; 2,1 2,2,0.70710678118654757 1,2", Quantidade::K, 0, {0, 1}, {0.5}, {},
     false},
    {"SplitSphereHAtItsValue", "esfera:1", Quantidade::H, -1, {}, {}, {}, true},
    {"CapsuleKIsZeroOnItsLine", "2,0 2,1; 2,1 2,3,0.70710678118654757 0,3", Quantidade::K, 0, {}, {}, {0}, false},
};

class NivelNaCadeia : public testing::TestWithParam<CasoCadeia> {};

TEST_P(NivelNaCadeia, RootsJumpsAndLevelSegments)
{
    const auto& c = GetParam();
    const auto lido = le_perfil(c.texto);
    ASSERT_TRUE(std::holds_alternative<Perfil>(lido)) << std::get<std::string>(lido);
    const Perfil& p = std::get<Perfil>(lido);
    ASSERT_FALSE(recusa_perfil(p).has_value()) << recusa_perfil(p)->texto;
    const Nivel n = parallelos_no_nivel(p, c.q, c.nivel);
    EXPECT_EQ(n.constante, c.constante);
    ASSERT_EQ(n.t.size(), c.t.size());
    for (std::size_t i = 0; i < c.t.size(); ++i) EXPECT_NEAR(n.t[i], c.t[i], 1e-12) << i;
    EXPECT_EQ(n.saltos, c.saltos);
    EXPECT_EQ(n.trechos, c.trechos);
}

INSTANTIATE_TEST_SUITE_P(Cadeias, NivelNaCadeia, testing::ValuesIn(cadeias),
                         [](const testing::TestParamInfo<CasoCadeia>& i) { return std::string(i.param.nome); });

// A chain's extremes include a joint's value from below: the S's K is -1/2 and +1/2 at its
// joint, one of them only as the limit of the segment ending there.
TEST(NivelNaCadeia, ExtremesTakeBothSidesOfAJoint)
{
    const Perfil p = std::get<Perfil>(le_perfil(cadeias[2].texto));
    const Extremos e = extremos(p, Quantidade::K);
    EXPECT_NEAR(e.valores.menor, -0.5, 1e-12);
    EXPECT_NEAR(e.valores.maior, 0.5, 1e-12);
}

// The same chains' zero lines of K where a joint's zero is exact: it is reported at exactly
// j / S, once, though the search of each side may reach it.
TEST(NivelNaCadeia, AZeroAtAJointIsTheJointOnce)
{
    const Perfil p = std::get<Perfil>(le_perfil("toro:3,1"));
    const Nivel n = parallelos_no_nivel(p, Quantidade::K, 0);
    EXPECT_EQ(n.t, (std::vector<double>{0.25, 0.75}));
}

}  // namespace

// Where the extremes are taken, against the closed forms, each place checked by its radius
// (independent of how the profile is parametrized) and, where the closed form gives it, its t:
// - catenoid c, h: K = -1/(c^2 cosh^4(u/c)), least at the waist (radius c), largest at both
//   rims (radius c cosh(h/c)); H = 0 throughout;
// - hyperboloid a, c, h: K = -c^2 / (a^2 sinh^2 u + c^2 cosh^2 u)^2, least at the waist
//   (radius a, K = -1/c^2), largest at both rims (radius a cosh h);
// - spheroid a, c (equator a, poles at distance c): K = c^2/a^4 at both poles, 1/c^2 on the
//   equator;
// - torus R, r: K = 1/(r (R + r)) on the outer equator, -1/(r (R - r)) on the inner, each one
//   place though the closed chain starts and ends there;
// - the S of two quarter circles: K's -1/2 and +1/2 are both taken at its joint, one only from
//   below;
// - the sphere's K and the pseudosphere's K: constant, no places.
struct CasoExtremo {
    const char* nome;
    const char* texto;
    Quantidade q;
    double menor, maior;
    std::vector<double> raios_menor, raios_maior;  // the radius at each place, ascending t
    std::vector<double> t_menor, t_maior;          // the places' t, where the closed form gives them
    bool constante;
};
void PrintTo(const CasoExtremo& c, std::ostream* os) { *os << c.nome; }

const double COSH_43 = std::cosh(4.0 / 3.0), COSH_05 = std::cosh(0.5);
const CasoExtremo casos_extremo[] = {
    {"CatenoidK", "catenoide:1.5,2", Quantidade::K, -1 / 2.25, -1 / (2.25 * std::pow(COSH_43, 4)), {1.5},
     {1.5 * COSH_43, 1.5 * COSH_43}, {0.5}, {0, 1}, false},
    {"CatenoidH", "catenoide:1.5,2", Quantidade::H, 0, 0, {}, {}, {}, {}, true},
    {"HyperboloidK", "hiperboloide:1,2,0.5", Quantidade::K, -0.25,
     -4 / std::pow(std::sinh(0.5) * std::sinh(0.5) + 4 * COSH_05 * COSH_05, 2), {1}, {COSH_05, COSH_05}, {0.5}, {0, 1}, false},
    {"SpheroidK", "elipsoide:2,1", Quantidade::K, 1.0 / 16, 1, {0, 0}, {2}, {0, 1}, {}, false},
    {"TorusK", "toro:3,1", Quantidade::K, -0.5, 0.25, {2}, {4}, {}, {}, false},
    {"SAtItsJoint", "3,0 2,0,0.70710678118654757 2,1; 2,1 2,2,0.70710678118654757 1,2", Quantidade::K, -0.5, 0.5, {2},
     {2}, {0.5}, {0.5}, false},
    {"SphereK", "esfera:2", Quantidade::K, 0.25, 0.25, {}, {}, {}, {}, true},
    {"PseudosphereK", "pseudoesfera:2,0.25,3", Quantidade::K, -0.25, -0.25, {}, {}, {}, {}, true},
};

class LugarDoExtremo : public testing::TestWithParam<CasoExtremo> {};

TEST_P(LugarDoExtremo, IsEveryParallelWhereTheClosedFormTakesIt)
{
    const auto& c = GetParam();
    const auto lido = le_perfil(c.texto);
    ASSERT_TRUE(std::holds_alternative<Perfil>(lido)) << std::get<std::string>(lido);
    const Perfil& p = std::get<Perfil>(lido);
    const Extremos e = extremos(p, c.q);
    const double escala = std::max({std::abs(c.menor), std::abs(c.maior), 1e-3});
    EXPECT_NEAR(e.valores.menor, c.menor, 1e-12 * escala);
    EXPECT_NEAR(e.valores.maior, c.maior, 1e-12 * escala);
    EXPECT_EQ(e.constante, c.constante);
    for (const auto& [nome, ts, raios, tf] : {std::tuple{"smallest", &e.t_menor, &c.raios_menor, &c.t_menor},
                                              std::tuple{"largest", &e.t_maior, &c.raios_maior, &c.t_maior}}) {
        SCOPED_TRACE(nome);
        ASSERT_EQ(ts->size(), raios->size());
        EXPECT_TRUE(std::is_sorted(ts->begin(), ts->end()));
        for (std::size_t i = 0; i < ts->size(); ++i) {
            EXPECT_NEAR(avalia(p, (*ts)[i]).x, (*raios)[i], 1e-9) << "t = " << (*ts)[i];
            // at a joint the extreme may be the limit from below only
            const double alvo = nome[0] == 's' ? c.menor : c.maior;
            const double acima = valor_de(analisa_ponto(p, (*ts)[i], 0), c.q);
            const double abaixo = valor_de(analisa_ponto_a_esquerda(p, (*ts)[i], 0), c.q);
            EXPECT_LE(std::min(std::abs(acima - alvo), std::abs(abaixo - alvo)), 1e-12 * escala);
        }
        if (!tf->empty()) {
            ASSERT_EQ(ts->size(), tf->size());
            for (std::size_t i = 0; i < ts->size(); ++i) EXPECT_NEAR((*ts)[i], (*tf)[i], 1e-7);
        }
    }
}

INSTANTIATE_TEST_SUITE_P(Casos, LugarDoExtremo, testing::ValuesIn(casos_extremo),
                         [](const testing::TestParamInfo<CasoExtremo>& i) { return std::string(i.param.nome); });
