// The scorer's diagnoses: each usual mistake, made from the exact values of a small mesh, is
// named and undone; honest estimates (a discrete estimator of the kind VTK's and CGAL's are,
// here the angle defect and the cotangent Laplacian over the mixed area) name none.
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstring>
#include <functional>
#include <set>
#include <string>
#include <tuple>
#include <utility>
#include <variant>
#include <vector>

#include "scoring/avaliacao.h"
#include "scoring/verdade.h"
#include "surface/grade.h"
#include "surface/perfil.h"
#include "surface/superficie.h"
#include "surface/texto_perfil.h"
#include "surface/texto_pontos.h"

namespace {

using V3 = std::array<double, 3>;
V3 menos(const V3& a, const V3& b) { return {a[0] - b[0], a[1] - b[1], a[2] - b[2]}; }
double ponto(const V3& a, const V3& b) { return a[0] * b[0] + a[1] * b[1] + a[2] * b[2]; }
V3 cruz(const V3& a, const V3& b) { return {a[1] * b[2] - a[2] * b[1], a[2] * b[0] - a[0] * b[2], a[0] * b[1] - a[1] * b[0]}; }
double norma(const V3& a) { return std::sqrt(ponto(a, a)); }

// The whole mesh: positions (double), triangles, and each vertex's exact values.
struct MalhaInteira {
    // The place of a vertex here is its index everywhere else: the corners in tri, the entries of
    // exatos and the estimates given to the scorer all use it. Parallels must therefore be
    // appended in order and never sorted or merged.
    std::vector<V3> pos;
    std::vector<Triangulo> tri;
    std::vector<Exato> exatos;
};

MalhaInteira inteira(const Malha& m)
{
    MalhaInteira r;
    std::vector<Vertice> v;
    for (int k = 0; k <= m.passos(); ++k) {
        m.paralelo(k, v);
        for (const auto& x : v) r.pos.push_back(x.ponto.position);
    }
    std::vector<Triangulo> t;
    for (int k = 0; k < m.passos(); ++k) {
        m.tira(k, t);
        r.tri.insert(r.tri.end(), t.begin(), t.end());
    }
    r.exatos = exatos_da_grade(m);
    return r;
}

// The two areas per vertex, computed here from the triangles: a third of each, and Meyer et
// al.'s mixed area (Voronoi where the triangle is not obtuse; else half or a quarter of it).
std::pair<std::vector<double>, std::vector<double>> areas(const MalhaInteira& m)
{
    std::vector<double> bar(m.pos.size(), 0), mista(m.pos.size(), 0);
    for (const auto& t : m.tri) {
        const std::int32_t c[3] = {t.a, t.b, t.c};
        const double area = norma(cruz(menos(m.pos[t.b], m.pos[t.a]), menos(m.pos[t.c], m.pos[t.a]))) / 2;
        double angulo[3];
        for (int i = 0; i < 3; ++i) {
            // u and w run from corner i to the other two corners, taken cyclically, so one formula
            // serves the three corners.
            const V3 u = menos(m.pos[c[(i + 1) % 3]], m.pos[c[i]]), w = menos(m.pos[c[(i + 2) % 3]], m.pos[c[i]]);
            // Rounding can push the cosine of a very thin triangle just past 1 or -1, where acos
            // returns NaN; the clamp keeps the angle finite.
            angulo[i] = std::acos(std::clamp(ponto(u, w) / (norma(u) * norma(w)), -1.0, 1.0));
        }
        const bool obtuso = *std::max_element(angulo, angulo + 3) > M_PI / 2;
        for (int i = 0; i < 3; ++i) {
            bar[std::size_t(c[i])] += area / 3;
            if (obtuso) {
                // The corner with the obtuse angle takes half and the other two a quarter each, so
                // a triangle of area 1 gives 0.5 + 0.25 + 0.25 and nothing is lost from the total.
                mista[std::size_t(c[i])] += angulo[i] > M_PI / 2 ? area / 2 : area / 4;
                continue;
            }
            const int j = (i + 1) % 3, k = (i + 2) % 3;
            // lj and lk are squared edge lengths, each paired with the cotangent of the angle
            // opposite its edge: the edge from i to j faces the angle at k. In a right triangle
            // with legs of 1, the right corner gets (1 + 1) / 8 = 0.25 and the others 0.125 each,
            // together the area 0.5.
            const double lj = ponto(menos(m.pos[c[j]], m.pos[c[i]]), menos(m.pos[c[j]], m.pos[c[i]]));
            const double lk = ponto(menos(m.pos[c[k]], m.pos[c[i]]), menos(m.pos[c[k]], m.pos[c[i]]));
            mista[std::size_t(c[i])] += (lj / std::tan(angulo[k]) + lk / std::tan(angulo[j])) / 8;
        }
    }
    return {bar, mista};
}

// An honest estimate: K from the angle defect, H from the cotangent Laplacian, both over the
// mixed area, H signed by the triangles' own normal; k1, k2 from them.
std::vector<std::array<double, QUANTIDADES.size()>> estimador_discreto(const MalhaInteira& m)
{
    const auto [bar, mista] = areas(m);
    (void)bar;
    const std::size_t n = m.pos.size();
    std::vector<double> angulos(n, 0);
    std::vector<V3> laplaciano(n, V3{0, 0, 0}), normal(n, V3{0, 0, 0});
    for (const auto& t : m.tri) {
        const std::int32_t c[3] = {t.a, t.b, t.c};
        // The cross product is left unnormalised: its length is twice the triangle's area, so
        // larger triangles weigh more in the vertex normal. Only the direction of the sum is used
        // later, where it is divided by its length.
        const V3 nf = cruz(menos(m.pos[t.b], m.pos[t.a]), menos(m.pos[t.c], m.pos[t.a]));
        for (int i = 0; i < 3; ++i) {
            const std::size_t a = std::size_t(c[i]), b = std::size_t(c[(i + 1) % 3]), d = std::size_t(c[(i + 2) % 3]);
            const V3 u = menos(m.pos[b], m.pos[a]), w = menos(m.pos[d], m.pos[a]);
            // atan2 of the sine and cosine parts gives an angle from 0 to pi without dividing by
            // the edge lengths, so no clamp is needed here, unlike in areas.
            angulos[a] += std::atan2(norma(cruz(u, w)), ponto(u, w));
            for (int e = 0; e < 3; ++e) normal[a][std::size_t(e)] += nf[std::size_t(e)];
            // The angle at a weighs the edge b-d opposite it.
            const double cot = ponto(u, w) / norma(cruz(u, w));
            for (int e = 0; e < 3; ++e) {
                // Both ends of the edge get the same pull in opposite directions. An edge shared
                // by two triangles is visited once from each, which adds up to half the sum of its
                // two opposite cotangents.
                laplaciano[b][std::size_t(e)] += cot * (m.pos[d][std::size_t(e)] - m.pos[b][std::size_t(e)]) / 2;
                laplaciano[d][std::size_t(e)] += cot * (m.pos[b][std::size_t(e)] - m.pos[d][std::size_t(e)]) / 2;
            }
        }
    }
    std::vector<std::array<double, QUANTIDADES.size()>> r(n);
    for (std::size_t v = 0; v < n; ++v) {
        const double A = mista[v];
        // The defect is what the angles around a vertex lack of a full turn. Six equilateral
        // corners make 6 * pi/3 = 2 pi and K = 0; five leave pi/3 to be divided by the area.
        const double K = (2 * M_PI - angulos[v]) / A;
        const V3 lap = {laplaciano[v][0] / A, laplaciano[v][1] / A, laplaciano[v][2] / A};  // = 2 H n
        const double H = ponto(lap, normal[v]) / norma(normal[v]) / 2;
        // For a smooth surface H * H is at least K, but these two are estimated separately and can
        // break that. With H = 1 and K = 1.01 the root would be NaN; the floor at zero makes k1 =
        // k2 = H instead.
        const double raiz = std::sqrt(std::max(H * H - K, 0.0));
        // The order K, H, k1, k2 is the one pontua relies on when it turns an index into a
        // Quantidade. With K = 2 and H = 1.5 the root is 0.5, giving k1 = 2 and k2 = 1, so k1 is
        // never the smaller.
        r[v] = {K, H, H + raiz, H - raiz};
    }
    return r;
}

// Scores a whole mesh of estimates. est[v] must belong to vertex v in the order of inteira,
// because only the index ties an estimate to its exact value.
Avaliacao pontua(const Malha& m, const std::vector<std::array<double, QUANTIDADES.size()>>& est)
{
    auto verdade = verdade_da_grade(m);
    Pontuacao p(*verdade, {true, true, true, true});
    for (std::size_t v = 0; v < est.size(); ++v)
        for (std::size_t g = 0; g < QUANTIDADES.size(); ++g) p.soma(Quantidade(g), std::int64_t(v), est[v][g]);
    return p.conclui(false, true);
}

// Puts each diagnosis on one line with its error before and after the undoing, so that a failed
// expectation shows what was named and how well it fitted.
std::string lista(const Avaliacao& a)
{
    std::string t;
    for (const auto& d : a.diagnosticos)
        t += d.nome + " (" + std::string(nome_de(QUANTIDADES[std::size_t(d.quantidade)])) + ") " + std::to_string(d.rms_antes) + " -> " +
             std::to_string(d.rms_depois) + "; ";
    return t;
}

const Grade MALHA_PEQUENA{16, 12};

TEST(ScorerDiagnosesAreas, TileTheMeshAndAreTheSecondComputations)
{
    // The second grid adds alternating diagonals and displaced vertices to the regular case, so
    // the areas are also compared on less even triangles.
    for (const Grade& g : {MALHA_PEQUENA, Grade{9, 5, Diagonais::alternadas, 0.3, 4}}) {
        const Malha m(perfil_de(ctrlpoints), g);
        const auto malha = inteira(m);
        const auto [bar, mista] = areas(malha);
        double total = 0, soma_bar = 0, soma_mista = 0;
        for (const auto& t : malha.tri) total += norma(cruz(menos(malha.pos[t.b], malha.pos[t.a]), menos(malha.pos[t.c], malha.pos[t.a]))) / 2;
        for (std::size_t v = 0; v < malha.exatos.size(); ++v) {
            // The tolerance is relative to the area of the whole mesh, not to the vertex's own, so
            // a vertex with a tiny area does not fail on rounding alone.
            EXPECT_NEAR(malha.exatos[v].area_baricentrica, bar[v], 1e-12 * total) << v;
            EXPECT_NEAR(malha.exatos[v].area_mista, mista[v], 1e-12 * total) << v;
            soma_bar += malha.exatos[v].area_baricentrica;
            soma_mista += malha.exatos[v].area_mista;
        }
        // Each triangle hands out exactly its own area under both rules, so either sum must give
        // the mesh's total. This catches a share dropped or counted twice.
        EXPECT_NEAR(soma_bar, total, 1e-12 * total);
        EXPECT_NEAR(soma_mista, total, 1e-12 * total);
    }
}

// A walk of the grid in vertex order keeps each strip's shares of the parallel above for that
// parallel's turn; a walk from the last vertex back prepares every parallel afresh. The same
// bits either way, on open and closed profiles, with poles, tremor and alternating diagonals.
TEST(ScorerDiagnosesAreas, AreTheSameBitsWalkedForwardsOrBackwards)
{
    const auto toro = le_perfil("toro:3,1");
    ASSERT_TRUE(std::holds_alternative<Perfil>(toro));
    const std::pair<Perfil, Grade> casos[] = {{perfil_de(ctrlpoints), MALHA_PEQUENA},
                                              {perfil_de(ctrlpoints), Grade{9, 5, Diagonais::alternadas, 0.3, 4}},
                                              {std::get<Perfil>(toro), Grade{12, 10}},
                                              {std::get<Perfil>(toro), Grade{12, 4, Diagonais::alternadas, 0.2, 3}}};
    for (const auto& [perfil, g] : casos) {
        const Malha m(perfil, g);
        const auto adiante = exatos_da_grade(m);
        const auto verdade = verdade_da_grade(m);
        for (std::int64_t v = m.vertices() - 1; v >= 0; --v) {
            const Exato& e = verdade->vertice(v);
            const Exato& a = adiante[std::size_t(v)];
            EXPECT_EQ(std::memcmp(&e.area_baricentrica, &a.area_baricentrica, sizeof(double)), 0) << g.aneis << "x" << g.passos << ", vertex " << v;
            EXPECT_EQ(std::memcmp(&e.area_mista, &a.area_mista, sizeof(double)), 0) << g.aneis << "x" << g.passos << ", vertex " << v;
            EXPECT_GT(a.area_baricentrica, 0) << v;
        }
    }
}

struct Falha {
    const char* nome;
    // The mistaken estimate from the exact values and the vertex's two areas.
    std::function<std::array<double, QUANTIDADES.size()>(const std::array<double, QUANTIDADES.size()>& x, double bar, double mista)> faz;
    // The complete set expected, not a minimum: a diagnosis missing from it or beyond it fails the
    // test. It is empty for the row that makes no mistake.
    std::set<std::pair<std::string, Quantidade>> nomeados;
};
void PrintTo(const Falha& c, std::ostream* os) { *os << c.nome; }

class ScorerDiagnoses : public testing::TestWithParam<Falha> {};

TEST_P(ScorerDiagnoses, NamesTheMistakeAndUndoesIt)
{
    const Malha m(perfil_de(ctrlpoints), MALHA_PEQUENA);
    const auto malha = inteira(m);
    const auto [bar, mista] = areas(malha);
    std::vector<std::array<double, QUANTIDADES.size()>> est;
    // The mistake is applied to exact values, so it is the only error in the estimates and undoing
    // it should bring them back to the truth.
    for (std::size_t v = 0; v < malha.exatos.size(); ++v) est.push_back(GetParam().faz(malha.exatos[v].valor, bar[v], mista[v]));
    const Avaliacao a = pontua(m, est);
    std::set<std::pair<std::string, Quantidade>> nomeados;
    for (const auto& d : a.diagnosticos) {
        nomeados.insert({d.nome, d.quantidade});
        // The error before must be plainly there for the ratio below to mean something: from 1e-3,
        // less than 1e-12 may remain.
        EXPECT_GT(d.rms_antes, 1e-3) << d.nome;
        EXPECT_LT(d.rms_depois, 1e-9 * d.rms_antes) << d.nome;  // undone: only rounding is left
    }
    EXPECT_EQ(nomeados, GetParam().nomeados) << lista(a);
    const std::string texto = texto_avaliacao(a);
    for (const auto& d : a.diagnosticos) EXPECT_NE(texto.find("looks like " + std::string(nome_de(QUANTIDADES[std::size_t(d.quantidade)]))), std::string::npos) << texto;
}

using X = std::array<double, QUANTIDADES.size()>;
// The estimates are ordered K, H, k1, k2. Turning the normal negates both principal curvatures and
// so swaps which is larger: {2, 1.5, 2, 1} becomes {2, -1.5, -1, -2}, with K unchanged because it
// is their product. That is why the first row expects three diagnoses and none for K.
INSTANTIATE_TEST_SUITE_P(
    Scorer, ScorerDiagnoses,
    testing::Values(
        Falha{"OtherNormal", [](const X& x, double, double) { return X{x[0], -x[1], -x[3], -x[2]}; },
              {{"other normal", Quantidade::H}, {"other normal", Quantidade::k1}, {"other normal", Quantidade::k2}}},
        Falha{"OtherNormalOnlyH", [](const X& x, double, double) { return X{x[0], -x[1], x[2], x[3]}; }, {{"other normal", Quantidade::H}}},
        Falha{"PrincipalExchanged", [](const X& x, double, double) { return X{x[0], x[1], x[3], x[2]}; },
              {{"k1 and k2 exchanged", Quantidade::k1}, {"k1 and k2 exchanged", Quantidade::k2}}},
        Falha{"Magnitudes", [](const X& x, double, double) { return X{x[0], x[1], std::abs(x[2]), std::abs(x[3])}; },
              {{"magnitudes", Quantidade::k1}, {"magnitudes", Quantidade::k2}}},
        Falha{"GaussAndMeanExchanged", [](const X& x, double, double) { return X{x[1], x[0], x[2], x[3]}; },
              {{"K and H exchanged", Quantidade::K}, {"K and H exchanged", Quantidade::H}}},
        Falha{"IntegratedBarycentric", [](const X& x, double b, double) { return X{x[0] * b, x[1] * b, x[2] * b, x[3] * b}; },
              {{"integrated, barycentric area", Quantidade::K}, {"integrated, barycentric area", Quantidade::H},
               {"integrated, barycentric area", Quantidade::k1}, {"integrated, barycentric area", Quantidade::k2}}},
        Falha{"IntegratedMixed", [](const X& x, double, double c) { return X{x[0] * c, x[1], x[2], x[3]}; },
              {{"integrated, mixed Voronoi area", Quantidade::K}}},
        Falha{"Exact", [](const X& x, double, double) { return x; }, {}}),
    [](const testing::TestParamInfo<Falha>& i) { return std::string(i.param.nome); });

// Hand-made vertices, whose exact values and areas say what each case needs: the diagnoses
// found (with the ones each cannot be told apart from) for an estimate made from them.
struct Vertices {
    const char* nome;
    std::vector<Exato> exatos;
    std::function<double(const Exato& e, Quantidade g)> estimativa;
    std::set<std::tuple<std::string, Quantidade, std::set<std::string>>> nomeados;
};

Exato vertice(int k, bool interior, X valor, double bar = 0, double mista = 0)
{
    Exato e;
    e.k = k;
    e.interior = interior;
    e.valor = valor;
    e.area_baricentrica = bar;
    e.area_mista = mista;
    return e;
}

// n interior vertices with the same values (a sphere's, a cylinder's), with areas growing.
std::vector<Exato> iguais(const X& valor, int n = 8)
{
    std::vector<Exato> r;
    for (int k = 0; k < n; ++k) r.push_back(vertice(k, true, valor, 0.01 * (k + 1), 0.013 * (k + 1) + 0.002 * (k % 3)));
    return r;
}

double valor(const Exato& e, Quantidade g) { return e.valor[std::size_t(g)]; }

class ScorerDiagnosesOnVertices : public testing::TestWithParam<Vertices> {};

TEST_P(ScorerDiagnosesOnVertices, NamesWhatFitsAndOnlyThat)
{
    const Vertices& c = GetParam();
    auto verdade = verdade_da_tabela(c.exatos);
    Pontuacao p(*verdade, {true, true, true, true});
    for (std::size_t v = 0; v < c.exatos.size(); ++v)
        for (std::size_t g = 0; g < QUANTIDADES.size(); ++g) p.soma(Quantidade(g), std::int64_t(v), c.estimativa(c.exatos[v], Quantidade(g)));
    const Avaliacao a = p.conclui(false, false);
    std::set<std::tuple<std::string, Quantidade, std::set<std::string>>> nomeados;
    for (const auto& d : a.diagnosticos) nomeados.insert({d.nome, d.quantidade, std::set<std::string>(d.iguais.begin(), d.iguais.end())});
    EXPECT_EQ(nomeados, c.nomeados) << lista(a);
}

const X ESFERA_UNITARIA{1, -1, -1, -1}, ESFERA_2{0.25, -0.5, -0.5, -0.5}, CILINDRO_2{0, -0.25, 0, -0.5};

// A cylinder joined to a sphere of the same radius: k1 = 0 on the one, -1/2 on the other.
std::vector<Exato> cilindro_e_calota()
{
    std::vector<Exato> r = iguais(CILINDRO_2, 4);
    for (const Exato& e : iguais(ESFERA_2, 4)) r.push_back(e);
    return r;
}

// Interior vertices, convex and saddle in turn (H of both signs), with rim vertices whose exact
// values are large (a tight rim).
std::vector<Exato> com_aros()
{
    std::vector<Exato> r;
    for (int k = 0; k < 6; ++k)
        r.push_back(vertice(k, true, k % 2 ? X{0.0625, -0.25, -0.25, -0.25} : X{-0.0075, 0.05, 0.15, -0.05}, 0.01, 0.012));
    for (int k = 0; k < 3; ++k) r.push_back(vertice(6 + k, false, {400, -20, -20, -20}, 0.01, 0.01));
    return r;
}

using Nomes = std::set<std::string>;
INSTANTIATE_TEST_SUITE_P(
    Scorer, ScorerDiagnosesOnVertices,
    testing::Values(
        // Exact estimates, every RMS 0: nothing, even where other readings are exact too.
        Vertices{"ExactOnASphere", iguais(ESFERA_2), valor, {}},
        Vertices{"ExactOnACylinder", iguais(CILINDRO_2), valor, {}},
        // k1 and k2 one rounding apart, given exchanged: an RMS of 1e-17 is no mistake.
        Vertices{"ExchangedAtRounding", iguais({0.25, -0.5, -0.5, std::nextafter(-0.5, -1.0)}),
                 [](const Exato& e, Quantidade g) { return g == Quantidade::k1 ? e.valor[3] : g == Quantidade::k2 ? e.valor[2] : valor(e, g); },
                 {}},
        // An estimate exactly 0 where k1 is: still no value below 0, so magnitudes.
        Vertices{"MagnitudesWithZeros", cilindro_e_calota(), [](const Exato& e, Quantidade g) { return std::abs(valor(e, g)); },
                 {{"magnitudes", Quantidade::k1, {}}, {"magnitudes", Quantidade::k2, {}},
                  {"magnitudes", Quantidade::H, Nomes{"other normal"}}, {"other normal", Quantidade::H, Nomes{"magnitudes"}}}},
        // The scale mistakes.
        Vertices{"MeanDoubled", cilindro_e_calota(), [](const Exato& e, Quantidade g) { return (g == Quantidade::H ? 2 : 1) * valor(e, g); },
                 {{"doubled", Quantidade::H, {}}}},
        Vertices{"GaussHalved", iguais(ESFERA_2), [](const Exato& e, Quantidade g) { return (g == Quantidade::K ? 0.5 : 1) * valor(e, g); },
                 {{"halved", Quantidade::K, {}}}},
        // On the unit sphere -H = |H| = K: three readings of one estimate, told as such.
        Vertices{"NegatedMeanOnTheUnitSphere", iguais(ESFERA_UNITARIA),
                 [](const Exato& e, Quantidade g) { return (g == Quantidade::H ? -1 : 1) * valor(e, g); },
                 {{"other normal", Quantidade::H, Nomes{"K and H exchanged", "magnitudes"}},
                  {"K and H exchanged", Quantidade::H, Nomes{"other normal", "magnitudes"}},
                  {"magnitudes", Quantidade::H, Nomes{"other normal", "K and H exchanged"}}}},
        // The interior decides: a mistake there is named whatever the rims hold, and one at
        // the rims alone is not.
        Vertices{"MistakeInsideJunkAtTheRims", com_aros(),
                 [](const Exato& e, Quantidade g) { return e.interior ? (g == Quantidade::H ? -1 : 1) * valor(e, g) : 1e6; },
                 {{"other normal", Quantidade::H, {}}}},
        Vertices{"MistakeAtTheRimsAlone", com_aros(),
                 [](const Exato& e, Quantidade g) { return (g == Quantidade::H && !e.interior ? -1 : 1) * valor(e, g); }, {}},
        // Integrated over an area: the mixed reading only where it fits better.
        Vertices{"IntegratedMixed", iguais(ESFERA_2), [](const Exato& e, Quantidade g) { return valor(e, g) * e.area_mista; },
                 {{"integrated, mixed Voronoi area", Quantidade::K, {}}, {"integrated, mixed Voronoi area", Quantidade::H, {}},
                  {"integrated, mixed Voronoi area", Quantidade::k1, {}}, {"integrated, mixed Voronoi area", Quantidade::k2, {}}}},
        Vertices{"IntegratedBarycentric", iguais(ESFERA_2), [](const Exato& e, Quantidade g) { return valor(e, g) * e.area_baricentrica; },
                 {{"integrated, barycentric area", Quantidade::K, {}}, {"integrated, barycentric area", Quantidade::H, {}},
                  {"integrated, barycentric area", Quantidade::k1, {}}, {"integrated, barycentric area", Quantidade::k2, {}}}},
        Vertices{"IntegratedOverEqualAreas",
                 [] {
                     auto v = iguais(ESFERA_2);
                     for (auto& e : v) e.area_mista = e.area_baricentrica;
                     return v;
                 }(),
                 [](const Exato& e, Quantidade g) { return g == Quantidade::K ? valor(e, g) * e.area_mista : valor(e, g); },
                 {{"integrated, barycentric area", Quantidade::K, {}}}},
        Vertices{"IntegratedOverAreasABillionthApart",
                 [] {
                     auto v = iguais(ESFERA_2);
                     for (auto& e : v) e.area_mista = e.area_baricentrica * (1 + 1e-9);
                     return v;
                 }(),
                 [](const Exato& e, Quantidade g) { return g == Quantidade::K ? valor(e, g) * e.area_mista : valor(e, g); },
                 {{"integrated, barycentric area", Quantidade::K, {}}}}),
    [](const testing::TestParamInfo<Vertices>& i) { return std::string(i.param.nome); });

struct Honesta {
    const char* nome;
    const char* pontos;  // "": the viewer's profile
    Grade grade;
};
void PrintTo(const Honesta& c, std::ostream* os) { *os << c.nome; }

class ScorerHonest : public testing::TestWithParam<Honesta> {};

TEST_P(ScorerHonest, NamesNoMistake)
{
    float P[4][3];
    // The points are copied because pontos_de writes into P when a row brings its own; ctrlpoints
    // stays as it is for the other tests.
    std::memcpy(P, ctrlpoints, sizeof P);
    if (*GetParam().pontos) {
        const auto lidos = le_pontos(GetParam().pontos);
        // A text that cannot be read must end the test here, since the next line dereferences the
        // result.
        ASSERT_TRUE(lidos);
        pontos_de(*lidos, P);
    }
    const Malha m(perfil_de(P), GetParam().grade);
    const auto malha = inteira(m);
    // The estimator reads only positions and triangles, never the exact values in malha, so the
    // scorer meets real discretisation error.
    const Avaliacao a = pontua(m, estimador_discreto(malha));
    EXPECT_TRUE(a.diagnosticos.empty()) << lista(a);
    // An honest estimate, not a perfect one: its interior errors are those of a mesh this coarse.
    for (const auto& g : a.quantidades) EXPECT_GT(g.interior.rms, 1e-6) << nome_de(QUANTIDADES[std::size_t(g.quantidade)]);
}

// Regular, alternating and displaced grids are tried on two profiles, some of them coarse. A
// diagnosis loose enough to take ordinary discretisation error for a mistake would fail on one of
// these rows.
INSTANTIATE_TEST_SUITE_P(
    Scorer, ScorerHonest,
    testing::Values(Honesta{"Valence6", "", Grade{36, 30}}, Honesta{"Valence6Fine", "", Grade{96, 80}},
                    Honesta{"Checkerboard", "", Grade{36, 30, Diagonais::alternadas}},
                    Honesta{"Jittered", "", Grade{36, 30, Diagonais::iguais, 0.2, 1}},
                    Honesta{"JitteredFine", "", Grade{96, 80, Diagonais::iguais, 0.2, 5}},
                    Honesta{"VaseValence6", "2,0,3,1,1,2,2,3", Grade{36, 30}},
                    Honesta{"VaseJittered", "2,0,3,1,1,2,2,3", Grade{36, 30, Diagonais::iguais, 0.2, 3}},
                    Honesta{"VaseCheckerboardCoarse", "2,0,3,1,1,2,2,3", Grade{18, 15, Diagonais::alternadas}}),
    [](const testing::TestParamInfo<Honesta>& i) { return std::string(i.param.nome); });

}  // namespace
