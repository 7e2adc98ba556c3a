// Profiles made of segments: the presets against the closed forms of the sphere, the torus and
// the spheroid; a mixed chain against a second evaluation by de Casteljau's algorithm; joints; closed grids;
// the text form and its refusals.
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <functional>
#include <memory>
#include <tuple>
#include <map>
#include <numbers>
#include <set>
#include <string>
#include <utility>
#include <variant>
#include <vector>

#include "surface/dominio.h"
#include "surface/grade.h"
#include "surface/juncoes.h"
#include "surface/perfil.h"
#include "surface/ponto.h"
#include "surface/segmentos.h"
#include "surface/superficie.h"
#include "surface/texto_perfil.h"

namespace {

// Parses a text that the test expects to be readable. On a refusal the failure names the text and
// the reason, and std::get then throws, which ends the test instead of going on with no profile.
// Only the syntax is checked here; the shape is left to recusa_perfil.
Perfil lido(const std::string& texto)
{
    auto p = le_perfil(texto);
    if (auto* erro = std::get_if<std::string>(&p)) ADD_FAILURE() << texto << ": " << *erro;
    return std::get<Perfil>(p);
}

// What a closed form says at a point, every curvature against the outward normal.
struct Fechada {
    Vetor normal;
    double km, kp;  // along the meridian and along the parallel
};

// The sphere of radius R about the origin: every point umbilic, normals out.
Fechada esfera(const Vetor& p, double R)
{
    // Curving away from the outward normal counts as negative. With R = 2.5 both curvatures are
    // -0.4, so K = 0.16 and H = -0.4.
    return {{p[0] / R, p[1] / R, p[2] / R}, -1 / R, -1 / R};
}

// The torus: a tube of radius r about the circle of radius R; v the angle about the tube from
// the outer equator, read from the point itself.
Fechada toro(const Vetor& p, double R, double r)
{
    // rho is the distance from the axis of revolution. It must not be 0, which R > r ensures. With
    // R = 3 and r = 1, the outer equator has km = -1, kp = -1/4 and K = 1/4; the inner one has c =
    // -1, kp = 1/2 and K = -1/2.
    const double rho = std::hypot(p[0], p[2]);
    const double v = std::atan2(p[1], rho - R);
    const double c = std::cos(v), s = std::sin(v);
    return {{c * p[0] / rho, s, c * p[2] / rho}, -1 / r, -c / (R + r * c)};
}

// The spheroid x^2/a^2 + y^2/c^2 = 1 turned about y, at parametric latitude u (x = a cos u,
// y = c sin u): meridian a c / q^3, parallel c / (a q), q = sqrt(a^2 sin^2 u + c^2 cos^2 u).
Fechada elipsoide(const Vetor& p, double a, double c)
{
    // The cosine and sine of the latitude are read off the point, so no angle has to be inverted.
    // At a pole rho = 0 and q = a, and both curvatures become -c / a^2: for a = 1, c = 3 that is
    // -3 each.
    const double rho = std::hypot(p[0], p[2]);
    const double cu = rho / a, su = p[1] / c;
    const double q = std::sqrt(a * a * su * su + c * c * cu * cu);
    // The outward normal is the gradient (x / a^2, y / c^2) normalised.
    const double nx = cu / a, ny = su / c, L = std::hypot(nx, ny);
    // On the axis the radial direction is undefined, and dividing by rho would give NaN. Any unit
    // vector will do there, because nx is 0 and cancels it.
    const double radial[2] = {rho > 0 ? p[0] / rho : 1, rho > 0 ? p[2] / rho : 0};
    return {{nx / L * radial[0], ny / L, nx / L * radial[1]}, -a * c / (q * q * q), -c / (a * q)};
}

struct CasoPredefinido {
    const char* nome;
    std::string texto;
    double escala;                            // 1/L: the curvature scale of the tolerance
    Fechada (*fechada)(const Vetor&, const std::vector<double>&);
    std::vector<double> parametros;
    std::vector<double> ts;                   // poles, joints, equators among them
    std::function<void(const Vetor&, const std::vector<double>&)> sobre;  // the point lies on the surface
};
void PrintTo(const CasoPredefinido& c, std::ostream* os) { *os << c.nome; }

// The tolerance is relative to the expected value but never tighter than the surface's own scale,
// which keeps it usable where the expected value is 0. On top of toro:3,1 K is 0 and the scale is
// 1/16, so 6.25e-14 is allowed. A NaN fails, as its comparison is false.
void perto(double a, double b, double escala, const std::string& o_que)
{
    EXPECT_LE(std::abs(a - b), 1e-12 * std::max(std::abs(b), escala)) << o_que << ": " << a << " against " << b;
}

// The parameterised cases are registered as Cadeias/Predefinidos, so the plain tests further down
// can use the same suite name.
class Predefinidos : public testing::TestWithParam<CasoPredefinido> {};

TEST_P(Predefinidos, MatchTheirClosedFormsAtEveryPointPolesAndJointsIncluded)
{
    const CasoPredefinido& c = GetParam();
    const Perfil p = lido(c.texto);
    // Reading a text does not judge its geometry, so the shape is checked before anything is
    // evaluated. The message dereferences the refusal only when there is one.
    ASSERT_FALSE(recusa_perfil(p).has_value()) << recusa_perfil(p)->texto;
    for (const double t : c.ts)
        for (const double theta : {0.0, 1.3, -2.9}) {
            const Ponto x = analisa_ponto(p, t, theta);
            const std::string onde = std::string(c.nome) + " at t = " + std::to_string(t) + ", theta = " + std::to_string(theta);
            // The closed form takes the computed position as its input, so a misplaced point could
            // still agree with the curvatures of wherever it landed. Checking first that the point
            // lies on the surface rules that out.
            c.sobre(x.position, c.parametros);
            const Fechada f = c.fechada(x.position, c.parametros);
            for (int i = 0; i < 3; ++i) perto(x.normal[std::size_t(i)], f.normal[std::size_t(i)], 1, onde + ", normal");
            perto(x.km, f.km, c.escala, onde + ", km");
            perto(x.kp, f.kp, c.escala, onde + ", kp");
            // K is a product of two curvatures, so its tolerance scales with the square of the
            // curvature scale.
            perto(x.K, f.km * f.kp, c.escala * c.escala, onde + ", K");
            perto(x.H, (f.km + f.kp) / 2, c.escala, onde + ", H");
            // The principal curvatures are ordered by signed value, not by size. On the torus's
            // outer equator km = -1 and kp = -1/4, so k1 is the parallel's.
            perto(x.k1, std::max(f.km, f.kp), c.escala, onde + ", k1");
            perto(x.k2, std::min(f.km, f.kp), c.escala, onde + ", k2");
            // d1 lies along the parallel where the parallel's curvature is the larger.
            const Vetor paralelo = {-std::sin(theta), 0, std::cos(theta)};
            // The parallel's direction has no y component, so two products make the whole dot
            // product.
            const double ao_longo = x.d1[0] * paralelo[0] + x.d1[2] * paralelo[2];
            // A principal direction is a line without a sign, hence the absolute value. Where the
            // two curvatures agree within the margin, as all over a sphere, every tangent
            // direction is principal and d1 is not checked.
            if (f.kp > f.km + 1e-9 * c.escala) {
                EXPECT_NEAR(std::abs(ao_longo), 1, 1e-12) << onde;
            } else if (f.km > f.kp + 1e-9 * c.escala) {
                EXPECT_NEAR(ao_longo, 0, 1e-12) << onde;
            }
        }
}

void na_esfera(const Vetor& p, const std::vector<double>& v)
{
    EXPECT_NEAR(std::hypot(p[0], p[1], p[2]), v[0], 1e-12 * v[0]);
}

void no_toro(const Vetor& p, const std::vector<double>& v)
{
    // The inner hypot less R is the horizontal distance from the tube's centre circle; together
    // with the height it must give the tube's radius.
    EXPECT_NEAR(std::hypot(std::hypot(p[0], p[2]) - v[0], p[1]), v[1], 1e-12 * v[0]);
}

void no_elipsoide(const Vetor& p, const std::vector<double>& v)
{
    const double rho = std::hypot(p[0], p[2]);
    EXPECT_NEAR(rho * rho / (v[0] * v[0]) + p[1] * p[1] / (v[1] * v[1]), 1, 1e-12);
}

// The scale is one over the largest extent: R for a sphere, R + r for a torus, the larger
// semi-axis for a spheroid. The values 1e-9 and 1 - 1e-9 sit just off the sphere's poles, where
// the radius of the parallel is nearly 0.
INSTANTIATE_TEST_SUITE_P(
    Cadeias, Predefinidos,
    testing::Values(
        CasoPredefinido{"sphere", "esfera:1", 1, [](const Vetor& p, const std::vector<double>& v) { return esfera(p, v[0]); }, {1},
                        {0, 0.1, 0.25, 0.5, 0.7, 1}, na_esfera},
        CasoPredefinido{"sphere", "esfera:2.5", 1 / 2.5, [](const Vetor& p, const std::vector<double>& v) { return esfera(p, v[0]); },
                        {2.5}, {0, 1e-9, 0.3, 0.5, 1 - 1e-9, 1}, na_esfera},
        // t = 0 and 1: the outer equator; 1/4, 3/4: top and bottom (K = 0); 1/2: the inner equator.
        CasoPredefinido{"torus", "toro:3,1", 1.0 / 4, [](const Vetor& p, const std::vector<double>& v) { return toro(p, v[0], v[1]); },
                        {3, 1}, {0, 0.125, 0.25, 0.4, 0.5, 0.6, 0.75, 0.9, 1}, no_toro},
        CasoPredefinido{"torus", "toro:5,0.5", 1.0 / 5.5, [](const Vetor& p, const std::vector<double>& v) { return toro(p, v[0], v[1]); },
                        {5, 0.5}, {0, 0.2, 0.25, 0.5, 0.75, 0.99}, no_toro},
        CasoPredefinido{"prolate spheroid", "elipsoide:1,3", 1.0 / 3,
                        [](const Vetor& p, const std::vector<double>& v) { return elipsoide(p, v[0], v[1]); }, {1, 3},
                        {0, 0.05, 0.3, 0.5, 0.8, 1}, no_elipsoide},
        CasoPredefinido{"oblate spheroid", "elipsoide:2,0.5", 1.0 / 2,
                        [](const Vetor& p, const std::vector<double>& v) { return elipsoide(p, v[0], v[1]); }, {2, 0.5},
                        {0, 0.2, 0.5, 0.6, 1}, no_elipsoide}),
    [](const testing::TestParamInfo<CasoPredefinido>& caso) {
        // Test names may hold only letters, digits and underscores and must differ. The text is
        // used because nome repeats: esfera:2.5 becomes esfera_2_5.
        std::string n = caso.param.texto;
        std::replace_if(n.begin(), n.end(), [](char ch) { return !std::isalnum(static_cast<unsigned char>(ch)); }, '_');
        return n;
    });

TEST(Predefinidos, TheTorusHasItsKnownCurvaturesOnItsFourCircles)
{
    const Perfil p = lido("toro:3,1");
    EXPECT_TRUE(p.fechado());
    EXPECT_EQ(p.segmentos(), 4);
    // The meridian curvature is -1 all round, so K is minus the parallel's curvature: 1/4 outside,
    // 0 at top and bottom, -1/2 inside.
    const std::pair<double, double> esperado[] = {{0, 1.0 / 4}, {0.25, 0}, {0.5, -1.0 / 2}, {0.75, 0}};
    for (const auto& [t, K] : esperado) EXPECT_NEAR(analisa_ponto(p, t, 0).K, K, 1e-15) << t;
    // t = 1 of a closed chain is t = 0.
    const Ponto a = analisa_ponto(p, 0, 0.4), b = analisa_ponto(p, 1, 0.4);
    EXPECT_EQ(a.position, b.position);
    EXPECT_EQ(a.K, b.K);
}

TEST(Predefinidos, ThePresetPadraoIsTheViewersProfileToTheBit)
{
    const Perfil padrao = lido("padrao");
    const Perfil cubica = perfil_de(ctrlpoints);
    EXPECT_EQ(padrao.texto(), "0,0 6,0 -1,4 3,4");
    for (int i = 0; i <= 64; ++i) {
        // Equality is exact on purpose: going through text must not change a single bit of the
        // position or of either derivative. The 65 values of t include both ends.
        const double t = i / 64.0;
        const Amostra a = avalia(padrao, t), b = avalia(cubica, t);
        EXPECT_EQ(a.x, b.x);
        EXPECT_EQ(a.y, b.y);
        EXPECT_EQ(a.dx, b.dx);
        EXPECT_EQ(a.dy, b.dy);
        EXPECT_EQ(a.ddx, b.ddx);
        EXPECT_EQ(a.ddy, b.ddy);
    }
}

// ---- A mixed chain: a line, a rational quadratic and a rational cubic, G1 at both joints.

const char* const MISTA = "1,-1 1,0; 1,0 1,1,0.5 2,1; 2,1 3,1,2 3,2,0.7 2,3";

// The same segment evaluated a second way: de Casteljau's algorithm on the homogeneous points
// (w x, w y, w) and on their hodographs, in long double, then the quotient rule.
struct Segunda {
    // The derivatives are taken in the chain's t, not in the segment's own u.
    long double x, y, dx, dy, ddx, ddy;
};

// De Casteljau on n + 1 homogeneous points, in place.
std::array<long double, 3> casteljau(std::vector<std::array<long double, 3>> q, long double u)
{
    // Each pass replaces q[i] by a blend with q[i + 1], which still holds its old value because i
    // goes up; after the last pass q[0] is the point. The vector is passed by value, so the
    // caller's points stay as they were. It must hold at least one point.
    for (std::size_t n = q.size(); n > 1; --n)
        for (std::size_t i = 0; i + 1 < n; ++i)
            for (int c = 0; c < 3; ++c) q[i][std::size_t(c)] = (1 - u) * q[i][std::size_t(c)] + u * q[i + 1][std::size_t(c)];
    return q[0];
}

// The control points of the derivative: n times the differences of neighbours, one point fewer
// than given. The input must not be empty, because its size less 1 is taken unsigned.
std::vector<std::array<long double, 3>> hodografo(const std::vector<std::array<long double, 3>>& q)
{
    std::vector<std::array<long double, 3>> d;
    const long double n = static_cast<long double>(q.size() - 1);
    for (std::size_t i = 0; i + 1 < q.size(); ++i)
        d.push_back({n * (q[i + 1][0] - q[i][0]), n * (q[i + 1][1] - q[i][1]), n * (q[i + 1][2] - q[i][2])});
    // The derivative of a single point is zero. A line needs this for its second derivative: two
    // points give one difference, then none, and casteljau reads q[0].
    if (d.empty()) d.push_back({0, 0, 0});
    return d;
}

// Evaluates the segment at u within a chain of S equal spans of t. Since u = S t - j, a first
// derivative in t is S times the one in u, and a second is S^2 times.
Segunda segunda(const Segmento& g, long double u, int S)
{
    std::vector<std::array<long double, 3>> q;
    for (int i = 0; i <= g.grau; ++i) {
        const std::size_t k = std::size_t(i);
        q.push_back({static_cast<long double>(g.w[k]) * g.x[k], static_cast<long double>(g.w[k]) * g.y[k], g.w[k]});
    }
    const auto d1 = hodografo(q), d2 = hodografo(d1);
    const auto v = casteljau(q, u), d = casteljau(d1, u), dd = casteljau(d2, u);
    Segunda r;
    r.x = v[0] / v[2];
    r.y = v[1] / v[2];
    // With x = X / W, differentiating X = x W gives x' = (X' - x W') / W, and once more x'' = (X''
    // - 2 x' W' - x W'') / W.
    r.dx = (d[0] - r.x * d[2]) / v[2];
    r.dy = (d[1] - r.y * d[2]) / v[2];
    r.ddx = (dd[0] - 2 * r.dx * d[2] - r.x * dd[2]) / v[2];
    r.ddy = (dd[1] - 2 * r.dy * d[2] - r.y * dd[2]) / v[2];
    // The scaling comes last because the second derivatives above use the first ones in u. For
    // three segments the factors are 3 and 9.
    r.dx *= S, r.dy *= S, r.ddx *= S * S, r.ddy *= S * S;
    return r;
}

TEST(CadeiaMista, AgreesWithDeCasteljauOnEverySegment)
{
    const Perfil p = lido(MISTA);
    ASSERT_FALSE(recusa_perfil(p).has_value()) << recusa_perfil(p)->texto;
    ASSERT_EQ(p.segmentos(), 3);
    EXPECT_EQ(p.segmento(0).grau, 1);
    EXPECT_EQ(p.segmento(1).grau, 2);
    EXPECT_EQ(p.segmento(2).grau, 3);
    EXPECT_FALSE(p.fechado());
    for (int j = 0; j < 3; ++j)
        for (int i = 0; i <= 40; ++i) {
            const double u = i / 40.0;
            const Amostra a = avalia_segmento(p, j, u);
            const Segunda b = segunda(p.segmento(j), u, 3);
            // The tolerance starts at 1e-12 and grows tenfold with each derivative, to 1e-10 for
            // the second.
            const double e = 1e-13 * 10;
            EXPECT_NEAR(a.x, double(b.x), e) << j << " " << u;
            EXPECT_NEAR(a.y, double(b.y), e);
            EXPECT_NEAR(a.dx, double(b.dx), e * 10);
            EXPECT_NEAR(a.dy, double(b.dy), e * 10);
            EXPECT_NEAR(a.ddx, double(b.ddx), e * 100);
            EXPECT_NEAR(a.ddy, double(b.ddy), e * 100);
            // Along the chain's t, inside the segment: the same evaluation.
            if (i > 0 && i < 40) {
                // The ends are left out: at u = 1 the chain's t is a joint, where avalia takes the
                // next segment, whose second derivatives may differ. Inside, j = 0 and u = 0.5
                // give t = 1/6; rounding in that division is why the match is near and not exact.
                const Amostra c = avalia(p, (j + u) / 3);
                EXPECT_NEAR(c.x, a.x, 1e-14);
                EXPECT_NEAR(c.ddy, a.ddy, 1e-11);
            }
        }
}

TEST(CadeiaMista, AJointCarriesTheLaterSegmentAndTheLimitFromBelowTheEarlier)
{
    const Perfil p = lido(MISTA);
    for (int j = 1; j < 3; ++j) {
        const double t = j / 3.0;
        EXPECT_TRUE(p.em_juncao(t));
        // A t within rounding of a joint still counts as on it, while 1e-9 away is inside a
        // segment.
        EXPECT_TRUE(p.em_juncao(t + 1e-13));
        EXPECT_FALSE(p.em_juncao(t + 1e-9));
        EXPECT_EQ(p.segmento_de(t), j);
        EXPECT_EQ(p.segmento_de(t - 1e-9), j - 1);
        const Amostra depois = avalia(p, t), inicio = avalia_segmento(p, j, 0);
        const Amostra antes = avalia_a_esquerda(p, t), fim = avalia_segmento(p, j - 1, 1);
        // Exact equality shows that the later segment is evaluated at its own start, and below
        // that the left limit is the earlier one at its end, with no blending of the two.
        EXPECT_EQ(depois.ddx, inicio.ddx);
        EXPECT_EQ(antes.ddx, fim.ddx);
        // The same point, the same unit tangent (G1), from either side.
        EXPECT_NEAR(depois.x, antes.x, 1e-15);
        EXPECT_NEAR(depois.y, antes.y, 1e-15);
        // Only the directions are compared, as the speeds may differ. At (2, 1) the quadratic
        // arrives with derivative 2 * 0.5 * (1, 0) = (1, 0) in u, and the cubic leaves with 3 * 2
        // * (1, 0) = (6, 0).
        EXPECT_NEAR(std::atan2(depois.dy, depois.dx), std::atan2(antes.dy, antes.dx), 1e-12);
    }
    // The ends of an open chain are not joints, and t = 1 belongs to the last segment instead of
    // one past it.
    EXPECT_FALSE(p.em_juncao(0));
    EXPECT_FALSE(p.em_juncao(1));
    EXPECT_EQ(p.segmento_de(1), 2);
}

// ---- Joints: which curvatures jump, and the interior of a grid.

TEST(Juncoes, ACylinderMeetingAHemisphereJumpsAndTwoQuarterCirclesDoNot)
{
    // A cylinder of radius 1 up to y = 0, then the upper quarter circle to the pole.
    const Perfil tampa = lido("1,-2 1,0; 1,0 1,1,0.70710678118654757 0,1");
    ASSERT_FALSE(recusa_perfil(tampa).has_value()) << recusa_perfil(tampa)->texto;
    const auto j = juncoes(tampa);
    // Two segments share t equally, so their single joint is at 1/2. There the meridian's
    // curvature goes from 0 to -1 while the parallel's stays -1, which is why K jumps and k2 does
    // not.
    ASSERT_EQ(j.size(), 1u);
    EXPECT_EQ(j[0].t, 0.5);
    EXPECT_EQ(j[0].segmento, 1);
    EXPECT_TRUE(j[0].salta(Quantidade::K));       // 0 below, 1 above
    EXPECT_FALSE(j[0].salta(Quantidade::k2));     // the parallel's -1 on both sides
    EXPECT_NEAR(j[0].antes.K, 0, 1e-15);
    EXPECT_NEAR(j[0].depois.K, 1, 1e-14);

    const auto esfera = juncoes(lido("esfera:1"));
    // The sphere is two quarter circles, so it has a joint at the equator, but no quantity changes
    // there.
    ASSERT_EQ(esfera.size(), 1u);
    EXPECT_FALSE(esfera[0].salta());
    EXPECT_TRUE(juncoes(lido("1,0 2,1")).empty());
    EXPECT_EQ(juncoes(lido("toro:3,1")).size(), 4u);  // t = 0 too, where the chain closes

    Grade g;
    g.aneis = 6;
    g.passos = 4;  // parallels at t = 0, 1/4, 1/2 (the joint), 3/4, 1 (the pole)
    const Malha m(tampa, g);
    // Out of the interior are the open rim at k = 0, the joint where curvatures jump at k = 2 and
    // the pole at k = 4.
    const bool esperado[] = {false, true, false, true, false};
    for (int k = 0; k < m.paralelos(); ++k) EXPECT_EQ(m.interior(k), esperado[k]) << k;
    const Malha sem_salto(lido("esfera:1"), g);
    // The sphere's parallel k = 2 is on a joint too, but nothing jumps there, so it stays
    // interior.
    for (int k = 1; k < 4; ++k) EXPECT_TRUE(sem_salto.interior(k)) << k;
}

// Whether a curvature jumps is judged against the profile's own size, wherever it stands: a
// straight segment meeting, G1, a quadratic that bends away by delta over its length, so the
// curvature jumps from 0 to about delta / (2 L) (K by that times the parallel's -1/R).
TEST(Juncoes, AJumpIsJudgedAgainstTheProfilesSizeWhereverItStands)
{
    struct Caso {
        const char* nome;
        double escala, altura, delta;  // the chain scaled by escala, raised by altura, its bend
        bool salta_K, salta_k1;
    } casos[] = {
        {"a bend of 1e-12: rounding, no jump", 1, 0, 2e-12, false, false},
        {"the same bend raised to y = 1e5", 1, 1e5, 2e-12, false, false},
        {"a bend of 1e-7: a jump, 100 times the tolerance", 1, 0, 2e-7, true, true},
        {"the same raised to y = 1e5", 1, 1e5, 2e-7, true, true},
        {"a 1000 times larger profile, K jumping by 1e-7 of its 1/L^2", 1000, 0, 2e-4, true, true},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.nome);
        const double L = c.escala, y0 = c.altura;
        char texto[300];
        std::snprintf(texto, sizeof texto, "%.17g,%.17g %.17g,%.17g; %.17g,%.17g %.17g,%.17g %.17g,%.17g", L, y0, L, y0 + L, L, y0 + L, L,
                      y0 + 2 * L, L + c.delta, y0 + 3 * L);
        const Perfil p = lido(texto);
        ASSERT_FALSE(recusa_perfil(p).has_value()) << recusa_perfil(p)->texto;
        const auto j = juncoes(p);
        ASSERT_EQ(j.size(), 1u);
        EXPECT_EQ(j[0].salta(Quantidade::K), c.salta_K) << j[0].antes.K << " " << j[0].depois.K;
        EXPECT_EQ(j[0].salta(Quantidade::k1), c.salta_k1) << j[0].antes.k1 << " " << j[0].depois.k1;
        EXPECT_EQ(juncoes_com_salto(p).size(), c.salta_K || c.salta_k1 ? 1u : 0u);
    }
}

