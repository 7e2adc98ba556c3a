// Gauss-Bonnet on the model: the closed form of the total curvature against a quadrature of
// the test's own closed-form K dA, the band areas against elementary solids, and the grid's
// angle defects against both (exactly 4 pi on a closed surface).
#include <gtest/gtest.h>

#include <cmath>
#include <numbers>
#include <string>
#include <variant>

#include "comum/referencia.h"
#include "surface/curvatura_total.h"
#include "surface/defeito_angular.h"
#include "surface/grade.h"
#include "surface/perfil.h"
#include "surface/ponto.h"
#include "surface/texto_perfil.h"

namespace {

constexpr double PI = std::numbers::pi;

struct CasoPerfil {
    const char* nome;
    float pontos[4][3];
    int polos;
};
void PrintTo(const CasoPerfil& c, std::ostream* os) { *os << c.nome; }

const CasoPerfil casos[] = {
    {"Viewer", {{0, 0, 0}, {6, 0, 0}, {-1, 4, 0}, {3, 4, 0}}, 1},
    {"Cylinder", {{2, 0, 0}, {2, 1, 0}, {2, 2, 0}, {2, 3, 0}}, 0},
    {"Cone", {{1, 0, 0}, {2, 1, 0}, {3, 2, 0}, {4, 3, 0}}, 0},
    {"Paraboloid", {{0, 0, 0}, {1, 0, 0}, {2, 1, 0}, {3, 3, 0}}, 1},
    {"Waist", {{2, 0, 0}, {0.5f, 1, 0}, {0.5f, 2, 0}, {2, 3, 0}}, 0},
    {"ClosedCubic", {{0, -2, 0}, {2.6667f, -2, 0}, {2.6667f, 2, 0}, {0, 2, 0}}, 2},
};

// 2 pi times the integral of K x |γ'| dt over [a, b], composite Simpson in long double on the
// test's own Bezier and closed-form K.
double quadratura_K_dA(const float P[4][3], double a, double b, int pedacos = 20000)
{
    const auto f = [&](long double t) {
        const Ref r = referencia(P, t);
        return gauss_fechada(r) * std::fabs(r.x) * std::sqrt(r.dx * r.dx + r.dy * r.dy);
    };
    const long double h = (b - a) / static_cast<long double>(pedacos);
    long double s = f(a) + f(b);
    for (int i = 1; i < pedacos; ++i) s += f(a + i * h) * (i % 2 ? 4 : 2);
    return static_cast<double>(2 * std::numbers::pi_v<long double> * s * h / 3);
}

class TotalCurvature : public testing::TestWithParam<CasoPerfil> {};

TEST_P(TotalCurvature, ClosedFormMatchesAQuadratureOfKdA)
{
    const CasoPerfil& c = GetParam();
    const Perfil p = perfil_de(c.pontos);
    for (const auto& [a, b] : {std::pair{0.0, 1.0}, std::pair{0.2, 0.7}, std::pair{0.55, 0.95}}) {
        const double exato = curvatura_total(p, a, b);
        EXPECT_NEAR(exato, quadratura_K_dA(c.pontos, a, b), 1e-9) << "band " << a << ".." << b;
        EXPECT_DOUBLE_EQ(curvatura_total(p, b, a), -exato);
    }
    EXPECT_EQ(curvatura_total(p, 0.3, 0.3), 0.0);
}

TEST_P(TotalCurvature, TopologyFromThePoles)
{
    const CasoPerfil& c = GetParam();
    const Topologia t = topologia(perfil_de(c.pontos));
    EXPECT_EQ(t.polos, c.polos);
    EXPECT_EQ(t.chi, c.polos);
    EXPECT_EQ(t.fechada, c.polos == 2);
}

// Interior defects approach the integral over the mesh; on the closed surface they sum to 4 pi
// whatever the grid.
TEST_P(TotalCurvature, AngleDefectsConvergeToTheIntegral)
{
    const CasoPerfil& c = GetParam();
    const Perfil p = perfil_de(c.pontos);
    const double exato = curvatura_total(p, 0, 1);
    double erro_antes = 0;
    for (const int n : {72, 144, 288}) {
        Grade g;
        g.aneis = n;
        g.passos = n * 5 / 6;
        const double soma = soma_defeitos(defeitos_por_paralelo(Malha(p, g)), false, 0, 1);
        const double erro = std::abs(soma - exato);
        if (c.polos == 2) {
            EXPECT_NEAR(soma, 4 * PI, 1e-9) << n;
        } else {
            EXPECT_LT(erro, 0.2) << n;
            if (erro_antes > 1e-6) {
                EXPECT_LT(erro, 0.7 * erro_antes) << n;
            }
        }
        erro_antes = erro;
    }
}

INSTANTIATE_TEST_SUITE_P(Profiles, TotalCurvature, testing::ValuesIn(casos),
                         [](const testing::TestParamInfo<CasoPerfil>& i) { return std::string(i.param.nome); });

TEST(TotalCurvatureClosed, SmoothClosedCubicIsFourPiExactly)
{
    const Perfil p = perfil_de(casos[5].pontos);
    EXPECT_NEAR(curvatura_total(p, 0, 1), 4 * PI, 1e-12);
}

// The area of a band against the cylinder's 2 pi R h and the truncated cone's pi (r1 + r2) s.
TEST(BandArea, MatchesElementarySolids)
{
    const Perfil cilindro = perfil_de(casos[1].pontos), cone = perfil_de(casos[2].pontos);
    EXPECT_NEAR(area_da_banda(cilindro, 0, 1), 2 * PI * 2 * 3, 1e-11);
    EXPECT_NEAR(area_da_banda(cilindro, 0.25, 0.5), 2 * PI * 2 * 0.75, 1e-11);
    EXPECT_NEAR(area_da_banda(cone, 0, 1), PI * (1 + 4) * std::sqrt(18.0), 1e-11);
    EXPECT_EQ(area_da_banda(cone, 0.4, 0.4), 0.0);
}

// Arc length along the profile against closed forms: the cylinder's and the cone's lines, the
// sphere's half circle pi R and its arcs R (angle), the torus's circle 2 pi r; one piece
// between close neighbours as the page's plot sums it.
TEST(ArcLength, MatchesLinesAndCircles)
{
    const Perfil cilindro = perfil_de(casos[1].pontos), cone = perfil_de(casos[2].pontos);
    const auto le = [](const char* texto) { return std::get<Perfil>(le_perfil(texto)); };
    const Perfil esfera = le("esfera:2"), toro = le("toro:3,1");
    struct Caso {
        const char* nome;
        const Perfil& p;
        double a, b, comprimento;
    };
    // the sphere's point at t = 0.25 (the middle of its first quarter circle): y = -R cos(angle)
    const double y = avalia(esfera, 0.25).y, angulo = std::acos(-y / 2);
    const Caso casos_arco[] = {
        {"cylinder", cilindro, 0, 1, 3},
        {"cylinder part", cilindro, 0.25, 0.5, 0.75},
        {"cone", cone, 0, 1, std::sqrt(18.0)},
        {"sphere half circle", esfera, 0, 1, 2 * PI},
        {"sphere arc to t = 0.25", esfera, 0, 0.25, 2 * angulo},
        {"sphere backwards", esfera, 1, 0, -2 * PI},
        {"torus circle", toro, 0, 1, 2 * PI},
    };
    for (const Caso& c : casos_arco) {
        SCOPED_TRACE(c.nome);
        EXPECT_NEAR(comprimento_arco(c.p, c.a, c.b), c.comprimento, 1e-13 * std::abs(c.comprimento));
        double soma = 0;
        for (int i = 0; i < 1000; ++i) soma += comprimento_arco(c.p, c.a + (c.b - c.a) * i / 1000, c.a + (c.b - c.a) * (i + 1) / 1000, 1);
        EXPECT_NEAR(soma, c.comprimento, 1e-12 * std::abs(c.comprimento));
    }
    EXPECT_EQ(comprimento_arco(cone, 0.4, 0.4), 0.0);
}

// The chain presets: the sphere and the ellipsoid 4 pi, the torus 0; a band of the sphere
// against its zone's 2 pi (y_b - y_a) / R, of the torus against 2 pi (sin phi_b - sin phi_a) =
// 2 pi (y_b - y_a) / r (phi the angle round the tube), each from positions alone; the defects
// of the closed grids 2 pi chi.
struct CasoCadeia {
    const char* nome;
    const char* texto;
    double total;
    int chi;
    double raio_zona;  // the band's closed form 2 pi (y_b - y_a) / raio_zona; 0: none
};
void PrintTo(const CasoCadeia& c, std::ostream* os) { *os << c.nome; }

const CasoCadeia cadeias[] = {
    {"Sphere", "esfera:1", 4 * PI, 2, 1},
    {"SphereLarge", "esfera:2.5", 4 * PI, 2, 2.5},
    {"Torus", "toro:3,1", 0, 0, 1},
    {"ThinTorus", "toro:5,0.5", 0, 0, 0.5},
    {"Ellipsoid", "elipsoide:2,1", 4 * PI, 2, 0},
};

Perfil le(const char* texto)
{
    auto lido = le_perfil(texto);
    if (auto* erro = std::get_if<std::string>(&lido)) ADD_FAILURE() << texto << ": " << *erro;
    return std::get<Perfil>(lido);
}

// 2 pi times the integral of K r |γ'| dt over [a, b] from the model's own analysis: composite
// Simpson, a second computation of the same integral.
double quadratura_modelo(const Perfil& p, double a, double b, int pedacos = 20000)
{
    const auto f = [&](double t) {
        const Ponto q = analisa_ponto(p, t, 0);
        const Amostra s = avalia(p, t);
        return q.K * std::abs(s.x) * std::hypot(s.dx, s.dy);
    };
    const double h = (b - a) / pedacos;
    double soma = f(a) + f(b);
    for (int i = 1; i < pedacos; ++i) soma += f(a + i * h) * (i % 2 ? 4 : 2);
    return 2 * PI * soma * h / 3;
}

class ChainTotalCurvature : public testing::TestWithParam<CasoCadeia> {};

TEST_P(ChainTotalCurvature, GaussBonnetOnThePresets)
{
    const CasoCadeia& c = GetParam();
    const Perfil p = le(c.texto);
    EXPECT_NEAR(curvatura_total(p, 0, 1), c.total, 1e-9);
    const Topologia t = topologia(p);
    EXPECT_TRUE(t.fechada);
    EXPECT_EQ(t.chi, c.chi);
    EXPECT_NEAR(c.total, 2 * PI * t.chi, 1e-12);
    for (const auto& [a, b] : {std::pair{0.1, 0.4}, std::pair{0.3, 0.9}, std::pair{0.0, 0.55}}) {
        const double banda = curvatura_total(p, a, b);
        EXPECT_NEAR(banda, quadratura_modelo(p, a, b), 1e-8) << a << ".." << b;
        if (c.raio_zona > 0) {
            EXPECT_NEAR(banda, 2 * PI * (avalia(p, b).y - avalia(p, a).y) / c.raio_zona, 1e-9) << a << ".." << b;
        }
    }
    for (const int n : {36, 144}) {
        Grade g;
        g.aneis = n;
        g.passos = n * 5 / 6 / 4 * 4;  // a multiple of the chains' segments
        const Malha m(p, g);
        const std::vector<double> d = defeitos_por_paralelo(m);
        EXPECT_NEAR(soma_defeitos(d, m.fechada(), 0, 1), 2 * PI * c.chi, 1e-9) << n;
        // a band's defects approach its integral
        EXPECT_NEAR(soma_defeitos(d, m.fechada(), 0.1, 0.4), curvatura_total(p, 0.1, 0.4), n == 36 ? 0.1 : 0.02) << n;
    }
}

INSTANTIATE_TEST_SUITE_P(Presets, ChainTotalCurvature, testing::ValuesIn(cadeias),
                         [](const testing::TestParamInfo<CasoCadeia>& i) { return std::string(i.param.nome); });

// The defects of any triangulation of a closed surface add up to 2 pi chi: the grids whose
// vertices are moved (tremor) or whose diagonals alternate, where each vertex is summed on
// its own, against the same grid in place, where one vertex stands for its parallel.
TEST(AngleDefects, EveryTriangulationOfAClosedSurface)
{
    for (const auto& [texto, chi] : {std::pair{"esfera:1", 2}, std::pair{"toro:3,1", 0}, std::pair{"elipsoide:1,2", 2}}) {
        const Perfil p = le(texto);
        Grade em_lugar;
        em_lugar.aneis = 24;
        em_lugar.passos = 20;
        Grade movida = em_lugar, alternada = em_lugar;
        movida.tremor = 0.2;
        alternada.diagonais = Diagonais::alternadas;
        const std::vector<double> a = defeitos_por_paralelo(Malha(p, em_lugar)), b = defeitos_por_paralelo(Malha(p, movida)),
                                  c = defeitos_por_paralelo(Malha(p, alternada));
        for (const auto* d : {&a, &b, &c}) EXPECT_NEAR(soma_defeitos(*d, p.fechado(), 0, 1), 2 * PI * chi, 1e-9) << texto;
        // the parallels of the grid in place against the same grid summed vertex by vertex
        Grade quase = em_lugar;
        quase.tremor = 1e-13;
        const std::vector<double> d = defeitos_por_paralelo(Malha(p, quase));
        for (std::size_t k = 0; k < a.size(); ++k) EXPECT_NEAR(a[k], d[k], 1e-9) << texto << " parallel " << k;
    }
}

// At a pole every ring's triangle has its own angle; with an odd number of rings, too, the
// grid in place (which sums one quad and counts the rest) gives each pole the defect the same
// grid summed triangle by triangle gives, and the closed surface its 4 pi.
TEST(AngleDefects, AtAPoleWithAnOddNumberOfRings)
{
    for (const char* texto : {"esfera:1", "elipsoide:1,2"}) {
        for (const auto& [N, M] : {std::pair{3, 2}, std::pair{7, 5}, std::pair{9, 6}, std::pair{8, 4}}) {
            SCOPED_TRACE(std::string(texto) + " " + std::to_string(N) + "," + std::to_string(M));
            const Perfil p = le(texto);
            Grade em_lugar;
            em_lugar.aneis = N;
            em_lugar.passos = M;
            Grade quase = em_lugar;
            quase.tremor = 1e-13;  // moves no pole, but sums every vertex on its own
            const std::vector<double> a = defeitos_por_paralelo(Malha(p, em_lugar)), b = defeitos_por_paralelo(Malha(p, quase));
            EXPECT_NEAR(soma_defeitos(a, false, 0, 1), 4 * PI, 1e-9);
            EXPECT_NEAR(a.front(), b.front(), 1e-9);
            EXPECT_NEAR(a.back(), b.back(), 1e-9);
        }
    }
}

// A torus band across t = 0 = 1 (its joint where the chain closes) in two pieces, as the page
// sums them, is the sum of the two integrals.
TEST(ChainTotalCurvatureTorus, BandAcrossTheClosingJoint)
{
    const Perfil p = le("toro:3,1");
    Grade g;
    g.aneis = 48;
    g.passos = 40;
    const Malha m(p, g);
    const std::vector<double> d = defeitos_por_paralelo(m);
    EXPECT_NEAR(soma_defeitos(d, true, 0, 0.1) + soma_defeitos(d, true, 0.9, 1), curvatura_total(p, 0, 0.1) + curvatura_total(p, 0.9, 1), 0.05);
    EXPECT_NEAR(curvatura_total(p, 0, 0.25), 2 * PI, 1e-12);  // the outer quarter: sin goes 0 to 1
}

}  // namespace

