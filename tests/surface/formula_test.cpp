// Profiles written as formulas: the parser's values against the same expressions in C++, the
// jets against differences of those values, the classical surfaces against their closed forms
// read from the point itself, formulas spelling the sphere and the torus against the preset
// chains, zero lines and extremes against their closed forms, and the refusals.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <functional>
#include <optional>
#include <numbers>
#include <string>
#include <variant>
#include <vector>

#include "surface/dominio.h"
#include "surface/formula.h"
#include "surface/geodesica.h"
#include "surface/juncoes.h"
#include "surface/perfil.h"
#include "surface/ponto.h"
#include "surface/raizes.h"
#include "surface/texto_perfil.h"

namespace {

constexpr double PI = std::numbers::pi;

Perfil lido(const std::string& texto)
{
    auto p = le_perfil(texto);
    if (auto* erro = std::get_if<std::string>(&p)) {
        ADD_FAILURE() << texto << ": " << *erro;
        return Perfil();
    }
    return std::get<Perfil>(p);
}

std::optional<Formula> formula(const std::string& texto)
{
    auto f = Formula::le(texto);
    if (auto* erro = std::get_if<std::string>(&f)) {
        ADD_FAILURE() << texto << ": " << *erro;
        return std::nullopt;
    }
    return std::get<Formula>(f);
}

// ---- The grammar's values and their jets ----

struct CasoExpressao {
    const char* y;                  // the expression, as y of a formula
    std::function<double(double)> f;  // the same in C++
    std::vector<double> us;
};

class Expressoes : public testing::TestWithParam<CasoExpressao> {};

// Value to a few ulps of C++'s own; first and second derivative to what central differences of
// step h (error ~h^2 f''' and rounding ~eps f / h^2) can tell.
TEST_P(Expressoes, ValuesMatchCxxAndJetsMatchDifferencesOfTheValues)
{
    const CasoExpressao& c = GetParam();
    const auto f = formula(std::string("x=1;y=") + c.y + ";u=-10..10");
    ASSERT_TRUE(f);
    for (const double u : c.us) {
        Jato x, y;
        f->avalia(u, x, y);
        const double v = c.f(u);
        EXPECT_NEAR(y.v, v, 8e-16 * std::max(1.0, std::abs(v))) << c.y << " at u = " << u;
        const double h = 1e-4;
        const double fm = c.f(u - h), fp = c.f(u + h), fm2 = c.f(u - 2 * h), fp2 = c.f(u + 2 * h);
        // fourth-order differences
        const double d = (fm2 - 8 * fm + 8 * fp - fp2) / (12 * h);
        const double dd = (-fm2 + 16 * fm - 30 * v + 16 * fp - fp2) / (12 * h * h);
        const double escala = std::max({1.0, std::abs(v), std::abs(d), std::abs(dd)});
        EXPECT_NEAR(y.d, d, 1e-8 * escala) << c.y << " d/du at u = " << u;
        EXPECT_NEAR(y.dd, dd, 1e-5 * escala) << c.y << " d2/du2 at u = " << u;
    }
}

const std::vector<double> US = {-0.7, -0.2, 0.3, 0.55, 0.9};
const std::vector<double> POSITIVOS = {0.2, 0.45, 0.8, 1.7};

INSTANTIATE_TEST_SUITE_P(
    Gramatica, Expressoes,
    testing::Values(
        CasoExpressao{"1+2*u-u/3", [](double u) { return 1 + 2 * u - u / 3; }, US},
        CasoExpressao{"-u^2", [](double u) { return -(u * u); }, US},                  // ^ binds tighter than unary minus
        CasoExpressao{"2^u^2", [](double u) { return std::pow(2, u * u); }, US},       // right-associative
        CasoExpressao{"u^-3", [](double u) { return std::pow(u, -3); }, US},           // integer power of a negative base
        CasoExpressao{"u^3-u^(4/2)", [](double u) { return u * u * u - u * u; }, US},   // a constant integer exponent, folded
        CasoExpressao{"u^0.5", [](double u) { return std::sqrt(u); }, POSITIVOS},
        CasoExpressao{"u^u", [](double u) { return std::pow(u, u); }, POSITIVOS},
        CasoExpressao{"(1+u^2)^(u/3)", [](double u) { return std::pow(1 + u * u, u / 3); }, US},
        CasoExpressao{"e^u*pi-1.5e-1*u", [](double u) { return std::exp(u) * PI - 0.15 * u; }, US},
        CasoExpressao{"1/(2+cos(u))/(1+u*u)", [](double u) { return 1 / (2 + std::cos(u)) / (1 + u * u); }, US},
        CasoExpressao{"sin(3*u)+cos(u)^2", [](double u) { return std::sin(3 * u) + std::pow(std::cos(u), 2); }, US},
        CasoExpressao{"tan(u)", [](double u) { return std::tan(u); }, US},
        CasoExpressao{"asin(u)+acos(u/2)", [](double u) { return std::asin(u) + std::acos(u / 2); }, US},
        CasoExpressao{"atan(3*u)", [](double u) { return std::atan(3 * u); }, US},
        CasoExpressao{"sinh(u)*cosh(u/2)-tanh(u)", [](double u) { return std::sinh(u) * std::cosh(u / 2) - std::tanh(u); }, US},
        CasoExpressao{"asinh(2*u)+atanh(u)", [](double u) { return std::asinh(2 * u) + std::atanh(u); }, US},
        CasoExpressao{"acosh(1+u)", [](double u) { return std::acosh(1 + u); }, POSITIVOS},
        CasoExpressao{"sech(u)", [](double u) { return 1 / std::cosh(u); }, US},
        CasoExpressao{"exp(-u*u)*log(2+u)", [](double u) { return std::exp(-u * u) * std::log(2 + u); }, US},
        CasoExpressao{"sqrt(1+u)+cbrt(u-2)", [](double u) { return std::sqrt(1 + u) + std::cbrt(u - 2); }, US},
        CasoExpressao{" ( ( u ) ) * 2 ", [](double u) { return 2 * u; }, US}),
    [](const testing::TestParamInfo<CasoExpressao>& c) { return "expressao_" + std::to_string(c.index); });

// x^n at x = 0, where a^(n-1) and a^(n-2) meet 0: exact values, no NaN.
TEST(Jatos, IntegerPowersAtZeroAreExact)
{
    struct Caso {
        const char* y;
        Jato esperado;
    };
    for (const Caso& c : {Caso{"u^0", {1, 0, 0}}, Caso{"u^1", {0, 1, 0}}, Caso{"u^2", {0, 0, 2}}, Caso{"u^3", {0, 0, 0}},
                          Caso{"(2*u)^2", {0, 0, 8}}, Caso{"sin(u)^2", {0, 0, 2}}}) {
        const auto f = formula(std::string("x=1;y=") + c.y);
        ASSERT_TRUE(f);
        Jato x, y;
        f->avalia(0, x, y);
        EXPECT_EQ(y.v, c.esperado.v) << c.y;
        EXPECT_EQ(y.d, c.esperado.d) << c.y;
        EXPECT_EQ(y.dd, c.esperado.dd) << c.y;
    }
}

// A repeated subexpression is one operation; constants fold.
TEST(Formula, SharesRepeatedSubexpressionsAndFoldsConstants)
{
    const auto f = formula("x=2+sin(pi*u);y=sin(pi*u)^2*(2*3)");
    ASSERT_TRUE(f);
    // u, pi, pi*u, sin, 2, +, the integer power, 6, *: nine entries
    EXPECT_EQ(f->nos().size(), 9u);
}

// The map to t: derivatives in t are (B - A) and (B - A)^2 times those in u, each end exact.
TEST(Formula, MapsTheRangeOfUToT)
{
    const Perfil p = lido("x=2+u^3;y=u^2;u=-1.1..2.3");
    const double L = 2.3 - -1.1;
    for (const double t : {0.0, 0.25, 0.5, 0.8, 1.0}) {
        const double u = t == 1 ? 2.3 : -1.1 + L * t;
        const Amostra a = avalia(p, t);
        EXPECT_DOUBLE_EQ(a.x, 2 + u * u * u);
        EXPECT_DOUBLE_EQ(a.dx, L * 3 * u * u);
        EXPECT_DOUBLE_EQ(a.ddy, L * L * 2);
    }
    EXPECT_EQ(parametro_u(p, 1), 2.3);
    EXPECT_EQ(parametro_u(p, 0), -1.1);
}

// ---- Closed forms from the point itself ----

struct CasoClassico {
    const char* texto;
    double escala;  // the curvature scale of the tolerance (1/length)
    // Checks the point's curvatures against the closed form at the point's own position.
    std::function<void(const Ponto&, const std::string&)> confere;
};

void perto(double a, double b, double escala, const std::string& o_que)
{
    EXPECT_LE(std::abs(a - b), 1e-12 * std::max(std::abs(b), escala)) << o_que << ": " << a << " against " << b;
}

class Classicas : public testing::TestWithParam<CasoClassico> {};

TEST_P(Classicas, MatchTheirClosedFormsEverywhereEndsIncluded)
{
    const CasoClassico& c = GetParam();
    const Perfil p = lido(c.texto);
    ASSERT_FALSE(recusa_perfil(p).has_value()) << recusa_perfil(p)->texto;
    for (int i = 0; i <= 40; ++i)
        for (const double theta : {0.0, 2.2}) {
            const double t = i / 40.0;
            const Ponto x = analisa_ponto(p, t, theta);
            const std::string onde = std::string(c.texto) + " at t = " + std::to_string(t);
            c.confere(x, onde);
            EXPECT_GE(x.k1, x.k2) << onde;
            perto(x.k1 * x.k2, x.K, c.escala * c.escala, onde + ", k1 k2 = K");
            perto((x.k1 + x.k2) / 2, x.H, c.escala, onde + ", (k1 + k2) / 2 = H");
        }
}

double raio(const Ponto& x) { return std::hypot(x.position[0], x.position[2]); }

// The catenoid r = c cosh(y / c): H = 0, K = -1 / (c^2 cosh^4(y / c)), k1 = -k2 = 1 / (c cosh^2).
std::function<void(const Ponto&, const std::string&)> catenoide(double c)
{
    return [c](const Ponto& x, const std::string& onde) {
        const double y = x.position[1], ch = std::cosh(y / c);
        EXPECT_NEAR(raio(x), c * ch, 1e-14 * c * ch) << onde;
        perto(x.H, 0, 1 / c, onde + ", H");
        perto(x.K, -1 / (c * c * ch * ch * ch * ch), 1 / (c * c), onde + ", K");
        perto(x.k1, 1 / (c * ch * ch), 1 / c, onde + ", k1");
    };
}

// The pseudosphere of radius R: K = -1 / R^2 everywhere.
std::function<void(const Ponto&, const std::string&)> pseudoesfera(double R)
{
    return [R](const Ponto& x, const std::string& onde) { perto(x.K, -1 / (R * R), 1 / (R * R), onde + ", K"); };
}

// The hyperboloid r^2 / a^2 - y^2 / c^2 = 1: K = -1 / (a^4 c^2 (r^2 / a^4 + y^2 / c^4)^2), the
// quadric's Gaussian curvature from its gradient.
std::function<void(const Ponto&, const std::string&)> hiperboloide(double a, double c)
{
    return [a, c](const Ponto& x, const std::string& onde) {
        const double r = raio(x), y = x.position[1];
        EXPECT_NEAR(r * r / (a * a) - y * y / (c * c), 1, 1e-13 * (1 + r * r / (a * a))) << onde;
        const double q = r * r / (a * a * a * a) + y * y / (c * c * c * c);
        perto(x.K, -1 / (a * a * a * a * c * c * q * q), 1 / (a * a), onde + ", K");
    };
}

INSTANTIATE_TEST_SUITE_P(
    Formulas, Classicas,
    testing::Values(CasoClassico{"catenoide:1,1", 1, catenoide(1)}, CasoClassico{"catenoide:2.5,4", 1 / 2.5, catenoide(2.5)},
                    CasoClassico{"x=0.5*cosh(u/0.5);y=u;u=-0.3..1.2", 2, catenoide(0.5)},
                    CasoClassico{"pseudoesfera:1,0.1,3", 1, pseudoesfera(1)},
                    CasoClassico{"pseudoesfera:3,0.5,2", 1 / 3.0, pseudoesfera(3)},
                    CasoClassico{"hiperboloide:1,1,1", 1, hiperboloide(1, 1)},
                    CasoClassico{"hiperboloide:2,0.5,1.5", 1 / 2.0, hiperboloide(2, 0.5)}),
    [](const testing::TestParamInfo<CasoClassico>& c) { return "classica_" + std::to_string(c.index); });

// ---- Formulas spelling the preset chains ----

// The chain's t in [a, b] where g(t) = 0 (g monotone there), to the rounding.
double t_onde(const std::function<double(double)>& g, double a, double b)
{
    const std::vector<double> r = raizes_em(g, a, b, 64, 0);
    EXPECT_EQ(r.size(), 1u);
    return r.empty() ? a : r.front();
}

void iguais(const Ponto& a, const Ponto& b, double escala, const std::string& onde)
{
    for (int i = 0; i < 3; ++i) {
        const auto k = std::size_t(i);
        EXPECT_NEAR(a.position[k], b.position[k], 1e-13 / escala) << onde << " position " << i;
        EXPECT_NEAR(a.normal[k], b.normal[k], 1e-12) << onde << " normal " << i;
        EXPECT_NEAR(a.tangente1[k], b.tangente1[k], 1e-12) << onde << " tangente1 " << i;
        EXPECT_NEAR(a.tangente2[k], b.tangente2[k], 1e-12) << onde << " tangente2 " << i;
    }
    perto(a.K, b.K, escala * escala, onde + " K");
    perto(a.H, b.H, escala, onde + " H");
    perto(a.k1, b.k1, escala, onde + " k1");
    perto(a.k2, b.k2, escala, onde + " k2");
}

TEST(Formulas, SpellingTheSphereGiveThePresetChainsValues)
{
    const double R = 2;
    const Perfil f = lido("x=2*sin(pi*u);y=-2*cos(pi*u)"), c = lido("esfera:2");
    ASSERT_FALSE(recusa_perfil(f).has_value()) << recusa_perfil(f)->texto;
    EXPECT_FALSE(f.fechado());
    for (const double t : {0.0, 0.1, 0.3, 0.5, 0.77, 1.0})
        for (const double theta : {0.0, 1.1}) {
            const Ponto a = analisa_ponto(f, t, theta);
            const double tc = t == 0 ? 0 : t == 1 ? 1 : t_onde([&](double s) { return avalia(c, s).y - a.position[1]; }, 0, 1);
            iguais(a, analisa_ponto(c, tc, theta), 1 / R, "sphere at t = " + std::to_string(t));
        }
}

TEST(Formulas, SpellingTheTorusCloseAndGiveThePresetChainsValues)
{
    const double R = 3, r = 1;
    const Perfil f = lido("x=3+cos(2*pi*u);y=sin(2*pi*u)"), c = lido("toro:3,1");
    ASSERT_FALSE(recusa_perfil(f).has_value()) << recusa_perfil(f)->texto;
    ASSERT_TRUE(f.fechado());
    ASSERT_EQ(juncoes(f).size(), 1u);  // t = 0, where it wraps
    // the angle about the tube, from the outer equator, in [0, 2 pi)
    const auto angulo = [&](const Perfil& p, double s) {
        const Amostra a = avalia(p, s);
        const double v = std::atan2(a.y, a.x - R);
        return v < 0 ? v + 2 * PI : v;
    };
    for (const double t : {0.0, 0.1, 0.25, 0.4, 0.5, 0.75, 0.9, 1.0})
        for (const double theta : {0.0, 2.5}) {
            const Ponto a = analisa_ponto(f, t, theta);
            const double v = std::fmod(2 * PI * t, 2 * PI);
            const double tc = v == 0 ? 0 : t_onde([&](double s) { return angulo(c, s) - v; }, 0.02 * (v > 0.2), 1 - 0.02 * (v < 6));
            iguais(a, analisa_ponto(c, tc, theta), 1 / (R + r), "torus at t = " + std::to_string(t));
        }
    // wrapping: t = 1 is t = 0
    const Amostra a = avalia(f, 1), b = avalia(f, 0);
    EXPECT_EQ(a.x, b.x);
    EXPECT_EQ(a.y, b.y);
}

// A geodesic round and round the torus written as a formula, across its wrap at t = 0 many
// times, takes the same path as on the preset chain: the same surface, another parameter.
TEST(Formulas, AGeodesicOnTheTorusFormulaFollowsTheChainsPath)
{
    const InicioGeodesica inicio{0, 0, 20 * PI / 180, 50, 1e-3};
    const Geodesica f = traca_geodesica(lido("x=3+cos(2*pi*u);y=sin(2*pi*u)"), inicio);
    const Geodesica c = traca_geodesica(lido("toro:3,1"), inicio);
    ASSERT_EQ(f.pontos.size(), c.pontos.size());
    for (std::size_t i = 0; i < f.pontos.size(); i += 5000) {
        const PontoGeodesica &a = f.pontos[i], &b = c.pontos[i];
        EXPECT_NEAR(a.x, b.x, 1e-9) << "s = " << a.s;
        EXPECT_NEAR(a.y, b.y, 1e-9) << "s = " << a.s;
        EXPECT_NEAR(a.z, b.z, 1e-9) << "s = " << a.s;
        EXPECT_NEAR(a.c, c.pontos[0].c, 1e-12) << "Clairaut's constant, s = " << a.s;
    }
}

// ---- Zero lines and extremes ----

TEST(Formulas, ZeroLinesAreFoundToTheRounding)
{
    // The torus: K = 0 on its top and bottom circles, u = 1/4 and 3/4.
    const Nivel k = parallelos_no_nivel(lido("x=3+cos(2*pi*u);y=sin(2*pi*u)"), Quantidade::K, 0);
    ASSERT_EQ(k.t.size(), 2u);
    EXPECT_NEAR(k.t[0], 0.25, 4e-16);
    EXPECT_NEAR(k.t[1], 0.75, 4e-16);
    // The catenoid: H = 0 throughout.
    EXPECT_TRUE(parallelos_no_nivel(lido("catenoide:1,2"), Quantidade::H, 0).constante);
    // A waist whose K changes sign where x'' = 0: x = 2 + u^3 - u, y = u on u = -1..1 has
    // K = -x'' / (x (1 + x'^2)^2), 0 at u = 0, t = 1/2.
    const Nivel w = parallelos_no_nivel(lido("x=2+u^3-u;y=u;u=-1..1"), Quantidade::K, 0);
    ASSERT_EQ(w.t.size(), 1u);
    EXPECT_NEAR(w.t[0], 0.5, 2e-16);
}

TEST(Formulas, ExtremesMatchTheirClosedForms)
{
    // catenoid c, h: K from -1/c^2 at the waist to -1/(c^2 cosh^4(h/c)) at the rims
    const double c = 1.5, h = 2;
    const Extremos e = extremos(lido("catenoide:1.5,2"), Quantidade::K);
    EXPECT_NEAR(e.valores.maior, -1 / (c * c * std::pow(std::cosh(h / c), 4)), 1e-14);
    EXPECT_NEAR(e.valores.menor, -1 / (c * c), 1e-14);
}

// ---- The presets' texts ----

TEST(Formulas, PresetsReadBackFromTheirTexts)
{
    for (const char* nome : {"catenoide:1,1", "pseudoesfera:2,0.25,3", "hiperboloide:1,2,0.5", "hemacia:3.9"}) {
        const Perfil p = lido(nome);
        ASSERT_NE(p.formula(), nullptr) << nome;
        EXPECT_EQ(p.nome(), nome);
        const Perfil q = lido(p.texto());
        for (const double t : {0.0, 0.3, 1.0}) {
            const Amostra a = avalia(p, t), b = avalia(q, t);
            EXPECT_EQ(a.x, b.x) << nome;
            EXPECT_EQ(a.ddy, b.ddy) << nome;
        }
        EXPECT_EQ(texto_da_cadeia(p), p.texto());
    }
    // Spaces do not change the formula; its text is kept without them.
    EXPECT_EQ(lido(" x = 1 + u ^ 2 ; y = 2 * u ; u = 0 .. 1 ").texto(), "x=1+u^2;y=2*u;u=0..1");
    // The red blood cell's poles: both ends on the axis, the top within rounding of it.
    const Perfil hemacia = lido("hemacia:1");
    EXPECT_EQ(avalia(hemacia, 0).x, 0);
    EXPECT_EQ(avalia(hemacia, 1).x, 0);
    EXPECT_NEAR(avalia(hemacia, 0).y, -0.1036, 1e-15);
    EXPECT_NEAR(avalia(hemacia, 1).y, 0.1036, 1e-15);
}

// ---- Refusals ----

struct CasoRecusa {
    std::string texto;
    const char* diz;  // a part of the one sentence
};

class Recusas : public testing::TestWithParam<CasoRecusa> {};

TEST_P(Recusas, SayWhatAndWhereInOneLine)
{
    const CasoRecusa& c = GetParam();
    const auto lida = le_perfil(c.texto);
    std::string erro;
    if (const auto* e = std::get_if<std::string>(&lida)) {
        erro = *e;
    } else {
        const auto r = recusa_perfil(std::get<Perfil>(lida));
        ASSERT_TRUE(r.has_value()) << c.texto << " was taken";
        erro = r->texto;
    }
    EXPECT_NE(erro.find(c.diz), std::string::npos) << c.texto << ": " << erro;
    EXPECT_EQ(erro.find('\n'), std::string::npos) << erro;
}

std::string aninhado(int n) { return "x=2+" + std::string(std::size_t(n), '(') + "u" + std::string(std::size_t(n), ')') + ";y=u"; }

INSTANTIATE_TEST_SUITE_P(
    Tabela, Recusas,
    testing::Values(CasoRecusa{"x=2+sen(u);y=u", "unknown name 'sen' at column 5"},
                    CasoRecusa{"x=2+#;y=u", "unexpected '#' at column 5"},
                    CasoRecusa{"x=2+\n(u);y=u", "unexpected the byte 0x0a at column 5"},
                    CasoRecusa{std::string("x=2+u\0;y=u", 10), "unexpected the byte 0x00 at column 6"},
                    CasoRecusa{"x=2+(u;y=u", "the '(' at column 5 is not closed"},
                    CasoRecusa{"x=2+u);y=u", "the ')' at column 6 closes no '('"},
                    CasoRecusa{"x=;y=u", "the expression of x is empty"},
                    CasoRecusa{"x=2+u;y=", "the expression of y is empty"},
                    CasoRecusa{"x=2+u*;y=u", "an operand is missing"},
                    CasoRecusa{"x=2+sin();y=u", "the argument of sin at column 5 is empty"},
                    CasoRecusa{"x=2+u", "no 'y='"},
                    CasoRecusa{"y=u;u=0..1", "no 'x='"},
                    CasoRecusa{"x=1;y=u;z=u", "not x=, y= or u="},
                    CasoRecusa{"x=1;x=2;y=u", "given twice"},
                    CasoRecusa{"x=2+u;y=u;u=1..1", "A < B"},
                    CasoRecusa{"x=2+u;y=u;u=2..1", "A < B"},
                    CasoRecusa{"x=2+u;y=u;u=0..u", "must be a finite constant"},
                    CasoRecusa{"x=2+u;y=u;u=0:1", "not written A..B"},
                    CasoRecusa{"x=2+u;y=1e999*u", "not finite"},
                    CasoRecusa{"x=1+log(u);y=u;u=-1..1", "log of a number <= 0 at u = -1"},
                    CasoRecusa{"x=2+sqrt(u-0.5);y=u", "sqrt of a negative number at u = 0"},
                    CasoRecusa{"x=3+sqrt(0.5-u);y=u", "sqrt of 0, where its derivative is infinite at u = 0.5"},
                    CasoRecusa{"x=1+u;y=1/(u-0.3337)", "division by zero at u = 0.3337"},
                    CasoRecusa{"x=1+u;y=1/((u-0.33371)^2+1e-30)", "division by zero"},
                    CasoRecusa{"x=1+u;y=tan(u);u=0..2", "tan at a pole"},
                    CasoRecusa{"x=1+u;y=asin(2*u)", "asin of a number outside (-1, 1) at u = 0.5"},
                    CasoRecusa{"x=1+u;y=exp(1000*u)/exp(1000*u)", "value or derivative is not finite at u = 0.69"},
                    CasoRecusa{"x=1+u;y=u^u;u=-1..1", "not a constant integer of a number <= 0 at u = -1"},
                    CasoRecusa{"x=u-0.5;y=u", "the radius x is negative at u = 0"},
                    CasoRecusa{"x=(u-0.5)^2;y=u", "meets the axis (x = 0) at u = 0.5"},
                    CasoRecusa{"x=(u-0.31)^2+1e-20;y=u", "meets the axis (x = 0) at u = 0.31"},
                    CasoRecusa{"x=u;y=u", "at an angle, a cone point"},
                    CasoRecusa{"x=1-u;y=u", "at its end, u = 1 (t = 1), at an angle"},
                    CasoRecusa{"x=2+u^2;y=u^3;u=-1..1", "singular point (x' = y' = 0: no tangent) at u = 0 (t = 0.5)"},
                    CasoRecusa{"x=2+(u-0.3)^2;y=(u-0.3)^3", "singular point (x' = y' = 0: no tangent) at u = 0.3"},
                    CasoRecusa{"x=2+u*(1-u);y=u*(1-u)*(u-0.5)", "ends meet"},
                    CasoRecusa{"x=1+cos(2*pi*u);y=sin(2*pi*u)", "a closed profile must stay off the axis"},
                    CasoRecusa{"x=1+u;y=1e7*u", "within +-1e6"},
                    CasoRecusa{"x=1" + std::string(4096, ' ') + ";y=u", "more than 4096"},
                    CasoRecusa{aninhado(65), "more than 64 nested levels"},
                    CasoRecusa{"x=2+" + std::string(65, '-') + "u;y=u", "more than 64 nested levels"},
                    CasoRecusa{"pseudoesfera:1,0,2", "0 < a < b"},
                    CasoRecusa{"catenoide:0,1", "c > 0"},
                    CasoRecusa{"hiperboloide:1,1", "written hiperboloide:a,c,h"},
                    CasoRecusa{"hemacia:-1", "R > 0"}),
    [](const testing::TestParamInfo<CasoRecusa>& c) { return "recusa_" + std::to_string(c.index); });

// The deepest nesting taken, and the longest text.
TEST(Formula, TakesItsLimits)
{
    EXPECT_TRUE(std::holds_alternative<Formula>(Formula::le(aninhado(64))));
    std::string longa = "x=2+u;y=u" + std::string(COMPRIMENTO_MAXIMO - 9, ' ');
    ASSERT_EQ(longa.size(), COMPRIMENTO_MAXIMO);
    EXPECT_TRUE(std::holds_alternative<Formula>(Formula::le(longa)));
}

}  // namespace