// ---- Closed grids.

struct Contagem {
    // Vertices, edges and triangles counted from what the grid hands out, not from its own totals.
    // valencia maps a vertex's number to how many distinct edges meet there.
    std::int64_t V = 0, E = 0, F = 0;
    std::map<std::int32_t, int> valencia;
    bool faixa_fecha = false;  // the last band reaches parallel 0
};

Contagem conta(const Malha& m)
{
    Contagem c;
    std::set<std::pair<std::int32_t, std::int32_t>> arestas;
    std::vector<Vertice> v;
    std::vector<Triangulo> t;
    for (int k = 0; k < m.paralelos(); ++k) {
        m.paralelo(k, v);
        c.V += std::int64_t(v.size());
    }
    for (int k = 0; k < m.passos(); ++k) {
        m.tira(k, t);
        EXPECT_EQ(int(t.size()), m.triangulos_na_tira(k));
        c.F += std::int64_t(t.size());
        for (const Triangulo& x : t) {
            for (const auto& [a, b] : {std::pair{x.a, x.b}, std::pair{x.b, x.c}, std::pair{x.c, x.a}})
                arestas.insert({std::min(a, b), std::max(a, b)});
            if (k == m.passos() - 1)
                for (std::int32_t i : {x.a, x.b, x.c}) c.faixa_fecha = c.faixa_fecha || i < m.aneis();
        }
    }
    c.E = std::int64_t(arestas.size());
    for (const auto& [a, b] : arestas) ++c.valencia[a], ++c.valencia[b];
    return c;
}