namespace {

// Band areas against closed forms from positions alone, to 1e-12 relative: a sphere's zone
// 2 pi R (y_b - y_a) (Archimedes), a torus band 2 pi r [R phi + r sin phi] between the ends'
// angles phi round the tube. The bands cross the chains' joints (t = 1/2 of the sphere, the
// quarters of the torus), where the speed |γ'| jumps.
struct CasoArea {
    const char* texto;
    double a, b;
};
const CasoArea areas[] = {
    {"esfera:1", 0.1, 0.4},   {"esfera:1", 0.3, 0.7},  {"esfera:1", 0, 1},      {"esfera:2.5", 0.49, 0.51},
    {"esfera:1", 0.2, 0.2001}, {"toro:3,1", 0.1, 0.6}, {"toro:3,1", 0, 1},      {"toro:5,0.5", 0.24, 0.26},
    {"toro:3,1", 0.7, 0.95},
};

double area_fechada(const Perfil& p, const std::string& texto, double a, double b)
{
    const Amostra pa = avalia(p, a), pb = avalia(p, b);
    if (texto.rfind("esfera:", 0) == 0) return 2 * PI * std::stod(texto.substr(7)) * (pb.y - pa.y);
    const double R = std::stod(texto.substr(5)), r = std::stod(texto.substr(texto.find(',') + 1));
    const auto angulo = [&](const Amostra& s, double t) {
        const double phi = std::atan2(s.y, s.x - R);
        return phi < 0 || (t == 1 && phi == 0) ? phi + 2 * PI : phi;  // 0 at t = 0, round to 2 pi at t = 1
    };
    const double fa = angulo(pa, a), fb = angulo(pb, b);
    return 2 * PI * r * (R * (fb - fa) + r * (std::sin(fb) - std::sin(fa)));
}

TEST(BandArea, ChainPresetsMatchClosedFormsAcrossJoints)
{
    for (const CasoArea& c : areas) {
        const Perfil p = le(c.texto);
        const double fechada = area_fechada(p, c.texto, c.a, c.b);
        EXPECT_NEAR(area_da_banda(p, c.a, c.b), fechada, 1e-12 * std::abs(fechada)) << c.texto << " " << c.a << ".." << c.b;
        EXPECT_NEAR(area_da_banda(p, c.b, c.a), -fechada, 1e-12 * std::abs(fechada)) << c.texto << " reversed";
    }
}

}  // namespace
