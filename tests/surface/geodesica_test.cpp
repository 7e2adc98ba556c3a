// Geodesics against independent truth: closed forms on a cylinder and a cone, arc lengths
// by quadrature of the profile in Bernstein form, and Clairaut's relation; on chains of
// segments, the torus's two families, the sphere's great circles and a chain of a line, an
// arc and a line whose pieces have closed forms of their own.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <functional>
#include <numbers>
#include <string>
#include <variant>

#include "comum/referencia.h"
#include "surface/dominio.h"
#include "surface/geodesica.h"
#include "surface/perfil.h"
#include "surface/texto_perfil.h"

namespace {

constexpr double PI = std::numbers::pi;

struct Caso {
    std::string nome;
    float P[4][3];
    double t0, teta0_graus, psi0_graus, comprimento, passo;
    std::function<void(const Caso&, const Geodesica&)> verifica;
};

void PrintTo(const Caso& c, std::ostream* os) { *os << c.nome; }

InicioGeodesica inicio(const Caso& c)
{
    return {c.t0, radianos(c.teta0_graus), radianos(c.psi0_graus), c.comprimento, c.passo};
}

// Arc length of the profile from t = a to t = b, by composite Simpson in long double on
// the Bernstein form.
long double arco(const float P[4][3], long double a, long double b)
{
    const int n = 4000;
    const long double h = (b - a) / n;
    const auto L = [&](long double t) {
        const Ref r = referencia(P, t);
        return std::sqrt(r.dx * r.dx + r.dy * r.dy);
    };
    long double soma = L(a) + L(b);
    for (int i = 1; i < n; ++i) soma += (i % 2 ? 4 : 2) * L(a + i * h);
    return soma * h / 3;
}

// Every point lies on the surface at its own (t, theta), with c = r sin psi.
void espera_na_superficie(const Caso& c, const Geodesica& g)
{
    for (const auto& p : g.pontos) {
        const Ref r = referencia(c.P, p.t);
        ASSERT_NEAR(p.x, double(r.x * std::cos(p.theta)), 1e-12) << "s = " << p.s;
        ASSERT_NEAR(p.y, double(r.y), 1e-12) << "s = " << p.s;
        ASSERT_NEAR(p.z, double(r.x * std::sin(p.theta)), 1e-12) << "s = " << p.s;
        ASSERT_NEAR(p.c, double(r.x * std::sin(p.psi)), 1e-12) << "s = " << p.s;
        ASSERT_GE(p.t, 0.0);
        ASSERT_LE(p.t, 1.0);
    }
}

// The cylinder r = 2, y = 3 t: the helix t = t0 + s cos psi0 / 3, theta = theta0 + s sin psi0 / 2.
void helice(const Caso& c, const Geodesica& g)
{
    const double psi0 = radianos(c.psi0_graus), teta0 = radianos(c.teta0_graus);
    ASSERT_GT(g.pontos.size(), 100u);
    for (const auto& p : g.pontos) {
        const double t = c.t0 + p.s * std::cos(psi0) / 3, teta = teta0 + p.s * std::sin(psi0) / 2;
        ASSERT_NEAR(p.t, t, 1e-9) << "s = " << p.s;
        ASSERT_NEAR(p.theta, teta, 1e-9) << "s = " << p.s;
        ASSERT_NEAR(p.psi, psi0, 1e-9) << "s = " << p.s;
        ASSERT_NEAR(p.x, 2 * std::cos(teta), 1e-9) << "s = " << p.s;
        ASSERT_NEAR(p.y, 3 * t, 1e-9) << "s = " << p.s;
        ASSERT_NEAR(p.z, 2 * std::sin(teta), 1e-9) << "s = " << p.s;
        ASSERT_NEAR(p.c, 2 * std::sin(psi0), 1e-12) << "s = " << p.s;
    }
}

// Along the whole length, a step apart but for the steps cut short at a pole, the last point
// exactly at the length.
void comprimento_inteiro(const Caso& c, const Geodesica& g)
{
    EXPECT_EQ(g.fim, FimGeodesica::comprimento);
    ASSERT_FALSE(g.pontos.empty());
    EXPECT_EQ(g.pontos.back().s, c.comprimento);
    for (std::size_t i = 1; i + 1 < g.pontos.size(); ++i) {
        if (std::find(g.polos.begin(), g.polos.end(), g.pontos[i].s) != g.polos.end()) continue;
        ASSERT_NEAR(g.pontos[i].s - g.pontos[i - 1].s, c.passo, 1e-12) << "point " << i;
    }
}

// The cylinder's helix meets the rim where t reaches 1 or 0: at s = |rim - t0| * 3 / |cos psi0|.
void helice_ate_a_borda(const Caso& c, const Geodesica& g)
{
    helice(c, g);
    const double psi0 = radianos(c.psi0_graus), borda = std::cos(psi0) > 0 ? 1.0 : 0.0;
    EXPECT_EQ(g.fim, FimGeodesica::borda);
    EXPECT_EQ(g.pontos.back().t, borda);  // exactly
    EXPECT_NEAR(g.pontos.back().s, std::fabs(borda - c.t0) * 3 / std::fabs(std::cos(psi0)), 1e-9);
}

// The cone r = 1 + y (points from (1, 0) to (2, 1), unevenly spaced along the line), unrolled
// about its apex: slant rho = sqrt(2) r, angle phi = theta / sqrt(2). The path is the straight
// line from the start along cos psi0 e_rho + sin psi0 e_phi, and s is the distance along it.
void cone_desenrolado(const Caso& c, const Geodesica& g)
{
    ASSERT_GT(g.pontos.size(), 100u);
    const auto plano = [](const PontoGeodesica& p) {
        const double rho = std::sqrt(2.0) * std::hypot(p.x, p.z), phi = p.theta / std::sqrt(2.0);
        return std::pair{rho * std::cos(phi), rho * std::sin(phi)};
    };
    const auto [x0, y0] = plano(g.pontos.front());
    const double phi0 = radianos(c.teta0_graus) / std::sqrt(2.0), psi0 = radianos(c.psi0_graus);
    const double dx = std::cos(psi0) * std::cos(phi0) - std::sin(psi0) * std::sin(phi0);
    const double dy = std::cos(psi0) * std::sin(phi0) + std::sin(psi0) * std::cos(phi0);
    for (const auto& p : g.pontos) {
        const auto [x, y] = plano(p);
        ASSERT_NEAR((x - x0) * dy - (y - y0) * dx, 0.0, 1e-9) << "off the line at s = " << p.s;
        ASSERT_NEAR((x - x0) * dx + (y - y0) * dy, p.s, 1e-9) << "along the line at s = " << p.s;
    }
}

// psi0 = 0: a meridian, theta exactly theta0, up to the rim at t = 1 exactly, at the profile's
// arc length from t0.
void meridiano(const Caso& c, const Geodesica& g)
{
    ASSERT_GT(g.pontos.size(), 100u);
    for (const auto& p : g.pontos) {
        ASSERT_EQ(p.theta, radianos(c.teta0_graus)) << "s = " << p.s;
        ASSERT_EQ(p.psi, 0.0) << "s = " << p.s;
        ASSERT_EQ(p.c, 0.0) << "s = " << p.s;
    }
    EXPECT_EQ(g.fim, FimGeodesica::borda);
    EXPECT_EQ(g.pontos.back().t, 1.0);
    EXPECT_NEAR(g.pontos.back().s, double(arco(c.P, c.t0, 1)), 1e-9);
    EXPECT_TRUE(g.retornos.empty());
}

// Clairaut's c stays r0 sin psi0 to 1e-10 of itself over the whole length; the path turns
// back at r = |c| to 1e-8, each turn an extreme of t among the points beside it.
void clairaut(const Caso& c, const Geodesica& g)
{
    comprimento_inteiro(c, g);
    const double c0 = double(referencia(c.P, c.t0).x) * std::sin(radianos(c.psi0_graus));
    EXPECT_NEAR(g.clairaut, c0, 1e-14);
    double maior = 0;
    for (const auto& p : g.pontos) maior = std::fmax(maior, std::fabs(p.c - c0));
    EXPECT_LE(maior / std::fabs(c0), 1e-10);
    EXPECT_NEAR(g.deriva_maxima, maior, 1e-15);
    ASSERT_GE(g.retornos.size(), 2u) << "the case should wind between two parallels";
    for (const auto& r : g.retornos) {
        EXPECT_NEAR(double(referencia(c.P, r.t).x), std::fabs(c0), 1e-8) << "turn at s = " << r.s;
        EXPECT_EQ(r.r, avalia(perfil_de(c.P), r.t).x);
        const auto seguinte = std::upper_bound(g.pontos.begin(), g.pontos.end(), r.s,
                                               [](double s, const PontoGeodesica& p) { return s < p.s; });
        ASSERT_TRUE(seguinte != g.pontos.begin() && seguinte != g.pontos.end());
        const double antes = (seguinte - 1)->t, depois = seguinte->t, folga = 1e-14;
        EXPECT_TRUE((r.t >= antes - folga && r.t >= depois - folga) || (r.t <= antes + folga && r.t <= depois + folga))
            << "t " << r.t << " is no extreme between " << antes << " and " << depois;
    }
}

// Down the meridian (psi0 = 180 degrees) through the pole at t = 0 and up the opposite one.
void pelo_polo(const Caso& c, const Geodesica& g)
{
    comprimento_inteiro(c, g);
    ASSERT_EQ(g.polos.size(), 1u);
    const double s_polo = g.polos[0], teta0 = radianos(c.teta0_graus);
    EXPECT_NEAR(s_polo, double(arco(c.P, 0, c.t0)), 1e-9);
    int depois = 0;
    for (std::size_t i = 0; i < g.pontos.size(); ++i) {
        const auto& p = g.pontos[i];
        if (p.s <= s_polo) {
            ASSERT_EQ(p.theta, teta0) << "s = " << p.s;
            ASSERT_EQ(p.psi, PI) << "s = " << p.s;
        } else {
            ASSERT_EQ(p.theta, teta0 + PI) << "s = " << p.s;
            ASSERT_EQ(p.psi, 0.0) << "s = " << p.s;
            if (++depois % 97 == 0 || i + 1 == g.pontos.size()) {
                ASSERT_NEAR(p.s - s_polo, double(arco(c.P, 0, p.t)), 1e-9) << "s = " << p.s;
            }
        }
        if (i > 0) {  // no jump in space: consecutive points at most a step apart
            const auto& q = g.pontos[i - 1];
            ASSERT_LE(std::hypot(p.x - q.x, p.y - q.y, p.z - q.z), c.passo * (1 + 1e-9)) << "s = " << p.s;
        }
    }
    EXPECT_GT(depois, 100);
    EXPECT_EQ(std::count_if(g.pontos.begin(), g.pontos.end(), [](const auto& p) { return p.t == 0.0; }), 1);
}

// From the pole itself every direction leads down a meridian, the first chord along the
// direction cos psi0 e_t + sin psi0 e_theta at the pole (e_t the unit tangent towards growing
// t, e_theta = (-sin theta0, 0, cos theta0)): from t = 0 the meridian at theta0 + psi0 with
// psi = 0, from t = 1 the one at theta0 + pi - psi0 with psi = pi.
void do_polo(const Caso& c, const Geodesica& g)
{
    comprimento_inteiro(c, g);
    ASSERT_TRUE(c.t0 == 0 || c.t0 == 1);
    const bool no_fim = c.t0 == 1;
    const double teta = radianos(no_fim ? c.teta0_graus + 180 - c.psi0_graus : c.teta0_graus + c.psi0_graus);
    for (const auto& p : g.pontos) {
        ASSERT_NEAR(p.theta, teta, 1e-14) << "s = " << p.s;
        ASSERT_EQ(p.psi, no_fim ? PI : 0.0) << "s = " << p.s;
    }
    const Ref r = referencia(c.P, c.t0);
    const double L = double(std::hypot(r.dx, r.dy)), teta0 = radianos(c.teta0_graus), psi0 = radianos(c.psi0_graus);
    const double et[3] = {double(r.dx) / L * std::cos(teta0), double(r.dy) / L, double(r.dx) / L * std::sin(teta0)};
    const double eteta[3] = {-std::sin(teta0), 0, std::cos(teta0)};
    ASSERT_GE(g.pontos.size(), 2u);
    const auto &a = g.pontos[0], &b = g.pontos[1];
    const double corda[3] = {b.x - a.x, b.y - a.y, b.z - a.z}, n = std::hypot(corda[0], corda[1], corda[2]);
    for (int i = 0; i < 3; ++i)
        EXPECT_NEAR(corda[i] / n, std::cos(psi0) * et[i] + std::sin(psi0) * eteta[i], 1e-2) << "component " << i;
    const double ate = no_fim ? double(arco(c.P, g.pontos.back().t, 1)) : double(arco(c.P, 0, g.pontos.back().t));
    EXPECT_NEAR(g.pontos.back().s, ate, 1e-9);
}

// A meridian of a profile closed at both ends (r(0) = r(1) = 0) goes from pole to pole
// through each, a whole profile's arc length apart, with t exactly 0 or 1 there; after each,
// theta is larger by pi and psi turns between 0 (up the profile) and pi (down it).
void entre_os_polos(const Caso& c, const Geodesica& g)
{
    comprimento_inteiro(c, g);
    const bool sobe = std::cos(radianos(c.psi0_graus)) > 0;
    const double volta = double(arco(c.P, 0, 1)), primeiro = double(sobe ? arco(c.P, c.t0, 1) : arco(c.P, 0, c.t0));
    ASSERT_GE(g.polos.size(), 2u);
    for (std::size_t i = 0; i < g.polos.size(); ++i) EXPECT_NEAR(g.polos[i], primeiro + double(i) * volta, 1e-9) << "pole " << i;
    std::size_t antes = 0;  // poles strictly before the point
    for (std::size_t i = 0; i < g.pontos.size(); ++i) {
        const auto& p = g.pontos[i];
        while (antes < g.polos.size() && g.polos[antes] < p.s) ++antes;
        const bool para_cima = sobe == (antes % 2 == 0);
        ASSERT_EQ(p.psi, para_cima ? 0.0 : PI) << "s = " << p.s;
        ASSERT_NEAR(p.theta, radianos(c.teta0_graus) + double(antes) * PI, 1e-13) << "s = " << p.s;
        if (antes < g.polos.size() && g.polos[antes] == p.s) {
            ASSERT_EQ(p.t, para_cima ? 1.0 : 0.0) << "s = " << p.s;
        }
        if (i > 0) {
            const auto& q = g.pontos[i - 1];
            ASSERT_LE(std::hypot(p.x - q.x, p.y - q.y, p.z - q.z), c.passo * (1 + 1e-9)) << "s = " << p.s;
        }
    }
}

// A turning point at the start is listed first, at s = 0.
void retorno_no_inicio(const Caso& c, const Geodesica& g)
{
    clairaut(c, g);
    ASSERT_FALSE(g.retornos.empty());
    EXPECT_EQ(g.retornos.front().s, 0.0);
    EXPECT_EQ(g.retornos.front().t, c.t0);
}

// The last full step lands on the length itself: ceil(length / step) steps, no sliver after.
void passos_inteiros(const Caso& c, const Geodesica& g)
{
    comprimento_inteiro(c, g);
    EXPECT_EQ(g.pontos.size(), std::size_t(std::ceil(c.comprimento / c.passo - 1e-9)) + 1);
}

// Off any closed form: it ends at the rim t = 1 exactly, every other point inside, c kept.
void ate_a_borda(const Caso& c, const Geodesica& g)
{
    EXPECT_EQ(g.fim, FimGeodesica::borda);
    ASSERT_GT(g.pontos.size(), 100u);
    EXPECT_EQ(g.pontos.back().t, 1.0);
    for (std::size_t i = 0; i + 1 < g.pontos.size(); ++i) ASSERT_LT(g.pontos[i].t, 1.0);
    EXPECT_LT(g.pontos.back().s, c.comprimento);
    EXPECT_LE(g.pontos.back().s - g.pontos[g.pontos.size() - 2].s, c.passo);
    EXPECT_LE(g.deriva_maxima, 1e-10 * std::fabs(g.clairaut));
}

// Leaving a hair off the meridian down to the pole: the path sweeps round close to the axis
// (theta by nearly pi, the way c's sign says) and climbs the opposite meridian, without a jump and
// without passing through the pole itself.
void junto_ao_polo(const Caso& c, const Geodesica& g)
{
    comprimento_inteiro(c, g);
    EXPECT_TRUE(g.polos.empty());
    EXPECT_NEAR(g.pontos.back().theta, radianos(c.teta0_graus) + std::copysign(PI, g.clairaut), 1e-2);
    EXPECT_LE(g.deriva_maxima, 1e-3 * std::fabs(g.clairaut));
    double menor = 1;
    for (std::size_t i = 1; i < g.pontos.size(); ++i) {
        const auto &p = g.pontos[i], &q = g.pontos[i - 1];
        ASSERT_LE(std::hypot(p.x - q.x, p.y - q.y, p.z - q.z), c.passo * (1 + 1e-6)) << "s = " << p.s;
        menor = std::fmin(menor, p.t);
    }
    EXPECT_GT(menor, 0.0);
    EXPECT_LT(menor, 1e-3);
}

#define CILINDRO {{2, 0, 0}, {2, 1, 0}, {2, 2, 0}, {2, 3, 0}}
#define CONE {{1, 0, 0}, {1.25f, 0.25f, 0}, {1.75f, 0.75f, 0}, {2, 1, 0}}
#define VISUALIZADOR {{0, 0, 0}, {6, 0, 0}, {-1, 4, 0}, {3, 4, 0}}
#define CAPSULA {{0, 0, 0}, {2, 0, 0}, {2, 2, 0}, {0, 2, 0}}  // on the axis at both ends

const Caso casos[] = {
    {"cylinder_helix", CILINDRO, 0.1, 20, 30, 3, 1e-3, helice},
    {"cylinder_helix_downwards", CILINDRO, 0.9, -40, -135, 3, 1e-3, helice},
    {"cylinder_parallel", CILINDRO, 0.5, 0, 90, 20, 1e-3, helice},
    {"cylinder_up_to_the_rim", CILINDRO, 0.25, 10, 60, 20, 1e-3, helice_ate_a_borda},
    {"cylinder_down_to_the_open_rim", CILINDRO, 0.75, 10, 160, 20, 3e-3, helice_ate_a_borda},
    {"cone_unrolled_straight", CONE, 0.5, 15, 30, 1.2, 1e-3, cone_desenrolado},
    {"cone_unrolled_turning_back", CONE, 0.3, 0, 110, 3, 1e-3, cone_desenrolado},
    {"cone_unrolled_round_the_other_way", CONE, 0.9, 200, -120, 1.5, 2e-3, cone_desenrolado},
    {"meridian_keeps_theta", VISUALIZADOR, 0.2, 33, 0, 20, 1e-3, meridiano},
    {"clairaut_round_the_bulge", VISUALIZADOR, 0.35, 0, 60, 20, 1e-3, clairaut},
    {"clairaut_leaving_downwards", VISUALIZADOR, 0.5, 70, 120, 20, 1e-3, clairaut},
    {"clairaut_near_the_waist", VISUALIZADOR, 0.6, 0, 100, 20, 1e-3, clairaut},
    {"clairaut_clockwise", VISUALIZADOR, 0.2, -10, -80, 20, 1e-3, clairaut},
    {"clairaut_from_a_turning_point", VISUALIZADOR, 0.3, 0, 90, 20, 1e-3, clairaut},
    {"through_the_pole", VISUALIZADOR, 0.4, 30, 180, 5, 1e-3, pelo_polo},
    {"from_the_pole", VISUALIZADOR, 0.0, 10, 40, 2, 1e-3, do_polo},
    {"through_the_pole_at_a_coarse_step", VISUALIZADOR, 0.1, 0, 180, 5, 3e-3, pelo_polo},
    {"from_the_pole_at_t_1", CAPSULA, 1.0, 10, 30, 2, 1e-3, do_polo},
    {"up_through_the_pole_at_t_1_and_on", CAPSULA, 0.5, 0, 0, 10, 1e-3, entre_os_polos},
    {"down_through_both_poles", CAPSULA, 0.3, 40, 180, 10, 1e-3, entre_os_polos},
    {"clairaut_at_long_steps", VISUALIZADOR, 0.3, 0, 90, 20, 0.1, clairaut},
    {"clairaut_from_a_turning_point_at_the_waist", VISUALIZADOR, 0.6, 0, 90, 20, 1e-3, retorno_no_inicio},
    {"three_steps_of_a_third", VISUALIZADOR, 0.5, 0, 30, 0.9, 0.3, passos_inteiros},
    {"a_hair_off_the_meridian_past_the_pole", VISUALIZADOR, 0.3, 25, 179.999, 5, 1e-3, junto_ao_polo},
    {"further_off_the_meridian_past_the_pole", VISUALIZADOR, 0.3, 25, -179.9, 5, 1e-3, junto_ao_polo},
    {"a_whisker_off_the_meridian_past_the_pole", VISUALIZADOR, 0.3, 25, 179.9997, 5, 1e-3, junto_ao_polo},
    {"to_the_rim_past_the_waist", VISUALIZADOR, 0.5, 0, 150, 50, 1e-3, ate_a_borda},
};

class Geodesicas : public testing::TestWithParam<Caso> {};

TEST_P(Geodesicas, FollowTheirIndependentTruth)
{
    const Caso& c = GetParam();
    const Geodesica g = traca_geodesica(perfil_de(c.P), inicio(c));
    espera_na_superficie(c, g);
    c.verifica(c, g);
}

// The whole path at once is the one traced a point at a time, bit for bit; and on a closed
// chain, after each point, t + voltas() runs on from t0 (t = 1 being 0) without a jump of a
// whole turn: t unwrapped.
void espera_o_mesmo_tracado(const Perfil& perfil, const InicioGeodesica& i)
{
    const Geodesica g = traca_geodesica(perfil, i);
    TracadoGeodesica tracado(perfil, i);
    std::size_t n = 0;
    double desenrolado = perfil.fechado() && i.t0 == 1.0 ? 0.0 : i.t0;
    while (const auto p = tracado.proximo()) {
        if (perfil.fechado()) {
            ASSERT_NEAR(p->t + tracado.voltas(), desenrolado, 0.5) << "point " << n;
        }
        desenrolado = p->t + tracado.voltas();
        ASSERT_LT(n, g.pontos.size());
        ASSERT_EQ(p->s, g.pontos[n].s);
        ASSERT_EQ(p->t, g.pontos[n].t);
        ASSERT_EQ(p->theta, g.pontos[n].theta);
        ASSERT_EQ(p->psi, g.pontos[n].psi);
        ++n;
    }
    EXPECT_EQ(n, g.pontos.size());
    EXPECT_FALSE(tracado.proximo());
    EXPECT_EQ(tracado.voltas(), g.voltas);
}

TEST_P(Geodesicas, AreTheSamePointByPointAsTheTracedOneAtATime)
{
    const Caso& c = GetParam();
    espera_o_mesmo_tracado(perfil_de(c.P), inicio(c));
}

INSTANTIATE_TEST_SUITE_P(Casos, Geodesicas, testing::ValuesIn(casos),
                         [](const testing::TestParamInfo<Caso>& i) { return i.param.nome; });

// Starts the tracer does not take give no points.
TEST(Geodesica, ARefusedStartGivesNoPoints)
{
    const float P[4][3] = VISUALIZADOR;
    const InicioGeodesica recusados[] = {
        {1.5, 0, 0, 1, 1e-3}, {-0.1, 0, 0, 1, 1e-3}, {0.5, NAN, 0, 1, 1e-3},
        {0.5, 0, INFINITY, 1, 1e-3}, {0.5, 0, 0, 0, 1e-3}, {0.5, 0, 0, 1, 0},
        {0.5, 0, 0, 1, 2}, {0.5, 0, 0, INFINITY, 1e-3},
    };
    for (const auto& i : recusados) {
        TracadoGeodesica tracado(perfil_de(P), i);
        EXPECT_FALSE(tracado.proximo()) << i.t0 << " " << i.theta0 << " " << i.psi0 << " " << i.comprimento << " " << i.passo;
    }
}

// Starting on a rim and heading off it: the start point alone.
TEST(Geodesica, LeavingFromTheRimIsTheStartAlone)
{
    const float P[4][3] = VISUALIZADOR;
    const Geodesica g = traca_geodesica(perfil_de(P), {1.0, 0, radianos(20), 5, 1e-3});
    ASSERT_EQ(g.pontos.size(), 1u);
    EXPECT_EQ(g.fim, FimGeodesica::borda);
    EXPECT_EQ(g.pontos[0].t, 1.0);
}

// ---- Chains of segments ----

// The chain of a case: accepted by the surface builder, as the tracer requires.
Perfil cadeia(const char* texto)
{
    auto lido = le_perfil(texto);
    if (const auto* erro = std::get_if<std::string>(&lido)) ADD_FAILURE() << texto << ": " << *erro;
    Perfil p = std::get<Perfil>(std::move(lido));
    EXPECT_FALSE(recusa_perfil(p)) << texto;
    return p;
}

// The chain's surface in closed form: its distance from (r, y) (r the distance from the axis)
// at the profile parameter t, and the radius r0 at the start.
struct Forma {
    std::function<double(double r, double y, double t)> distancia;
    double r0;
};

struct CasoCadeia {
    std::string nome;
    const char* perfil;
    Forma forma;
    double t0, teta0_graus, psi0_graus, comprimento, passo;
    std::function<void(const CasoCadeia&, const Geodesica&)> verifica;
};

void PrintTo(const CasoCadeia& c, std::ostream* os) { *os << c.nome; }

InicioGeodesica inicio(const CasoCadeia& c)
{
    return {c.t0, radianos(c.teta0_graus), radianos(c.psi0_graus), c.comprimento, c.passo};
}

double raio(const PontoGeodesica& p) { return std::hypot(p.x, p.z); }
double c0_de(const CasoCadeia& c) { return c.forma.r0 * std::sin(radianos(c.psi0_graus)); }

// The torus toro:R,r: the circle of radius r about (R, 0).
Forma toro(double R, double r, double r0) { return {[=](double x, double y, double) { return std::hypot(x - R, y) - r; }, r0}; }
// The sphere esfera:R.
Forma esfera(double R) { return {[=](double x, double y, double) { return std::hypot(x, y) - R; }, R}; }
// MISTA: the cylinder r = 2 for y in [0, 3] (t in [0, 1/3]), the quarter circle of radius 2
// about (4, 3) up to (4, 5) (t in [1/3, 2/3]), the flat ring y = 5 out to r = 6 (t in
// [2/3, 1]). The joints are G1 with the curvature jumping, 0 to 1/2 to 0, and the
// parameter's speed L jumping too: 9, 3 pi (at the middle), 6.
#define MISTA "2,0 2,3; 2,3 2,5,0.70710678118654757 4,5; 4,5 6,5"
Forma mista(double r0)
{
    return {[](double x, double y, double t) {
                if (t < 1.0 / 3) return x - 2;
                if (t > 2.0 / 3) return y - 5;
                return std::hypot(x - 4, y - 3) - 2;
            },
            r0};
}

// What every chain case keeps: each point on the surface, c = r sin psi there and t in the
// chain's range; Clairaut's c = r0 sin psi0 to 1e-10 of itself (of 1 for c near 0) over the
// whole path, whatever joints it crosses; every turn at r = |c| to 1e-9; points a step apart
// up to the length or the rim (but for the step cut at a pole).
void espera_na_cadeia(const CasoCadeia& c, const Perfil& perfil, const Geodesica& g)
{
    ASSERT_GT(g.pontos.size(), 10u);
    const double c0 = c0_de(c);
    EXPECT_NEAR(g.clairaut, c0, 1e-14);
    double maior = 0;
    for (const auto& p : g.pontos) {
        ASSERT_NEAR(c.forma.distancia(raio(p), p.y, p.t), 0.0, 1e-12) << "s = " << p.s;
        ASSERT_NEAR(p.c, raio(p) * std::sin(p.psi), 1e-12) << "s = " << p.s;
        ASSERT_GE(p.t, 0.0) << "s = " << p.s;
        if (perfil.fechado())
            ASSERT_LT(p.t, 1.0) << "s = " << p.s;
        else
            ASSERT_LE(p.t, 1.0) << "s = " << p.s;
        maior = std::fmax(maior, std::fabs(p.c - c0));
    }
    EXPECT_LE(maior, 1e-10 * std::fmax(std::fabs(c0), 1.0));
    EXPECT_NEAR(g.deriva_maxima, maior, 1e-15);
    for (const auto& r : g.retornos) EXPECT_NEAR(r.r, std::fabs(c0), 1e-9) << "turn at s = " << r.s;
    for (std::size_t i = 1; i + 1 < g.pontos.size(); ++i) {
        if (std::find(g.polos.begin(), g.polos.end(), g.pontos[i].s) != g.polos.end()) continue;  // cut at a pole
        ASSERT_NEAR(g.pontos[i].s - g.pontos[i - 1].s, c.passo, 1e-12) << "point " << i;
    }
    if (g.fim == FimGeodesica::comprimento) {
        EXPECT_EQ(g.pontos.back().s, c.comprimento);
    }
}

// The turns at the height +-altura, each on the other side of y = 0 from the one before
// (the path crosses the equator between them), each listed once.
void espera_retornos_alternados(const Perfil& perfil, const Geodesica& g, double altura, double tolerancia)
{
    for (std::size_t i = 0; i < g.retornos.size(); ++i) {
        const double y = avalia(perfil, g.retornos[i].t).y;
        EXPECT_NEAR(std::fabs(y), altura, tolerancia) << "turn at s = " << g.retornos[i].s;
        if (i > 0 && altura > 0) {
            const double antes = avalia(perfil, g.retornos[i - 1].t).y;
            EXPECT_LT(y * antes, 0) << "turns at s = " << g.retornos[i - 1].s << " and " << g.retornos[i].s;
        }
    }
}

// The change in t from one point to the next on a closed chain, across t = 1 = 0 the short way.
double passo_em_t(const PontoGeodesica& antes, const PontoGeodesica& depois)
{
    const double d = depois.t - antes.t;
    return d - std::nearbyint(d);
}

// On a torus of tube radius r about a circle of radius R, Clairaut's r sin psi = c keeps
// |sin psi| <= 1, so the path can only be where the distance from the axis is at least |c|,
// and it turns back (cos psi = 0) where that distance is |c|. The distance runs over [R - r,
// R + r]: if |c| < R - r nowhere stops the path, which passes the inner equator (there
// sin psi = c / (R - r), cos psi != 0) and circles the tube with t going one way for ever;
// if R - r < |c| < R + r it turns back on the circles of radius |c|, at heights
// +-sqrt(r^2 - (|c| - R)^2), and oscillates about the outer equator.
// The circling family: no turn; t moves one way (cos psi0's), wrapping, the whole turns
// about the tube counted in voltas; it passes the inner equator each time round.
std::function<void(const CasoCadeia&, const Geodesica&)> circula(double R, double r)
{
    return [=](const CasoCadeia& c, const Geodesica& g) {
        const double c0 = c0_de(c);
        ASSERT_LT(std::fabs(c0), R - r) << "the case should circle the tube";
        EXPECT_EQ(g.fim, FimGeodesica::comprimento);
        EXPECT_TRUE(g.retornos.empty());
        const double sentido = std::cos(radianos(c.psi0_graus)) > 0 ? 1 : -1;
        double percorrido = 0, menor_raio = R + r;
        for (std::size_t i = 1; i < g.pontos.size(); ++i) {
            const double d = passo_em_t(g.pontos[i - 1], g.pontos[i]);
            ASSERT_GT(d * sentido, 0.0) << "t turned back at s = " << g.pontos[i].s;
            percorrido += d;
            menor_raio = std::fmin(menor_raio, raio(g.pontos[i]));
        }
        // t unwrapped is t + voltas: the passages through t = 0 are the whole turns made.
        EXPECT_EQ(g.voltas, std::lround(percorrido - (g.pontos.back().t - g.pontos.front().t)));
        EXPECT_GE(std::abs(g.voltas), 2);
        EXPECT_NEAR(menor_raio, R - r, 1e-6);  // the inner equator, to the sampling of a step
    };
}

// The oscillating family: never inside the circles of radius |c|, turning on them at the
// closed form's height; over the top and bottom circles (|y| = r) when |c| < R.
std::function<void(const CasoCadeia&, const Geodesica&)> oscila(double R, double r)
{
    return [=](const CasoCadeia& c, const Geodesica& g) {
        const double c0 = std::fabs(c0_de(c));
        ASSERT_TRUE(c0 > R - r && c0 < R + r) << "the case should oscillate about the outer equator";
        EXPECT_EQ(g.fim, FimGeodesica::comprimento);
        ASSERT_GE(g.retornos.size(), 4u);
        const double altura = std::sqrt(r * r - (c0 - R) * (c0 - R));
        double mais_alto = 0;
        for (const auto& p : g.pontos) {
            ASSERT_GE(raio(p), c0 - 1e-9) << "s = " << p.s;
            mais_alto = std::fmax(mais_alto, std::fabs(p.y));
        }
        const double topo = c0 < R ? r : altura;
        EXPECT_LE(mais_alto, topo + 1e-9);
        EXPECT_GE(mais_alto, topo - 1e-6);  // the highest point sampled, within a step of the turn
        const Perfil perfil = cadeia(c.perfil);
        espera_retornos_alternados(perfil, g, altura, 1e-8);
        EXPECT_LE(std::abs(g.voltas), 1);  // back and forth across the outer equator, t = 0
    };
}

// esfera:R: from the equator at psi0 the great circle whose plane holds the centre, the start
// and the start's direction; it rises to R |cos psi0| and, R 2 pi on, closes on itself.
std::function<void(const CasoCadeia&, const Geodesica&)> circulo_maximo(double R)
{
    return [=](const CasoCadeia& c, const Geodesica& g) {
        const double teta = radianos(c.teta0_graus), psi = radianos(c.psi0_graus);
        // The start and its direction cos psi e_up + sin psi e_theta, e_theta = (-sin, 0, cos).
        const double X[3] = {R * std::cos(teta), 0, R * std::sin(teta)};
        const double T[3] = {-std::sin(psi) * std::sin(teta), std::cos(psi), std::sin(psi) * std::cos(teta)};
        const double n[3] = {X[1] * T[2] - X[2] * T[1], X[2] * T[0] - X[0] * T[2], X[0] * T[1] - X[1] * T[0]};
        const double altura = R * std::fabs(std::cos(psi));
        double mais_alto = -R, mais_baixo = R;
        for (const auto& p : g.pontos) {
            ASSERT_NEAR((n[0] * p.x + n[1] * p.y + n[2] * p.z) / R, 0.0, 1e-9) << "off the plane at s = " << p.s;
            mais_alto = std::fmax(mais_alto, p.y);
            mais_baixo = std::fmin(mais_baixo, p.y);
        }
        EXPECT_LE(mais_alto, altura + 1e-9);
        EXPECT_GE(mais_alto, altura - 1e-6);
        EXPECT_GE(mais_baixo, -altura - 1e-9);
        EXPECT_LE(mais_baixo, -altura + 1e-6);
        const Perfil perfil = cadeia(c.perfil);
        // One turn every half circle, the first a quarter on; the equator is one turn throughout,
        // listed at its start.
        const bool equador = std::fabs(std::cos(psi)) < 1e-12;
        ASSERT_EQ(g.retornos.size(), equador ? 1 : std::size_t(std::floor(c.comprimento / (PI * R) + 0.5)));
        espera_retornos_alternados(perfil, g, altura, 1e-9);
        const auto& fim = g.pontos.back();
        if (std::fabs(c.comprimento - 2 * PI * R) < 1e-12) {
            EXPECT_NEAR(std::hypot(fim.x - X[0], fim.y - X[1], fim.z - X[2]), 0.0, 1e-9);
        }
    };
}

// A meridian of esfera:R, a great circle through both poles (the chain's two ends): through
// each pole a quarter and then every half circle on, theta jumping by pi there.
void pelos_polos(const CasoCadeia& c, const Geodesica& g)
{
    const double R = c.forma.r0;
    ASSERT_EQ(g.polos.size(), std::size_t(std::floor((c.comprimento - PI * R / 2) / (PI * R)) + 1));
    for (std::size_t k = 0; k < g.polos.size(); ++k) EXPECT_NEAR(g.polos[k], PI * R / 2 + k * PI * R, 1e-9) << "pole " << k;
    for (const auto& p : g.pontos) {
        const double voltas = std::count_if(g.polos.begin(), g.polos.end(), [&](double s) { return s < p.s; });
        ASSERT_EQ(p.theta, radianos(c.teta0_graus) + voltas * PI) << "s = " << p.s;
        ASSERT_NEAR(p.y, R * std::sin(PI / 2 - std::fabs(std::remainder(p.s / R - PI / 2, 2 * PI))), 1e-9) << "s = " << p.s;
    }
}

// MISTA from the cylinder or the joint on it: a helix there (psi kept, t and theta linear in
// s, at the cylinder's own speed L = 9 even from the joint), then on the flat ring, and
// after each pass over the arc, a straight line at the distance |c| from the axis; ends at
// the rim t = 1 (or t = 0 for a start downwards).
std::function<void(const CasoCadeia&, const Geodesica&)> pela_mista()
{
    return [](const CasoCadeia& c, const Geodesica& g) {
        const double psi0 = radianos(c.psi0_graus), teta0 = radianos(c.teta0_graus), c0 = c0_de(c);
        EXPECT_EQ(g.fim, FimGeodesica::borda);
        EXPECT_EQ(g.pontos.back().t, std::cos(psi0) > 0 || std::fabs(c0) > 2 ? 1.0 : 0.0);
        std::vector<std::vector<const PontoGeodesica*>> retas(1);
        for (const auto& p : g.pontos) {
            if (p.t < 1.0 / 3 && c.t0 <= 1.0 / 3) {  // on the cylinder before any pass over the arc
                ASSERT_NEAR(p.t, c.t0 + p.s * std::cos(psi0) / 9, 1e-12) << "s = " << p.s;
                ASSERT_NEAR(p.theta, teta0 + p.s * std::sin(psi0) / 2, 1e-12) << "s = " << p.s;
                ASSERT_NEAR(p.psi, psi0, 1e-12) << "s = " << p.s;
            }
            if (p.t > 2.0 / 3)
                retas.back().push_back(&p);
            else if (!retas.back().empty())
                retas.emplace_back();
        }
        int passagens = 0;
        for (const auto& reta : retas) {
            if (reta.size() < 3) continue;
            ++passagens;
            // Every point on the chord from the pass's first to its last; the chord's line at |c|.
            const PontoGeodesica &a = *reta.front(), &b = *reta.back();
            const double dx = b.x - a.x, dz = b.z - a.z, d = std::hypot(dx, dz);
            for (const auto* p : reta) ASSERT_NEAR(((p->x - a.x) * dz - (p->z - a.z) * dx) / d, 0.0, 1e-9) << "s = " << p->s;
            EXPECT_NEAR(std::fabs(a.x * dz - a.z * dx) / d, std::fabs(c0), 1e-9);
        }
        EXPECT_GE(passagens, c.t0 > 2.0 / 3 || std::cos(psi0) > 0 ? 1 : 0);
        if (std::fabs(c0) > 2) {  // turns on the arc where r = |c|: at height 3 + sqrt(4 - (4 - |c|)^2)
            const Perfil perfil = cadeia(c.perfil);
            ASSERT_EQ(g.retornos.size(), 1u);
            EXPECT_NEAR(avalia(perfil, g.retornos[0].t).y, 3 + std::sqrt(4 - (4 - std::fabs(c0)) * (4 - std::fabs(c0))), 1e-9);
        }
    };
}

const CasoCadeia casos_cadeia[] = {
    // toro:3,1 from the outer equator (t = 0, a joint, r0 = 4): |c| < 2 circles, 2 < |c| < 4 oscillates.
    {"torus_circling_upwards", "toro:3,1", toro(3, 1, 4), 0.0, 0, 20, 50, 1e-3, circula(3, 1)},
    {"torus_circling_just_inside_the_bound", "toro:3,1", toro(3, 1, 4), 0.0, 15, 29, 50, 1e-3, circula(3, 1)},
    {"torus_circling_downwards_clockwise", "toro:3,1", toro(3, 1, 4), 0.0, 0, -160, 50, 1e-3, circula(3, 1)},
    {"torus_circling_from_the_inner_equator", "toro:3,1", toro(3, 1, 2), 0.5, 0, 70, 50, 1e-3, circula(3, 1)},
    {"torus_circling_from_t_1_which_is_t_0", "toro:3,1", toro(3, 1, 4), 1.0, 0, 20, 50, 1e-3, circula(3, 1)},
    {"torus_oscillating", "toro:3,1", toro(3, 1, 4), 0.0, 0, 60, 50, 1e-3, oscila(3, 1)},
    {"torus_oscillating_clockwise_downwards", "toro:3,1", toro(3, 1, 4), 0.0, 40, -135, 50, 1e-3, oscila(3, 1)},
    {"torus_oscillating_just_outside_the_bound", "toro:3,1", toro(3, 1, 4), 0.0, 0, 31, 50, 1e-3, oscila(3, 1)},
    // The top circle (t = 1/4, a joint) along the parallel: a turning point on a joint, every
    // later turn on the joint at t = 1/4 or 3/4.
    {"torus_turning_on_the_joints", "toro:3,1", toro(3, 1, 3), 0.25, 0, 90, 50, 1e-3, oscila(3, 1)},
    {"thin_torus_oscillating", "toro:5,0.5", toro(5, 0.5, 5.5), 0.0, 0, 70, 30, 1e-3, oscila(5, 0.5)},
    // esfera:R from the equator (t = 1/2, the joint of its two arcs).
    {"great_circle_once_round", "esfera:1", esfera(1), 0.5, 0, 30, 2 * PI, 1e-3, circulo_maximo(1)},
    {"great_circle_steep", "esfera:2.5", esfera(2.5), 0.5, 70, 10, 4 * PI * 2.5, 1e-3, circulo_maximo(2.5)},
    {"great_circle_shallow_clockwise", "esfera:1", esfera(1), 0.5, 0, -75, 2 * PI, 1e-3, circulo_maximo(1)},
    {"great_circle_downwards", "esfera:2", esfera(2), 0.5, -30, 135, 3 * PI * 2, 1e-3, circulo_maximo(2)},
    {"equator", "esfera:1", esfera(1), 0.5, 0, 90, 2 * PI, 1e-3, circulo_maximo(1)},
    {"meridian_through_both_poles", "esfera:1.5", esfera(1.5), 0.5, 20, 0, 10, 1e-3, pelos_polos},
    // MISTA: up the cylinder, over the arc and out across the ring; from the cylinder-arc joint
    // down the cylinder and up over the arc; from the ring inwards, turning on the arc.
    {"chain_helix_arc_line", MISTA, mista(2), 0.1, 0, 60, 20, 1e-3, pela_mista()},
    {"chain_from_a_joint_down_the_cylinder", MISTA, mista(2), 1.0 / 3, 10, 150, 20, 1e-3, pela_mista()},
    {"chain_from_a_joint_over_the_arc", MISTA, mista(2), 1.0 / 3, 0, 30, 20, 1e-3, pela_mista()},
    {"chain_turning_on_the_arc", MISTA, mista(5.5), 2.0 / 3 + 0.25, 0, 150, 20, 1e-3, pela_mista()},
};

class GeodesicasEmCadeias : public testing::TestWithParam<CasoCadeia> {};

TEST_P(GeodesicasEmCadeias, FollowTheirIndependentTruth)
{
    const CasoCadeia& c = GetParam();
    const Perfil perfil = cadeia(c.perfil);
    const Geodesica g = traca_geodesica(perfil, inicio(c));
    espera_na_cadeia(c, perfil, g);
    c.verifica(c, g);
}

TEST_P(GeodesicasEmCadeias, AreTheSamePointByPointAsTheTracedOneAtATime)
{
    const CasoCadeia& c = GetParam();
    espera_o_mesmo_tracado(cadeia(c.perfil), inicio(c));
}

INSTANTIATE_TEST_SUITE_P(Casos, GeodesicasEmCadeias, testing::ValuesIn(casos_cadeia),
                         [](const testing::TestParamInfo<CasoCadeia>& i) { return i.param.nome; });

// No step straddles a joint: the Runge-Kutta error keeps its fourth order across them, so
// halving the step shrinks Clairaut's drift some 16 times (a step straddling MISTA's jump in
// L drifts by some 1e-4 whatever the step).
TEST(GeodesicaEmCadeia, HalvingTheStepShrinksTheDriftAtFourthOrderAcrossJoints)
{
    const Perfil perfil = cadeia(MISTA);
    const InicioGeodesica inicios[] = {
        {0.1, 0, radianos(60), 20, 0},
        {2.0 / 3 + 0.25, 0, radianos(150), 20, 0},
        {1.0 / 3, 0, radianos(30), 20, 0},
    };
    for (InicioGeodesica i : inicios) {
        i.passo = 0.02;
        const Geodesica grosso = traca_geodesica(perfil, i);
        i.passo = 0.01;
        const Geodesica fino = traca_geodesica(perfil, i);
        EXPECT_LT(grosso.deriva_maxima, 1e-9 * std::fabs(grosso.clairaut)) << i.t0;
        EXPECT_GT(grosso.deriva_maxima, 8 * fino.deriva_maxima) << i.t0;
    }
}

// A cylinder r = 2 of 40 straight segments, the first 39 of uneven lengths from 0.0005 to
// 0.0025 (L jumping at every joint), the last up to y = 3: a step of 0.01 crosses several
// joints, each cut and carried on from; the helix y = y0 + s cos psi, theta = theta0 +
// s sin psi / 2 all the same, up to the rim (to 1e-10: t's rounding, times the last
// segment's L of some 120; steps straddling the joints go far astray).
TEST(GeodesicaEmCadeia, ManyJointsInOneStep)
{
    std::string texto;
    double y = 0;
    for (int j = 0; j < 39; ++j) {
        const double dy = 0.0005 + 0.0005 * (j * 7 % 5);
        texto += "2," + std::to_string(y) + " 2," + std::to_string(y + dy) + "; ";
        y += dy;
    }
    texto += "2," + std::to_string(y) + " 2,3";
    const Perfil perfil = cadeia(texto.c_str());
    ASSERT_EQ(perfil.segmentos(), 40);
    for (const double psi : {30.0, -60.0}) {
        const double psi0 = radianos(psi);
        const Geodesica g = traca_geodesica(perfil, {0.0, 0.0, psi0, 7, 0.01});
        EXPECT_EQ(g.fim, FimGeodesica::borda) << psi;
        ASSERT_GT(g.pontos.size(), 300u) << psi;
        for (const auto& p : g.pontos) {
            ASSERT_NEAR(p.y, p.s * std::cos(psi0), 1e-10) << psi << ", s = " << p.s;
            ASSERT_NEAR(p.theta, p.s * std::sin(psi0) / 2, 1e-10) << psi << ", s = " << p.s;
            ASSERT_NEAR(p.psi, psi0, 1e-12) << psi << ", s = " << p.s;
        }
        for (std::size_t i = 1; i + 1 < g.pontos.size(); ++i) ASSERT_NEAR(g.pontos[i].s - g.pontos[i - 1].s, 0.01, 1e-12) << psi << " point " << i;
    }
}

// From t = 1 of a closed chain, which is t = 0: the very same path, reported from t = 0.
TEST(GeodesicaEmCadeia, OnAClosedChainT1IsT0)
{
    const Perfil perfil = cadeia("toro:3,1");
    for (const double psi : {20.0, 160.0, 90.0, -60.0}) {
        const Geodesica a = traca_geodesica(perfil, {0.0, 0, radianos(psi), 5, 1e-3});
        const Geodesica b = traca_geodesica(perfil, {1.0, 0, radianos(psi), 5, 1e-3});
        ASSERT_EQ(a.pontos.size(), b.pontos.size());
        EXPECT_EQ(b.pontos.front().t, 0.0);
        for (std::size_t i = 0; i < a.pontos.size(); ++i) {
            ASSERT_EQ(a.pontos[i].t, b.pontos[i].t) << psi << " point " << i;
            ASSERT_EQ(a.pontos[i].theta, b.pontos[i].theta) << psi << " point " << i;
        }
        EXPECT_EQ(a.voltas, b.voltas);
    }
}

}  // namespace