TEST(GradeFechada, ATorusWrapsInTWithNoRimNoPoleAndEulerCharacteristicZero)
{
    const Perfil p = lido("toro:3,1");
    for (const auto& [N, M] : {std::pair{8, 8}, std::pair{5, 12}, std::pair{36, 30}}) {
        Grade g;
        g.aneis = N;
        g.passos = M;
        ASSERT_FALSE(recusa_grade(p, g).has_value());
        const Malha m(p, g);
        EXPECT_TRUE(m.fechada());
        // A closed grid has as many parallels as bands; an open one has one parallel more.
        EXPECT_EQ(m.paralelos(), M);
        EXPECT_EQ(m.vertices(), std::int64_t(N) * M);
        EXPECT_EQ(m.triangulos(), 2 * std::int64_t(N) * M);
        const Contagem c = conta(m);
        EXPECT_EQ(c.V, m.vertices());
        EXPECT_EQ(c.F, m.triangulos());
        // For 8 by 8 there are 64 vertices, 128 triangles and 192 edges: 64 - 192 + 128 = 0.
        EXPECT_EQ(c.V - c.E + c.F, 0) << N << "," << M;
        EXPECT_TRUE(c.faixa_fecha);
        // Every edge has two ends, so the mean valence is 2 * 192 / 64 = 6. A seam with doubled or
        // unjoined vertices would break the uniform 6 even where the totals came out right.
        for (const auto& [v, n] : c.valencia) EXPECT_EQ(n, 6) << "vertex " << v;
        for (int k = 0; k < M; ++k) EXPECT_TRUE(m.interior(k)) << k;
        // Parallels at t = k / M, the last at (M - 1) / M: t = 1 is parallel 0 again.
        std::vector<Vertice> v;
        m.paralelo(M - 1, v);
        EXPECT_EQ(v[0].ponto.t, double(M - 1) / M);
    }
}

