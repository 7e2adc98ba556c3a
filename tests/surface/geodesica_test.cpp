// Geodesics against independent truth: closed forms on a cylinder and a cone, arc lengths
// by quadrature of the profile in Bernstein form, and Clairaut's relation.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <functional>
#include <numbers>
#include <string>

#include "comum/referencia.h"
#include "surface/geodesica.h"
#include "surface/perfil.h"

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

TEST_P(Geodesicas, AreTheSamePointByPointAsTheTracedOneAtATime)
{
    const Caso& c = GetParam();
    const Geodesica g = traca_geodesica(perfil_de(c.P), inicio(c));
    TracadoGeodesica tracado(perfil_de(c.P), inicio(c));
    std::size_t i = 0;
    while (const auto p = tracado.proximo()) {
        ASSERT_LT(i, g.pontos.size());
        ASSERT_EQ(p->s, g.pontos[i].s);
        ASSERT_EQ(p->t, g.pontos[i].t);
        ASSERT_EQ(p->theta, g.pontos[i].theta);
        ASSERT_EQ(p->psi, g.pontos[i].psi);
        ++i;
    }
    EXPECT_EQ(i, g.pontos.size());
    EXPECT_FALSE(tracado.proximo());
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

}  // namespace