// A closed grid's index wraps in both directions: ring N is ring 0, parallel M is parallel 0;
// the last strip's triangles are made from it, so they join parallel M - 1 to parallel 0.
TEST(GradeFechada, TheIndexWrapsRoundTheRingsAndRoundTheTube)
{
    Grade g;
    g.aneis = 5;
    g.passos = 4;
    const Malha m(lido("toro:3,1"), g);
    for (int k = 0; k < 4; ++k) {
        EXPECT_EQ(m.indice(5, k), m.indice(0, k));
        EXPECT_EQ(m.indice(-1, k), m.indice(4, k));
        EXPECT_EQ(m.indice(2, k), 5 * k + 2);
    }
    EXPECT_EQ(m.indice(3, 4), m.indice(3, 0));
    std::vector<Triangulo> t;
    m.tira(3, t);
    std::set<std::int32_t> usados;
    for (const Triangulo& x : t) usados.insert({x.a, x.b, x.c});
    EXPECT_EQ(usados, (std::set<std::int32_t>{0, 1, 2, 3, 4, 15, 16, 17, 18, 19}));
}

TEST(GradeFechada, AlternatingDiagonalsCloseOnlyWithEvenCounts)
{
    const Perfil p = lido("toro:3,1");
    Grade g;
    g.diagonais = Diagonais::alternadas;
    // The diagonals alternate like a chessboard in both directions. Around a closed direction with
    // an odd count, the last cell would meet a first cell of its own kind, so both counts must be
    // even.
    for (const auto& [N, M, aceito] : {std::tuple{8, 8, true}, std::tuple{7, 8, false}, std::tuple{8, 9, false}}) {
        g.aneis = N;
        g.passos = M;
        EXPECT_EQ(!recusa_grade(p, g).has_value(), aceito) << N << "," << M;
        if (!aceito) continue;
        const Contagem c = conta(Malha(p, g));
        EXPECT_EQ(c.V - c.E + c.F, 0);
        std::map<int, int> quantas;
        for (const auto& [v, n] : c.valencia) ++quantas[n];
        // Every vertex has four grid edges. Half of the vertices also receive four diagonals and
        // the other half none, so 8 by 8 gives 32 of valence 8 and 32 of valence 4.
        EXPECT_EQ(quantas[8], N * M / 2);
        EXPECT_EQ(quantas[4], N * M / 2);
    }
    // Back to equal diagonals, which do not need even counts, so that the refusal can come only
    // from the two parallels.
    g.diagonais = Diagonais::iguais;
    g.aneis = 8;
    g.passos = 2;
    EXPECT_TRUE(recusa_grade(p, g).has_value());  // two parallels cannot close a tube
}

TEST(GradeFechada, TheTremorMovesEveryVertexAndStaysInsideItsCell)
{
    const Perfil p = lido("toro:3,1");
    Grade g;
    g.aneis = 12;
    g.passos = 10;
    g.tremor = 0.2;
    const Malha m(p, g);
    std::vector<Vertice> v;
    int movidos = 0;
    for (int k = 0; k < m.paralelos(); ++k) {
        m.paralelo(k, v);
        for (const Vertice& x : v) {
            movidos += x.ponto.t != double(k) / 10;
            // The tremor is a fraction of the step in t: at most 0.2 * 1/10 = 0.02 either way, so
            // neighbouring parallels cannot cross. For parallel 0 the bound also requires t to be
            // given near 0, not wrapped round to near 1.
            EXPECT_LE(std::abs(x.ponto.t - double(k) / 10), 0.2 / 10 + 1e-15);
        }
    }
    EXPECT_EQ(movidos, 120);  // parallel 0 too: a closed surface has no fixed rim
}

TEST(GradeFechada, TheViewersStoreOfATorusClosesItsMeridians)
{
    auto s = std::make_unique<Superficie>();
    ASSERT_FALSE(constroi_se_aceito(lido("toro:3,1"), *s).has_value());
    EXPECT_EQ(s->fechado, 1);
    int segmentos = 0, fechos = 0;
    para_cada_segmento(s->fechado != 0, [&](Familia f, int, int ka, int, int kb) {
        ++segmentos;
        // Counts the meridian pieces that run from the last stored parallel back to parallel 0; a
        // closed surface must have exactly one for each meridian.
        fechos += f == Familia::meridiano && ka == aSteps - 1 && kb == 0;
    });
    EXPECT_EQ(segmentos, 2160);
    EXPECT_EQ(fechos, ANEIS);
    auto aberta = std::make_unique<Superficie>();
    ASSERT_FALSE(constroi_se_aceito(lido("esfera:1"), *aberta).has_value());
    EXPECT_EQ(aberta->fechado, 0);
}

// ---- The text form.

TEST(TextoPerfil, ReadsSpacesWeightsAndWritesBackTheSameSegments)
{
    const Perfil p = lido("  1 , -1   1,0 ;1,0 1, 1 ,0.5 2,1;  2,1 3,1,2 3,2,0.7 2,3 ");
    const Perfil q = lido(MISTA);
    // Spacing is not kept: both spellings come back in one normal form, without stray blanks and
    // with a weight of 1 left out.
    EXPECT_EQ(p.texto(), q.texto());
    EXPECT_EQ(p.texto(), "1,-1 1,0; 1,0 1,1,0.5 2,1; 2,1 3,1,2 3,2,0.7 2,3");
    for (const char* texto : {"toro:3,1", "esfera:2.5", "elipsoide:1,3", MISTA}) {
        // A round trip through text must give back identical doubles, so the writer has to print
        // enough digits for each coordinate and weight. The presets are written out here as
        // explicit segments.
        const Perfil a = lido(texto), b = lido(texto_da_cadeia(a));
        ASSERT_EQ(a.segmentos(), b.segmentos());
        for (int j = 0; j < a.segmentos(); ++j) {
            EXPECT_EQ(a.segmento(j).x, b.segmento(j).x) << texto;
            EXPECT_EQ(a.segmento(j).y, b.segmento(j).y) << texto;
            EXPECT_EQ(a.segmento(j).w, b.segmento(j).w) << texto;
        }
    }
    const Perfil t = lido("toro:3,1");
    EXPECT_EQ(t.nome(), "toro:3,1");
    // The square root of 1/2 is the middle weight that makes a rational quadratic an exact quarter
    // circle. Its last digit is pinned because the spelling below has to match it.
    EXPECT_EQ(t.segmento(0).w[1], 0.70710678118654757);
    // The issue's own spelling of the torus is the preset.
    const Perfil escrito = lido("4,0 4,1,0.70710678118654757 3,1; 3,1 2,1,0.70710678118654757 2,0; 2,0 2,-1,0.70710678118654757 3,-1; "
                                "3,-1 4,-1,0.70710678118654757 4,0");
    EXPECT_EQ(escrito.texto(), t.texto());
    EXPECT_TRUE(escrito.fechado());
}

struct Recusado {
    const char* texto;
    const char* diz;  // part of the sentence
};
void PrintTo(const Recusado& c, std::ostream* os) { *os << c.texto; }

class Recusas : public testing::TestWithParam<Recusado> {};

// Each refused text or chain: one sentence that names the place and the reason.
TEST_P(Recusas, NameTheSegmentOrPointAndWhy)
{
    const Recusado& c = GetParam();
    std::string razao;
    // A refusal can come from two stages: the reader for bad syntax, or recusa_perfil for a
    // readable chain with an unusable shape. The second runs only if the first accepted, and if
    // both accept, razao stays empty and the assertion fails.
    auto p = le_perfil(c.texto);
    if (auto* erro = std::get_if<std::string>(&p))
        razao = *erro;
    else if (auto r = recusa_perfil(std::get<Perfil>(p)))
        razao = r->texto;
    ASSERT_FALSE(razao.empty()) << c.texto << " was accepted";
    EXPECT_NE(razao.find(c.diz), std::string::npos) << c.texto << ": " << razao;
    EXPECT_EQ(razao.find('\n'), std::string::npos);
}

// The cases go from syntax to geometry to preset parameters. In the first corner case the chain
// arrives at (2, 1) going straight up and leaves along (-1, 0.5). Tests are named by position, so
// a case added in the middle renames those after it.
INSTANTIATE_TEST_SUITE_P(
    Cadeias, Recusas,
    testing::Values(
        Recusado{"", "empty"}, Recusado{"1,0 2,0,0 3,1", "point 2 of segment 1: a weight must be a finite number greater than 0"},
        Recusado{"1,0 2,0,-1", "weight"}, Recusado{"1,0 2,0,nan", "expected a number"},
        Recusado{"1,0 2 3,1", "point 2 of segment 1 has one number"}, Recusado{"1,0 2,0,1,4", "more than three numbers"},
        Recusado{"1,0; 1,0 2,0", "segment 1 has 1 point"}, Recusado{"1,0 2,0 3,0 4,0 5,0", "more than 4 points"},
        Recusado{"1,0 2,0;", "ends with ';'"}, Recusado{"1,0 2,0;; 2,0 3,0", "segment 2 has 0 points"},
        Recusado{"1,0 2,0; 2.5,0 3,0", "segment 2 starts at (2.5, 0), not where segment 1 ends"},
        Recusado{"1,0 2,1e7", "within +-1e6"}, Recusado{"1,0 2,0 2,1; 2,1 1,1.5", "segments 1 and 2 meet at a corner"},
        Recusado{"1,0 2,0 2,1; 2,1 2,2,1 1,3; 1,3 1.0000001,3.5", "segments 2 and 3 meet at a corner"},
        Recusado{"2,0 -1,1", "radius is negative on segment 1"},
        Recusado{"1,-1 0,-1,0.70710678118654757 0,0; 0,0 0,1,0.70710678118654757 1,1", "meets the axis at t = 0.5"},
        Recusado{"0,0 1,1 2,1", "leaves the axis at an angle"}, Recusado{"2,0 1,1 0,1.5", "meets the axis at its end at an angle"},
        Recusado{"1,0 1,0", "segment 1 is degenerate"}, Recusado{"1,0 2,0; 2,0 2,0 2,0", "segment 2 is degenerate"},
        Recusado{"2,0 2,1,0.70710678118654757 1,1; 1,1 0,1,0.70710678118654757 0,0; 0,0 0,-1,0.70710678118654757 1,-1; "
                 "1,-1 2,-1,0.70710678118654757 2,0",
                 "a closed profile must stay off the axis"},
        Recusado{"2,0 2,1 1,1; 1,1 0.5,1 1,2; 1,2 2,2 2,0", "corner"},  // closes at a corner
        Recusado{"cilindro:1", "unknown preset 'cilindro'"}, Recusado{"toro:1,2", "R > r > 0"}, Recusado{"toro:3,3", "R > r > 0"},
        Recusado{"toro:3", "toro:R,r"}, Recusado{"esfera:0", "R > 0"}, Recusado{"esfera:-1", "R > 0"},
        Recusado{"esfera:1,2", "esfera:R"}, Recusado{"esfera", "esfera:R"}, Recusado{"esfera:x", "esfera:R"},
        Recusado{"elipsoide:1,0", "c > 0"}, Recusado{"toro:1e6,1", "its points must lie within +-1e6"}, Recusado{"padrao:1", "no parameters"}),
    [](const testing::TestParamInfo<Recusado>& caso) { return "caso_" + std::to_string(caso.index); });

// The radius along long stretches of constant radius (every sample as small as its
// neighbours) with, in the middle, nothing, a dip touching the axis between two samples (only
// the search about the smallest samples can see it), a dip to the axis at a joint, a crossing.
TEST(Raio, ConstantStretchesAreAcceptedAndADipToTheAxisAmongThemFound)
{
    // The cubic (1, k) (1, k+0.5) (c, k+0.5) (d, k+1) whose x touches 0 at u = 0.50025, with
    // zero slope there: x(u) is linear in c and d, so both conditions are a 2 x 2 system.
    const double u = 0.50025, m = 1 - u;
    const double a0 = m * m * m + 3 * m * m * u, da0 = -3 * m * m + 3 * (m * m - 2 * m * u);
    const double gc = 3 * m * u * u, gd = u * u * u, dgc = 3 * (2 * u * m - u * u), dgd = 3 * u * u;
    const double det = gc * dgd - gd * dgc, c = (-a0 * dgd + gd * da0) / det, d = (-gc * da0 + dgc * a0) / det;
    const auto vertical = [](int de, int ate) {
        std::string t;
        for (int i = de; i < ate; ++i) t += (t.empty() ? "" : "; ") + ("1," + std::to_string(i) + " 1," + std::to_string(i + 1));
        return t;
    };
    char toque[300], junta[200], cruza[200];
    std::snprintf(toque, sizeof toque, "1,1500 1,1500.5 %.17g,1500.5 %.17g,1501; %.17g,1501 %.17g,1501.5 1,1502 1,1502.5; 1,1502.5 1,1503", c, d, d,
                  2 * d - c);
    std::snprintf(junta, sizeof junta, "1,1500 1,1500.5 0,1500.5 0,1501; 0,1501 0,1501.5 1,1501.5 1,1502; 1,1502 1,1503");
    std::snprintf(cruza, sizeof cruza, "1,1500 1,1500.5 -0.01,1500.5 -0.01,1501; -0.01,1501 -0.01,1501.5 1,1501.5 1,1502; 1,1502 1,1503");
    struct Caso {
        const char* nome;
        std::string meio;  // between two constant stretches of 1500 segments
        const char* diz;   // part of the refusal, or nullptr: accepted
    } casos[] = {
        {"constant throughout", vertical(1500, 1503), nullptr},
        {"a dip touching the axis between samples", toque, "segment 1501 meets the axis at t = "},
        {"a dip to the axis at a joint", junta, "segment 1501 meets the axis at t = "},
        {"a dip across the axis", cruza, "the radius is negative on segment 1501"},
    };
    for (const Caso& k : casos) {
        SCOPED_TRACE(k.nome);
        const Perfil p = lido(vertical(0, 1500) + "; " + k.meio + "; " + vertical(1503, 3003));
        const auto r = recusa_perfil(p);
        if (!k.diz) {
            EXPECT_FALSE(r.has_value()) << r->texto;
            continue;
        }
        ASSERT_TRUE(r.has_value());
        EXPECT_NE(r->texto.find(k.diz), std::string::npos) << r->texto;
    }
}

// The text form's edges: a start at the right x but the wrong y, coordinates at the limit and
// past it, presets whose parameters pass it, and zero written back without its sign.
TEST(TextoPerfil, EdgesOfTheTextForm)
{
    struct Caso {
        const char* texto;
        const char* diz;     // part of the refusal, or nullptr: accepted
        const char* escrito; // the text written back, when accepted and it matters
    } casos[] = {
        {"1,0 2,0; 2,5 3,0", "segment 2 starts at (2, 5), not where segment 1 ends, (2, 0)", nullptr},
        {"1,0 1,1; 1,1.5 1,2", "segment 2 starts at (1, 1.5), not where segment 1 ends, (1, 1)", nullptr},
        {"1000000,-1000000 1000000,1000000", nullptr, "1e+06,-1e+06 1e+06,1e+06"},
        {"1000000.0000001,0 1000000,1", "within +-1e6", nullptr},
        {"1,0 1,-1000000.0000001", "within +-1e6", nullptr},
        {"elipsoide:1,1e6", nullptr, nullptr},
        {"elipsoide:1,2e6", "elipsoide:1,2e+06: its points must lie within +-1e6", nullptr},
        {"elipsoide:2e6,1", "elipsoide:2e+06,1: its points must lie within +-1e6", nullptr},
        {"esfera:2e6", "esfera:2e+06: its points must lie within +-1e6", nullptr},
        {"esfera:1e6", nullptr, nullptr},
        {"1,-0 1,1", nullptr, "1,0 1,1"},
        {"-0,0 1,0 1,1", nullptr, "0,0 1,0 1,1"},
        {"1,0 1,1,-0", "a weight must be a finite number greater than 0", nullptr},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.texto);
        auto lido_ = le_perfil(c.texto);
        std::string razao;
        if (auto* erro = std::get_if<std::string>(&lido_))
            razao = *erro;
        else if (auto r = recusa_perfil(std::get<Perfil>(lido_)))
            razao = r->texto;
        if (!c.diz) {
            EXPECT_EQ(razao, "");
            if (c.escrito && razao.empty()) {
                EXPECT_EQ(std::get<Perfil>(lido_).texto(), c.escrito);
            }
            continue;
        }
        EXPECT_NE(razao.find(c.diz), std::string::npos) << razao;
    }
    // Refused by the reader itself, before any check of the chain.
    for (const char* texto : {"1,0 1,1,0", "1,0 1,1,-0", "1,0 1,1,-2", "1000000.0000001,0 1,1", "1,0 1,-1000000.0000001", "elipsoide:1,2e6"}) {
        EXPECT_TRUE(std::holds_alternative<std::string>(le_perfil(texto))) << texto;
    }
}

// The same checks on a chain made directly of segments, as a reader of another form makes it:
// weights of 0, coordinates at and past the limit, a segment starting off the last one's end.
TEST(Dominio, AChainOfSegmentsKeepsTheTextFormsRules)
{
    const auto reta = [](double x0, double y0, double x1, double y1, double w1 = 1) {
        Segmento g;
        g.grau = 1;
        g.x = {x0, x1, 0, 0};
        g.y = {y0, y1, 0, 0};
        g.w = {1, w1, 1, 1};
        return g;
    };
    struct Caso {
        const char* nome;
        std::vector<Segmento> segmentos;
        const char* diz;  // nullptr: accepted
    } casos[] = {
        {"a weight of 0", {reta(1, 0, 1, 1, 0)}, "a weight must be a finite number greater than 0"},
        {"a weight of -0", {reta(1, 0, 1, 1, -0.0)}, "a weight must be a finite number greater than 0"},
        {"a tiny weight", {reta(1, 0, 1, 1, 1e-300)}, "degenerate"},
        {"x exactly at the limit", {reta(1e6, 0, 1e6, 1)}, nullptr},
        {"y exactly at the limit", {reta(1, -1e6, 1, 1e6)}, nullptr},
        {"x just past it", {reta(std::nextafter(1e6, 2e6), 0, 1e6, 1)}, "within +-1e6"},
        {"y just past it", {reta(1, 0, 1, -std::nextafter(1e6, 2e6))}, "within +-1e6"},
        {"a start at the right x, the wrong y", {reta(1, 0, 1, 1), reta(1, 2, 1, 3)}, "segment 2 does not start where segment 1 ends"},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.nome);
        const auto r = recusa_perfil(Perfil(c.segmentos, "chain"));
        if (!c.diz) {
            EXPECT_FALSE(r.has_value()) << r->texto;
            continue;
        }
        ASSERT_TRUE(r.has_value());
        EXPECT_NE(r->texto.find(c.diz), std::string::npos) << r->texto;
    }
}

TEST(Juncoes, ANearlySmoothJointWithin1e9RadIsAcceptedBeyondItRefused)
{
    // The second segment leaves (1, 1) at an angle e from the first's vertical tangent.
    for (const auto& [e, aceito] : {std::pair{1e-10, true}, std::pair{1e-8, false}}) {
        char b[200];
        // Seventeen significant digits bring each double back unchanged, so the tiny angle
        // survives the text. The second segment runs along (sin e, cos e), which is exactly e away
        // from the vertical; rounding near 1 shifts it by about 1e-16, far below either angle
        // tried.
        std::snprintf(b, sizeof b, "1,0 1,1; 1,1 %.17g,%.17g", 1 + std::sin(e), 1 + std::cos(e));
        const auto r = recusa_perfil(lido(b));
        EXPECT_EQ(!r.has_value(), aceito) << b << (r ? ": " + r->texto : "");
    }
}

}  // namespace
