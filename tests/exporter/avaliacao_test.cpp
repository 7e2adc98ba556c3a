// The scorer in process: its statistics against a second computation, malformed files, JSON.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <limits>
#include <nlohmann/json.hpp>
#include <numeric>
#include <sstream>
#include <tuple>
#include <string>
#include <vector>

#include "comum/arquivo.h"
#include "comum/comando.h"
#include "comum/pasta_temporaria.h"
#include "scoring/avaliacao.h"
#include "scoring/estimativas.h"
#include "scoring/mapa_erros.h"
#include "surface/grade.h"
#include "surface/perfil.h"
#include "surface/superficie.h"
#include "surface/texto_pontos.h"

namespace {

// A stand-in mesh with the layout of a grid with a pole at t = 0: the pole as vertex (0, 0),
// then for k = 1..M every ring i = 0..N-1; the interior is 1 <= k < M. Its values are made up
// and include exact zeros, where the relative error is taken against 1e-3 of the quantity's scale.
std::vector<Exato> malha(int N, int M)
{
    std::vector<Exato> v;
    auto valores = [](int i, int k) {
        // K vanishes at k = 0, 3, 6 and so on, so the pole and, once M reaches 3, a whole parallel
        // have an exact value of zero. K is not the product of k1 and k2 here, so the columns
        // cannot stand in for one another.
        const double K = k % 3 == 0 ? 0.0 : 0.25 * std::sin(0.7 * k + 0.3 * i);
        const double H = -0.5 + 0.05 * k - 0.01 * i;
        return std::array<double, QUANTIDADES.size()>{K, H, H + 0.2, H - 0.2};
    };
    v.push_back({0, 0, false, valores(0, 0)});
    // With k outside and i inside, vertex (i, k) with k >= 1 sits at position 1 + (k - 1) N + i.
    // In malha(6, 4), (4, 3) is therefore vertex 1 + 2 * 6 + 4 = 17. Files without index columns
    // depend on this order.
    for (int k = 1; k <= M; ++k)
        for (int i = 0; i < N; ++i) v.push_back({i, k, k < M, valores(i, k)});
    return v;
}

std::string g17(double x)
{
    // Seventeen significant digits bring a double back unchanged when parsed, which the
    // comparisons with exactly 0.0 depend on. The longest such text, with sign, point and a
    // three-digit exponent, has 24 characters, so 40 are enough.
    char b[40];
    std::snprintf(b, sizeof b, "%.17g", x);
    return b;
}

// An estimate per vertex and quantity.
using Estimativa = std::function<double(std::size_t vertice, std::size_t grandeza, double exato)>;

// The exact value itself, so after the round trip through g17 each error is 0, and so is the
// relative one, even where the exact value is 0.
double sem_erro(std::size_t, std::size_t, double exato) { return exato; }

// A CSV of estimates of `grandezas` for `m`, rows in `ordem` (vertex positions), with the
// index columns i,k first when `com_indice`.
std::string csv(const std::vector<Exato>& m, const std::vector<std::size_t>& grandezas, const Estimativa& f,
                bool com_indice, std::vector<std::size_t> ordem = {})
{
    // No order given means the vertices' own order. An empty list therefore cannot be used to ask
    // for a file without rows.
    if (ordem.empty()) {
        ordem.resize(m.size());
        std::iota(ordem.begin(), ordem.end(), std::size_t{0});
    }
    std::string t = com_indice ? "i,k" : "";
    // The comma goes before a name unless the text is still empty, so the same line serves with
    // and without the index: grandezas {0, 1} gives "i,k,K,H" or "K,H".
    for (const auto g : grandezas) t += (t.empty() ? "" : ",") + std::string(nome_de(QUANTIDADES[g]));
    t += '\n';
    // The estimate is asked for by vertex v, not by row, so a permuted file still carries the
    // right value beside each (i, k). Without the index columns a permuted order would put values
    // on the wrong vertices, as rows are then matched by position.
    for (const auto v : ordem) {
        std::string linha = com_indice ? std::to_string(m[v].indice) + "," + std::to_string(m[v].k) : "";
        for (const auto g : grandezas) linha += (linha.empty() ? "" : ",") + g17(f(v, g, m[v].valor[g]));
        t += linha + '\n';
    }
    return t;
}

// A refusal is reported as a non-fatal failure with the scorer's message, and the test goes on
// with an empty Avaliacao. Indexing its quantidades therefore needs an ASSERT on their number
// first. The "i" passed on is the name the ring's index column must have.
Avaliacao avaliado(const std::string& texto, const std::vector<Exato>& m)
{
    auto r = avalia(texto, m, "i");
    if (const auto* erro = std::get_if<std::string>(&r)) ADD_FAILURE() << *erro;
    return std::holds_alternative<Avaliacao>(r) ? std::get<Avaliacao>(r) : Avaliacao{};
}

// The quantity's scale the relative errors are floored by: the RMS of the exact values given.
double escala_de(const std::vector<double>& exato)
{
    double soma = 0;
    for (const double x : exato) soma += x * x;
    return std::sqrt(soma / double(exato.size()));
}

// The statistics computed a second way: full sorts and plain sums; the relative errors against
// max(|exact|, 1e-3 of `escala`).
Estatisticas segunda_conta(const std::vector<double>& estimado, const std::vector<double>& exato, double escala)
{
    Estatisticas s;
    s.n = estimado.size();
    std::vector<double> abs, rel;
    double soma = 0;
    for (std::size_t i = 0; i < s.n; ++i) {
        const double e = estimado[i] - exato[i];
        soma += e * e;
        abs.push_back(std::fabs(e));
        rel.push_back(std::fabs(e) / std::max(std::fabs(exato[i]), 1e-3 * escala));
    }
    std::sort(abs.begin(), abs.end());
    std::sort(rel.begin(), rel.end());
    auto med = [](const std::vector<double>& v) {
        return v.size() % 2 ? v[v.size() / 2] : (v[v.size() / 2 - 1] + v[v.size() / 2]) / 2;
    };
    s.rms = std::sqrt(soma / s.n);
    s.mediana = med(abs);
    s.rel_mediana = med(rel);
    s.maximo = abs.back();
    s.rel_maximo = rel.back();
    return s;
}

void confere(const Estatisticas& obtido, const Estatisticas& esperado, const std::string& onde)
{
    // The label is attached to each failure below, since the callers compare several quantities
    // and vertex sets with the same lines.
    SCOPED_TRACE(onde);
    EXPECT_EQ(obtido.n, esperado.n);
    const std::pair<double, double> pares[] = {{obtido.rms, esperado.rms},
                                               {obtido.mediana, esperado.mediana},
                                               {obtido.maximo, esperado.maximo},
                                               {obtido.rel_mediana, esperado.rel_mediana},
                                               {obtido.rel_maximo, esperado.rel_maximo}};
    // The tolerance is absolute up to 1 and relative above it. An expected relative maximum of
    // 1e10, from an offset of 0.01 at an exact zero, may differ by 0.01, while an rms of 0.01 may
    // differ by 1e-12 only.
    for (const auto& [a, b] : pares) EXPECT_NEAR(a, b, 1e-12 * std::max(1.0, std::fabs(b)));
}

template <class Caso>
std::string nome_do_caso(const testing::TestParamInfo<Caso>& i)
{
    // Serves any case type with a member nome. The result becomes part of the test's name, so
    // within one instantiation the names must differ and hold only letters, digits and
    // underscores.
    return i.param.nome;
}

// ---------------------------------------------------------------------------------------

struct CasoCerto {
    const char* nome;
    bool com_indice;
    bool embaralhado;  // rows in another order than the vertices' (only with the index)
};
void PrintTo(const CasoCerto& c, std::ostream* os) { *os << c.nome; }

// Carries no state of its own; each case builds its mesh and text in the test body.
class ScorerExact : public testing::TestWithParam<CasoCerto> {};

TEST_P(ScorerExact, GivesZeroEverywhere)
{
    const auto m = malha(6, 5);
    std::vector<std::size_t> ordem(m.size());
    std::iota(ordem.begin(), ordem.end(), std::size_t{0});
    // Reversed, the first row is vertex 30, (5, 5), and the pole comes last, so reading the rows
    // by position would pair nearly all estimates with the wrong vertex. The zeros below then show
    // that the index was used.
    if (GetParam().embaralhado) std::reverse(ordem.begin(), ordem.end());
    const auto a = avaliado(csv(m, {0, 1, 2, 3}, sem_erro, GetParam().com_indice, ordem), m);
    EXPECT_EQ(a.por_indice, GetParam().com_indice);
    ASSERT_EQ(a.quantidades.size(), 4u);
    for (const auto& g : a.quantidades) {
        EXPECT_EQ(g.todos.n, m.size());
        // In malha(6, 5) the interior is the parallels k = 1 to 4 with six vertices each; the pole
        // and the parallel k = 5 are left out, giving 24 of the 31 vertices.
        EXPECT_EQ(g.interior.n, 6u * 4u);
        for (const auto* e : {&g.todos, &g.interior})
            for (const double x : {e->rms, e->mediana, e->maximo, e->rel_mediana, e->rel_maximo}) EXPECT_EQ(x, 0.0);
    }
}

INSTANTIATE_TEST_SUITE_P(Scorer, ScorerExact,
                         testing::Values(CasoCerto{"ByRowOrder", false, false}, CasoCerto{"ByIndex", true, false},
                                         CasoCerto{"ByIndexInAnotherOrder", true, true}),
                         nome_do_caso<CasoCerto>);

struct CasoPerturbado {
    const char* nome;
    // The columns in the file's order, which need not be the order of QUANTIDADES.
    std::vector<std::size_t> quantidades;
    // Must give the same value for the same arguments: csv calls it to write the file, and the
    // test calls it again to work out the expected figures.
    Estimativa f;
    bool com_indice;
};
void PrintTo(const CasoPerturbado& c, std::ostream* os) { *os << c.nome; }

class ScorerPerturbed : public testing::TestWithParam<CasoPerturbado> {};

TEST_P(ScorerPerturbed, MatchesASecondComputation)
{
    const auto& caso = GetParam();
    for (const int M : {4, 5}) {  // an odd and an even number of vertices
        const auto m = malha(7, M);
        std::vector<std::size_t> ordem(m.size());
        std::iota(ordem.begin(), ordem.end(), std::size_t{0});
        if (caso.com_indice) std::rotate(ordem.begin(), ordem.begin() + 5, ordem.end());
        const auto a = avaliado(csv(m, caso.quantidades, caso.f, caso.com_indice, ordem), m);
        ASSERT_EQ(a.quantidades.size(), caso.quantidades.size());
        std::vector<std::size_t> em_ordem = caso.quantidades;
        std::sort(em_ordem.begin(), em_ordem.end());
        for (std::size_t q = 0; q < em_ordem.size(); ++q) {
            const std::size_t g = em_ordem[q];
            EXPECT_EQ(static_cast<std::size_t>(a.quantidades[q].quantidade), g);
            std::vector<double> est, ex, est_int, ex_int;
            for (std::size_t v = 0; v < m.size(); ++v) {
                const double x = caso.f(v, g, m[v].valor[g]);
                est.push_back(x);
                ex.push_back(m[v].valor[g]);
                if (m[v].interior) {
                    est_int.push_back(x);
                    ex_int.push_back(m[v].valor[g]);
                }
            }
            const std::string onde = std::string(nome_de(QUANTIDADES[g])) + ", M = " + std::to_string(M);
            confere(a.quantidades[q].todos, segunda_conta(est, ex, escala_de(ex)), onde + ", all");
            confere(a.quantidades[q].interior, segunda_conta(est_int, ex_int, escala_de(ex)), onde + ", interior");
        }
    }
}

// The varying offset is a multiple of 1e-3 from -5 to 5: for k2 (g = 3) at vertex 0 it is 3 - 5 =
// -2, that is -0.002, and for H (g = 1) at vertex 1 it is 8 - 5 = 3, that is 0.003.
INSTANTIATE_TEST_SUITE_P(
    Scorer, ScorerPerturbed,
    testing::Values(
        // The same offset everywhere: rms = median = max = 0.01; relative 1e10 at the zeros.
        CasoPerturbado{"ConstantOffset", {0, 1, 2, 3}, [](std::size_t, std::size_t, double x) { return x + 0.01; }, false},
        // Offsets of both signs that vary per vertex and quantity, only H and k2 given.
        CasoPerturbado{"VaryingOffsetTwoColumns", {3, 1},
                       [](std::size_t v, std::size_t g, double x) { return x + 1e-3 * (static_cast<double>((v * 7 + g) % 11) - 5.0); },
                       false},
        // A relative error of 0..4 %, rows by index in another order.
        CasoPerturbado{"ScaledByIndex", {0, 2},
                       [](std::size_t v, std::size_t, double x) { return x * (1.0 + 0.01 * static_cast<double>(v % 5)); }, true}),
    nome_do_caso<CasoPerturbado>);

// On a mesh too large for doubles (the errors kept as floats), every median is the middle of
// the float-rounded values sorted, exactly: wherever the values fall (one magnitude, many,
// ties, zeros), with an odd count over all and an even one over the interior, or with values
// left out.
struct CasoMediana {
    const char* nome;
    Estimativa f;  // NaN: left out
};
void PrintTo(const CasoMediana& c, std::ostream* os) { *os << c.nome; }

class ScorerLargeMedians : public testing::TestWithParam<CasoMediana> {};

TEST_P(ScorerLargeMedians, AreTheMiddleOfTheRoundedErrorsSorted)
{
    static const auto m = malha(600, 500);  // 300001 vertices, 299400 inside
    const auto& f = GetParam().f;
    std::string t = "K,H\n";
    for (std::size_t v = 0; v < m.size(); ++v) {
        for (std::size_t g = 0; g < 2; ++g) {
            const double x = f(v, g, m[v].valor[g]);
            t += (g ? "," : "") + (std::isnan(x) ? std::string() : g17(x));
        }
        t += '\n';
    }
    const auto a = avaliado(t, m);
    ASSERT_EQ(a.quantidades.size(), 2u);
    for (std::size_t g = 0; g < 2; ++g) {
        double quadrados = 0;
        std::size_t dados = 0;
        for (std::size_t v = 0; v < m.size(); ++v)
            if (!std::isnan(f(v, g, m[v].valor[g]))) quadrados += m[v].valor[g] * m[v].valor[g], ++dados;
        const double piso = 1e-3 * std::sqrt(quadrados / double(dados));
        std::vector<double> abs_todos, abs_int, rel_todos, rel_int;
        for (std::size_t v = 0; v < m.size(); ++v) {
            const double x = f(v, g, m[v].valor[g]);
            if (std::isnan(x)) continue;
            const float e = float(std::fabs(x - m[v].valor[g]));
            const double r = double(float(double(e) / std::max(double(float(std::fabs(m[v].valor[g]))), piso)));
            abs_todos.push_back(e), rel_todos.push_back(r);
            if (m[v].interior) abs_int.push_back(e), rel_int.push_back(r);
        }
        auto med = [](std::vector<double> v) {
            std::sort(v.begin(), v.end());
            const double alto = v[v.size() / 2];
            if (v.size() % 2) return alto;
            const double baixo = v[v.size() / 2 - 1];
            return baixo + (alto - baixo) / 2;
        };
        SCOPED_TRACE(nome_de(QUANTIDADES[g]));
        EXPECT_EQ(a.quantidades[g].todos.mediana, med(abs_todos));
        EXPECT_EQ(a.quantidades[g].interior.mediana, med(abs_int));
        EXPECT_EQ(a.quantidades[g].todos.rel_mediana, med(rel_todos));
        EXPECT_EQ(a.quantidades[g].interior.rel_mediana, med(rel_int));
        EXPECT_EQ(a.quantidades[g].todos.rel_maximo, *std::max_element(rel_todos.begin(), rel_todos.end()));
        EXPECT_EQ(a.quantidades[g].interior.rel_maximo, *std::max_element(rel_int.begin(), rel_int.end()));
    }
}

INSTANTIATE_TEST_SUITE_P(
    Scorer, ScorerLargeMedians,
    testing::Values(
        CasoMediana{"OverManyMagnitudes",
                    [](std::size_t v, std::size_t g, double x) {
                        return x + std::pow(10.0, -double((v * 13 + g) % 17)) * (double((v * 7) % 5) - 2.0);
                    }},
        // Every error within one part in 1e6 of the others: the values all share their leading bits.
        CasoMediana{"OneMagnitude", [](std::size_t v, std::size_t, double x) { return x + 1.0 + 1e-9 * double((v * 7919) % 1000); }},
        CasoMediana{"TiesAndZeros", [](std::size_t v, std::size_t, double x) { return v % 3 == 0 ? x : x + (v % 3 == 1 ? 0.25 : -0.25); }},
        // Estimates exact to the bit at most vertices, or at about half: the middle ranks among
        // the zeros, or where the zeros end.
        CasoMediana{"MostlyExact", [](std::size_t v, std::size_t, double x) { return v % 5 != 0 ? x : x + 1e-3 * double(v % 7 + 1); }},
        CasoMediana{"HalfExact", [](std::size_t v, std::size_t, double x) { return v % 2 == 0 ? x : x + 1e-3 * double(v % 7 + 1); }},
        CasoMediana{"SomeLeftOut",
                    [](std::size_t v, std::size_t g, double x) {
                        return (v + g) % 4 == 0 ? std::numeric_limits<double>::quiet_NaN() : x + 1e-4 * double((v * 31 + g) % 101);
                    }}),
    nome_do_caso<CasoMediana>);

TEST(Scorer, AConstantOffsetGivesItsSizeAsEveryAbsoluteFigure)
{
    const auto m = malha(5, 4);
    // The offset is negative on purpose of the check: a median or maximum taken over signed errors
    // would come out as -0.125. The small tolerance below covers the rounding of x - 0.125 and of
    // the subtraction that recovers the offset.
    const auto a = avaliado(csv(m, {1}, [](std::size_t, std::size_t, double x) { return x - 0.125; }, false), m);
    ASSERT_EQ(a.quantidades.size(), 1u);
    EXPECT_EQ(a.quantidades[0].quantidade, Quantidade::H);
    for (const double x : {a.quantidades[0].todos.rms, a.quantidades[0].todos.mediana, a.quantidades[0].todos.maximo})
        EXPECT_NEAR(x, 0.125, 1e-15);
}

// ---------------------------------------------------------------------------------------

struct CasoMalformado {
    const char* nome;
    // Receives the text by value, so a case may append to its copy or edit it without touching the
    // file that was first checked as valid.
    std::function<std::string(std::string)> estraga;  // from a valid file with header i,k,K,H
    int linha;                                          // the line the message must name
    const char* trecho;                                 // and a piece of what it says
};
void PrintTo(const CasoMalformado& c, std::ostream* os) { *os << c.nome; }

// Replaces line `n` (1-based) of `t` by `nova`.
std::string troca_linha(const std::string& t, int n, const std::string& nova)
{
    // Needs at least n line ends in t. For n = 4 the loop passes three of them and ini is the
    // start of the fourth line. The old line end is kept, so nova must not bring its own.
    std::size_t ini = 0;
    for (int i = 1; i < n; ++i) ini = t.find('\n', ini) + 1;
    return t.substr(0, ini) + nova + t.substr(t.find('\n', ini));
}

// Drops the last `n` lines of `t`.
std::string sem_ultimas(std::string t, int n)
{
    // Expects t to end in a line end; the search starts one character before it and so finds the
    // end of the line before. From "a\nb\n" it finds position 1 and erases from 2, leaving "a\n".
    // When a single line is left, npos + 1 wraps to 0 and the text becomes empty.
    for (int i = 0; i < n; ++i) t.erase(t.rfind('\n', t.size() - 2) + 1);
    return t;
}

class ScorerMalformed : public testing::TestWithParam<CasoMalformado> {};

TEST_P(ScorerMalformed, GetsOneMessageNamingTheLine)
{
    const auto m = malha(4, 3);  // 13 vertices: lines 2..14
    const std::string valido = csv(m, {0, 1}, sem_erro, true);
    // The undamaged file must be accepted first. Otherwise the refusal below could come from the
    // mesh or the header and not from the damage under test.
    ASSERT_TRUE(std::holds_alternative<Avaliacao>(avalia(valido, m, "i")));
    const auto r = avalia(GetParam().estraga(valido), m, "i");
    ASSERT_TRUE(std::holds_alternative<std::string>(r));
    const auto& erro = std::get<std::string>(r);
    EXPECT_EQ(erro.rfind("line " + std::to_string(GetParam().linha) + ": ", 0), 0u) << erro;
    EXPECT_NE(erro.find(GetParam().trecho), std::string::npos) << erro;
    // The message has to fit on one line, because the program prints it after its name and the
    // file's path as a one-line refusal.
    EXPECT_EQ(erro.find('\n'), std::string::npos) << erro;
}

INSTANTIATE_TEST_SUITE_P(
    Scorer, ScorerMalformed,
    testing::Values(
        CasoMalformado{"Empty", [](std::string) { return std::string(); }, 1, "empty"},
        CasoMalformado{"NoKnownColumn", [](std::string s) { return troca_linha(s, 1, "i,k,gauss,mean"); }, 1, "none of"},
        CasoMalformado{"QuantityNamesAreCaseSensitive", [](std::string s) { return troca_linha(s, 1, "i,k,h,kk"); }, 1, "none of"},
        CasoMalformado{"RepeatedColumn", [](std::string s) { return troca_linha(s, 1, "i,k,K,K"); }, 1, "twice"},
        CasoMalformado{"OnlyOneIndexColumn", [](std::string s) { return troca_linha(s, 1, "j,k,K,H"); }, 1, "not 'i'"},
        CasoMalformado{"TooFewRows", [](std::string s) { return sem_ultimas(s, 2); }, 13, "ends after 11 rows"},
        CasoMalformado{"OneRowShort", [](std::string s) { return sem_ultimas(s, 1); }, 14, "ends after 12 rows"},
        CasoMalformado{"TooManyRows", [](std::string s) { return s + "0,1,0,0\n"; }, 15, "more rows"},
        CasoMalformado{"MissingField", [](std::string s) { return troca_linha(s, 4, "0,1,0.5"); }, 4, "3 fields"},
        CasoMalformado{"ExtraField", [](std::string s) { return troca_linha(s, 6, "2,1,0.5,1,2"); }, 6, "5 fields"},
        CasoMalformado{"EmptyLineInside", [](std::string s) { return troca_linha(s, 7, ""); }, 7, "1 field "},
        CasoMalformado{"NotANumber", [](std::string s) { return troca_linha(s, 5, "2,1,abc,0"); }, 5, "K = 'abc'"},
        CasoMalformado{"TrailingGarbage", [](std::string s) { return troca_linha(s, 9, "2,2,0.5,0.1x"); }, 9, "H = '0.1x'"},
        // nan is a missing value; a word like it is not.
        CasoMalformado{"NotFinite", [](std::string s) { return troca_linha(s, 8, "1,2,nann,0"); }, 8, "not a finite number (leave the field empty"},
        CasoMalformado{"Infinite", [](std::string s) { return troca_linha(s, 8, "1,2,0,-inf"); }, 8, "not a finite number"},
        CasoMalformado{"FiniteButHuge", [](std::string s) { return troca_linha(s, 8, "1,2,0,-1e101"); }, 8, "H = '-1e101' is larger in magnitude than 1e100"},
        CasoMalformado{"IndexNotAnInteger", [](std::string s) { return troca_linha(s, 10, "1.5,2,0,0"); }, 10, "i = '1.5'"},
        CasoMalformado{"UnknownIndex", [](std::string s) { return troca_linha(s, 11, "4,2,0,0"); }, 11, "(i, k) = (4, 2)"},
        CasoMalformado{"PoleOnAnotherRing", [](std::string s) { return troca_linha(s, 2, "3,0,0,0"); }, 2, "(i, k) = (3, 0)"},
        CasoMalformado{"DuplicateIndex", [](std::string s) { return troca_linha(s, 12, "0,1,0,0"); }, 12, "already given on line 3"}),
    nome_do_caso<CasoMalformado>);

// Two unnamed columns are two other columns, not one named twice.
TEST(Scorer, ReadsSpacesCrlfQuotedNamesAndIgnoresOtherColumns)
{
    const auto m = malha(3, 2);
    // The header has five fields: x, K, t and two unnamed ones, with CRLF at the end. With no
    // index columns the rows go by position, and an x without y and z is not taken for a vertex
    // position, though it is 1.5 on all rows.
    std::string t = "\"x\" , \"K\",t,,\r\n";
    for (const auto& v : m) t += " 1.5 ,\t" + g17(v.valor[0]) + " , some text,,\r\n";
    // Blank lines after the last row are accepted and not counted as rows, unlike the empty line
    // in the middle of a file that the malformed cases refuse.
    t += "\r\n\n";
    const auto a = avaliado(t, m);
    ASSERT_EQ(a.quantidades.size(), 1u);
    EXPECT_EQ(a.quantidades[0].todos.n, m.size());
    EXPECT_EQ(a.quantidades[0].todos.maximo, 0.0);
}

// An estimator with no value at the pole and on the last parallel leaves those fields empty:
// they are counted as missing and the figures are those of the rest.
TEST(Scorer, LeavesEmptyFieldsOutAsMissing)
{
    const int N = 5, M = 4;
    const auto m = malha(N, M);
    std::string t = "K,H\n";
    std::vector<double> est, ex, est_int, ex_int;
    for (std::size_t v = 0; v < m.size(); ++v) {
        const bool falta = v == 0 || m[v].k == M;
        const double x = m[v].valor[0] + 1e-3 * double(v % 4);
        t += (falta ? std::string() : g17(x)) + "," + g17(m[v].valor[1]) + "\n";
        if (falta) continue;
        est.push_back(x);
        ex.push_back(m[v].valor[0]);
        if (m[v].interior) est_int.push_back(x), ex_int.push_back(m[v].valor[0]);
    }
    const auto a = avaliado(t, m);
    ASSERT_EQ(a.quantidades.size(), 2u);
    const auto& K = a.quantidades[0];
    EXPECT_EQ(K.todos.faltando, std::size_t(1 + N));
    EXPECT_EQ(K.interior.faltando, 0u);
    confere(K.todos, segunda_conta(est, ex, escala_de(ex)), "K, all");
    confere(K.interior, segunda_conta(est_int, ex_int, escala_de(ex)), "K, interior");
    EXPECT_EQ(a.quantidades[1].todos.faltando, 0u);
    EXPECT_NE(texto_avaliacao(a).find("K         all               15           6"), std::string::npos) << texto_avaliacao(a);
    const auto j = nlohmann::json::parse(json_avaliacao(a));
    EXPECT_EQ(j["K"]["missing"], 1 + N);
    EXPECT_EQ(j["K"]["interior"]["missing"], 0);
}

// Where the largest error is, by vertex, index and t.
TEST(Scorer, NamesWhereTheLargestErrorIs)
{
    const auto m = malha(6, 4);
    // Vertex 17 of malha(6, 4) is (4, 3), away from the first and last rows. Its error of 0.5
    // stands well above the 0.01 elsewhere, so rounding cannot move the maximum to another vertex.
    const std::size_t pior = 17;
    const auto a = avaliado(csv(m, {1}, [&](std::size_t v, std::size_t, double x) { return x + (v == pior ? 0.5 : 0.01); }, false), m);
    const Lugar& l = a.quantidades[0].todos.lugar_do_maximo;
    EXPECT_EQ(l.vertice, std::int64_t(pior));
    EXPECT_EQ(l.anel, m[pior].indice);
    EXPECT_EQ(l.k, m[pior].k);
    EXPECT_NE(texto_avaliacao(a).find("largest H error 5.00000e-01 at vertex 17 (i, k) = (" + std::to_string(m[pior].indice) + ", " +
                                      std::to_string(m[pior].k) + ")"),
              std::string::npos)
        << texto_avaliacao(a);
}

// ---------------------------------------------------------------------------------------

TEST(ScorerJson, HasEachGivenQuantityWithTheIssuedKeys)
{
    const auto m = malha(5, 4);
    const auto a = avaliado(csv(m, {2, 0}, [](std::size_t v, std::size_t, double x) { return x + 1e-3 * (v % 3); }, false), m);
    const auto j = nlohmann::json::parse(json_avaliacao(a));
    ASSERT_TRUE(j.is_object());
    EXPECT_EQ(j.size(), 2u + 4u);  // the quantities, "diagnoses", "warnings", "mesh", "positions_checked"
    EXPECT_EQ(j["diagnoses"], nlohmann::json::array());
    EXPECT_EQ(j["warnings"], nlohmann::json::array());
    EXPECT_EQ(j["positions_checked"], false);
    const std::vector<std::string> chaves = {"interior", "max", "max_at", "max_over_largest", "mean_over_largest", "median",
                                             "missing", "n", "pcpnet_L", "pcpnet_rms", "rel_max", "rel_median", "rms"};
    for (std::size_t q = 0; q < 2; ++q) {
        const auto& g = a.quantidades[q];
        const std::string nome(nome_de(g.quantidade));
        ASSERT_TRUE(j.contains(nome)) << nome;
        std::vector<std::string> tem;
        for (const auto& [c, valor] : j[nome].items()) tem.push_back(c);
        EXPECT_EQ(tem, chaves);  // nlohmann's objects list their keys sorted
        const auto& in = j[nome]["interior"];
        EXPECT_EQ(in.size(), 12u);
        for (const auto& [obj, e] : {std::pair{j[nome], g.todos}, std::pair{in, g.interior}}) {
            EXPECT_EQ(obj["n"].get<std::size_t>(), e.n);
            EXPECT_EQ(obj["rms"].get<double>(), e.rms);  // 17 digits read back exactly
            EXPECT_EQ(obj["median"].get<double>(), e.mediana);
            EXPECT_EQ(obj["max"].get<double>(), e.maximo);
            EXPECT_EQ(obj["rel_median"].get<double>(), e.rel_mediana);
            EXPECT_EQ(obj["rel_max"].get<double>(), e.rel_maximo);
            EXPECT_EQ(obj["missing"].get<std::size_t>(), 0u);
            EXPECT_EQ(obj["max_at"]["vertex"].get<std::int64_t>(), e.lugar_do_maximo.vertice);
            EXPECT_EQ(obj["max_at"]["i"].get<int>(), e.lugar_do_maximo.anel);
            EXPECT_EQ(obj["max_at"]["k"].get<int>(), e.lugar_do_maximo.k);
        }
    }
}

TEST(ScorerJson, AnEmptyInteriorHasNullFigures)
{
    const auto m = malha(4, 1);  // the pole and the t = 1 parallel only
    const auto a = avaliado(csv(m, {1}, sem_erro, false), m);
    const auto j = nlohmann::json::parse(json_avaliacao(a));
    EXPECT_EQ(j["H"]["n"], 5);
    EXPECT_EQ(j["H"]["rms"], 0.0);
    EXPECT_EQ(j["H"]["interior"]["n"], 0);
    for (const char* c : {"rms", "median", "max", "rel_median", "rel_max", "max_at", "max_over_largest", "mean_over_largest", "pcpnet_L",
                          "pcpnet_rms"})
        EXPECT_TRUE(j["H"]["interior"][c].is_null()) << c;
}

// The papers' figures on hand-made values. Interior H: exact 2, -0.5, 0.25, -4, errors 0.5, 0,
// 0.5, 2: the largest |exact| 4, so max / largest 0.5 and mean / largest 0.75 / 4; PCPNet's L =
// |e| / max(|exact|, 1) is 0.25, 0, 0.5, 0.5: mean 0.3125, RMS sqrt(0.5625 / 4) = 0.375. The
// exterior vertex (exact 8, error 8) joins them over all. K is 0 everywhere (no largest to
// divide by), estimated 0.5 off: L = 0.5 at each vertex.
struct CasoFiguras {
    const char* nome;
    Quantidade quantidade;
    bool interior;
    double max_sobre_maior, media_sobre_maior, L, rms;  // NaN: null
};
void PrintTo(const CasoFiguras& c, std::ostream* os) { *os << c.nome; }

class ScorerPapersFigures : public testing::TestWithParam<CasoFiguras> {};

TEST_P(ScorerPapersFigures, AreTheHandComputedOnes)
{
    const double exato_H[] = {2, -0.5, 0.25, -4, 8}, estimado_H[] = {2.5, -0.5, 0.75, -2, 16};
    std::vector<Exato> m;
    std::string t = "K,H\n";
    for (int v = 0; v < 5; ++v) {
        m.push_back({0, v, v < 4, {0.0, exato_H[v], 0.0, 0.0}});
        t += "0.5," + g17(estimado_H[v]) + "\n";
    }
    const Avaliacao a = avaliado(t, m);
    const CasoFiguras& c = GetParam();
    const auto g = std::find_if(a.quantidades.begin(), a.quantidades.end(), [&](const auto& x) { return x.quantidade == c.quantidade; });
    ASSERT_NE(g, a.quantidades.end());
    const Estatisticas& e = c.interior ? g->interior : g->todos;
    const auto j = nlohmann::json::parse(json_avaliacao(a));
    const auto& o = c.interior ? j[std::string(nome_de(c.quantidade))]["interior"] : j[std::string(nome_de(c.quantidade))];
    const std::tuple<const char*, double, double> figuras[] = {{"max_over_largest", e.maximo_sobre_maior, c.max_sobre_maior},
                                                              {"mean_over_largest", e.media_sobre_maior, c.media_sobre_maior},
                                                              {"pcpnet_L", e.pcpnet_L, c.L},
                                                              {"pcpnet_rms", e.pcpnet_rms, c.rms}};
    for (const auto& [chave, obtido, esperado] : figuras) {
        if (std::isnan(esperado)) {
            EXPECT_TRUE(std::isnan(obtido)) << chave;
            EXPECT_TRUE(o[chave].is_null()) << chave;
        } else {
            EXPECT_NEAR(obtido, esperado, 1e-15) << chave;
            EXPECT_EQ(o[chave].get<double>(), obtido) << chave;  // 17 digits read back exactly
        }
    }
    // The table's row of the same figures, "-" where JSON has null.
    const std::string q(nome_de(c.quantidade));
    std::string linha = q + std::string(8 - q.size(), ' ') + "  " + (c.interior ? "interior" : "all     ");
    for (const auto& [chave, obtido, esperado] : figuras) {
        char b[32];
        std::snprintf(b, sizeof b, "  %12.5e", obtido);
        linha += std::isnan(esperado) ? "             -" : b;
    }
    EXPECT_NE(texto_avaliacao(a).find(linha + "\n"), std::string::npos) << linha << "\n" << texto_avaliacao(a);
}

INSTANTIATE_TEST_SUITE_P(Scorer, ScorerPapersFigures,
                         testing::Values(CasoFiguras{"HInterior", Quantidade::H, true, 0.5, 0.75 / 4, 0.3125, 0.375},
                                         CasoFiguras{"HAll", Quantidade::H, false, 8.0 / 8, 11.0 / 5 / 8, 2.25 / 5, std::sqrt(1.5625 / 5)},
                                         CasoFiguras{"KZeroEverywhere", Quantidade::K, false, NAN, NAN, 0.5, 0.5}),
                         nome_do_caso<CasoFiguras>);

TEST(ScorerTable, HasARowPerQuantityAndVertexSet)
{
    const auto m = malha(4, 1);
    // (An offset near k1 - k2 = 0.4 would look like k1 and k2 exchanged.)
    const auto t = texto_avaliacao(avaliado(csv(m, {0, 3}, [](std::size_t, std::size_t, double x) { return x + 0.125; }, false), m));
    std::vector<std::vector<std::string>> linhas;
    std::istringstream in(t);
    for (std::string l; std::getline(in, l);) {
        std::istringstream campos(l);
        linhas.emplace_back(std::istream_iterator<std::string>(campos), std::istream_iterator<std::string>());
    }
    // A title, the note that nothing checked the positions, the column names, two rows per
    // quantity, the papers' figures' column names and two rows per quantity, a line per
    // quantity on where its largest error is.
    ASSERT_EQ(linhas.size(), 3u + 4u + 1u + 4u + 2u) << t;
    const std::vector<std::string> colunas = {"quantity", "vertices", "n", "missing", "rms", "median", "max", "rel", "median", "rel", "max"};
    EXPECT_EQ(linhas[2], colunas);
    const std::vector<std::vector<std::string>> esperado = {
        {"K", "all", "5"}, {"K", "interior", "0"}, {"k2", "all", "5"}, {"k2", "interior", "0"}};
    for (std::size_t r = 0; r < 4; ++r) {
        const auto& l = linhas[3 + r];
        ASSERT_EQ(l.size(), 9u) << t;
        EXPECT_EQ(std::vector<std::string>(l.begin(), l.begin() + 3), esperado[r]);
        EXPECT_EQ(l[3], "0");  // missing
        for (std::size_t c = 4; c < 9; ++c) {
            if (r % 2 == 1) {
                EXPECT_EQ(l[c], "-");
            } else if (c <= 6) {
                EXPECT_DOUBLE_EQ(std::stod(l[c]), 0.125);  // rms, median, max
            }
        }
    }
    const std::vector<std::string> figuras = {"quantity", "vertices", "max/largest", "mean/largest", "PCPNet", "L", "PCPNet", "RMS"};
    EXPECT_EQ(linhas[7], figuras);
    for (std::size_t r = 0; r < 4; ++r) {
        const auto& l = linhas[8 + r];
        ASSERT_EQ(l.size(), 6u) << t;
        EXPECT_EQ(std::vector<std::string>(l.begin(), l.begin() + 2), std::vector<std::string>(esperado[r].begin(), esperado[r].begin() + 2));
        for (std::size_t c = 2; c < 6; ++c) {
            if (r % 2 == 1) {
                EXPECT_EQ(l[c], "-");
            } else if (c >= 4) {
                EXPECT_DOUBLE_EQ(std::stod(l[c]), 0.125);  // every |exact| below 1: L is the error itself
            }
        }
    }
}

// ---------------------------------------------------------------------------------------
// The command, as a user runs it.

class ScorerProgram : public testing::Test {
protected:
    Resultado dados(const std::vector<std::string>& argumentos) const
    {
        // The program's path goes first, as argv[0], so the tests pass its options only.
        std::vector<std::string> argv = {REVOLUCAO_DADOS_BIN};
        argv.insert(argv.end(), argumentos.begin(), argumentos.end());
        return roda_ate_o_fim(argv, temporaria);
    }
    // The stream is a temporary, so it is flushed and closed at the end of the statement and the
    // program started next finds the complete text. Binary mode keeps line ends as given.
    static void escreve(const std::string& caminho, const std::string& texto) { std::ofstream(caminho, std::ios::binary) << texto; }
    // Made with the fixture and not once for the suite: PastaTemporaria takes its name from the
    // test now running, which must exist by then. Each test thus gets its own folder, removed with
    // the fixture.
    PastaTemporaria temporaria{"avaliacao"};
};

// VTK's XML files as VTK's own writers lay them out (python3-vtk9 rewrites the tool's VTU):
// the same figures as the tool's binary PLY of the same floats, NaN a missing value; a
// compressed file refused by name.
TEST_F(ScorerProgram, ReadsTheXmlFilesVtkWrites)
{
    const std::vector<std::string> malha = {"--perfil", "toro:2,1", "--grade", "8,6"};
    auto com = [&](std::vector<std::string> resto) {
        std::vector<std::string> a = malha;
        a.insert(a.end(), resto.begin(), resto.end());
        return dados(a);
    };
    ASSERT_EQ(com({"--vtu", temporaria / "m.vtu", "--ply", temporaria / "m.ply"}).estado, 0);
    const Resultado escritos = roda_ate_o_fim({PYTHON_VTK, ESCREVE_VTU_PY, temporaria / "m.vtu", temporaria.caminho()}, temporaria);
    ASSERT_EQ(escritos.estado, 0) << escritos.erros;
    const auto ply = com({"--avalia", temporaria / "m.ply", "--json", "-"});
    ASSERT_EQ(ply.estado, 0) << ply.erros;
    const auto referencia = nlohmann::json::parse(ply.saida);
    std::istringstream nomes(escritos.saida);
    int lidos = 0;
    for (std::string nome; std::getline(nomes, nome);) {
        const auto r = com({"--avalia", temporaria / nome, "--json", "-"});
        if (nome == "zlib.vtu") {
            EXPECT_EQ(r.estado, 2);
            EXPECT_NE(r.erros.find("compressed (vtkZLibDataCompressor): only uncompressed files are read"), std::string::npos) << r.erros;
            continue;
        }
        ASSERT_EQ(r.estado, 0) << nome << ": " << r.erros;
        ++lidos;
        const auto j = nlohmann::json::parse(r.saida);
        EXPECT_EQ(j["positions_checked"], true) << nome;
        EXPECT_EQ(j["H"]["missing"], 1) << nome;
        EXPECT_EQ(j["H"]["n"], referencia["H"]["n"].get<int>() - 1) << nome;
        // ASCII is the floats' decimal text, read as doubles: equal to the text's rounding.
        const double tolerancia = nome == "ascii.vtu" ? 1e-6 : 0;
        for (const char* figura : {"rms", "median", "max"})
            EXPECT_NEAR(j["K"][figura].get<double>(), referencia["K"][figura].get<double>(), tolerancia * referencia["K"][figura].get<double>())
                << nome << " " << figura;
    }
    EXPECT_EQ(lidos, 7);
}

// Its own export, read back: the CSV's 9 significant digits are all that differ.
TEST_F(ScorerProgram, ScoresItsOwnViewerGridExportToTheTextsPrecision)
{
    ASSERT_EQ(dados({"--csv", temporaria / "s.csv"}).estado, 0);
    const auto r = dados({"--avalia", temporaria / "s.csv", "--json", temporaria / "notas.json"});
    ASSERT_EQ(r.estado, 0) << r.erros;
    EXPECT_EQ(r.erros, "");
    EXPECT_NE(r.saida.find("1080 vertices matched by index"), std::string::npos) << r.saida;
    const auto j = nlohmann::json::parse(le_arquivo(temporaria / "notas.json"));
    ASSERT_TRUE(j.contains("K") && j.contains("H")) << j.dump();
    // The export carries the vertices' positions, so the scorer can compare them with the mesh, in
    // contrast to the files made by hand below.
    EXPECT_EQ(j["positions_checked"], true);
    EXPECT_EQ(j["diagnoses"], nlohmann::json::array());
    for (const char* nome : {"K", "H"}) {
        const auto& g = j[nome];
        EXPECT_EQ(g["n"], ANEIS * aSteps) << nome;
        EXPECT_EQ(g["interior"]["n"], ANEIS * (aSteps - 1)) << nome;  // the pole's parallel is out
        // Rounding to 9 significant digits changes a value by at most half a unit in the last one,
        // a relative 5e-9 in the worst case, which stays under this bound.
        EXPECT_LT(g["rel_max"].get<double>(), 1e-8) << nome;
    }
}

// The --grade mesh's own CSV (i,k first) read back: the files' 32-bit floats are all that differ.
TEST_F(ScorerProgram, ScoresItsOwnGridExportToFloatPrecision)
{
    const std::vector<std::string> malha = {"--grade", "9,5", "--tremor", "0.3", "--diagonais", "alternadas"};
    std::vector<std::string> exporta = malha, avalia = malha;
    exporta.insert(exporta.end(), {"--csv", temporaria / "g.csv"});
    avalia.insert(avalia.end(), {"--avalia", temporaria / "g.csv", "--json", "-"});
    ASSERT_EQ(dados(exporta).estado, 0);
    const auto r = dados(avalia);
    ASSERT_EQ(r.estado, 0) << r.erros;
    const auto j = nlohmann::json::parse(r.saida);
    EXPECT_EQ(j.size(), 4u + 4u);
    EXPECT_EQ(j["diagnoses"], nlohmann::json::array());
    EXPECT_EQ(j["warnings"], nlohmann::json::array());  // float32 positions, but the values are far finer than their reach
    for (const char* nome : {"K", "H", "k1", "k2"}) {
        const auto& g = j[nome];
        EXPECT_EQ(g["n"], 9 * 5 + 1) << nome;  // one pole
        EXPECT_EQ(g["interior"]["n"], 9 * 4) << nome;
        EXPECT_LT(g["rel_max"].get<double>(), 1e-6) << nome;
    }
}

TEST_F(ScorerProgram, WritesTheJsonAloneWhenItGoesToStandardOutput)
{
    ASSERT_EQ(dados({"--csv", temporaria / "s.csv"}).estado, 0);
    const auto r = dados({"--avalia", temporaria / "s.csv", "--json", "-"});
    ASSERT_EQ(r.estado, 0) << r.erros;
    // The whole output is tested, so a stray line before or after the object fails. Here accept
    // answers false on bad text, where parse would throw.
    EXPECT_TRUE(nlohmann::json::accept(r.saida)) << r.saida;
    EXPECT_EQ(r.saida.find("quantity"), std::string::npos);  // no table mixed in
}

// The table that cannot be written is a failure, as the JSON's is.
TEST_F(ScorerProgram, ATableThatCannotBeWrittenExitsWithStatus1)
{
    ASSERT_EQ(dados({"--csv", temporaria / "s.csv"}).estado, 0);
    // A shell is needed for the redirection to /dev/full, where writes fail as on a full disk. The
    // paths go in as $0 and $1, so they need no quoting inside the script, and exec makes the
    // status seen here the program's own.
    const auto r = roda_ate_o_fim({"sh", "-c", "exec \"$0\" --avalia \"$1\" > /dev/full", REVOLUCAO_DADOS_BIN, temporaria / "s.csv"}, temporaria);
    EXPECT_EQ(r.estado, 1);
    EXPECT_NE(r.erros.find("cannot write standard output"), std::string::npos) << r.erros;
}

struct CasoArquivoRuim {
    const char* nome;
    const char* conteudo;  // nullptr: no such file
    int linha;             // the line the message names; 0: the file cannot be read
};
void PrintTo(const CasoArquivoRuim& c, std::ostream* os) { *os << c.nome; }

// ScorerProgram already derives from testing::Test, so the parameter comes from
// WithParamInterface; TestWithParam would bring in a second Test base.
class ScorerProgramRefuses : public ScorerProgram, public testing::WithParamInterface<CasoArquivoRuim> {};

TEST_P(ScorerProgramRefuses, WithOneLineStatus2AndNothingWritten)
{
    const std::string estimativas = temporaria / "e.csv";
    // With no content the file is not created, and the path given to the program leads nowhere.
    if (GetParam().conteudo) escreve(estimativas, GetParam().conteudo);
    const auto r = dados({"--avalia", estimativas, "--json", temporaria / "notas.json"});
    EXPECT_EQ(r.estado, 2);
    EXPECT_EQ(r.saida, "");
    const std::string inicio = GetParam().linha ? "revolucao_dados: " + estimativas + ", line " + std::to_string(GetParam().linha) + ": "
                                                : "revolucao_dados: cannot read " + estimativas;
    EXPECT_EQ(r.erros.rfind(inicio, 0), 0u) << r.erros;
    EXPECT_EQ(std::count(r.erros.begin(), r.erros.end(), '\n'), 1) << r.erros;
    // A refused file must leave no JSON behind, or a script could take it for the result of the
    // run.
    EXPECT_FALSE(std::filesystem::exists(temporaria / "notas.json"));
}

INSTANTIATE_TEST_SUITE_P(Scorer, ScorerProgramRefuses,
                         testing::Values(CasoArquivoRuim{"NoSuchFile", nullptr, 0},
                                         CasoArquivoRuim{"TooFewRows", "K,H\n0.1,0.2\n", 3},
                                         CasoArquivoRuim{"NotANumber", "j,k,K\n0,0,1\n0,1,x\n", 3},
                                         CasoArquivoRuim{"UnknownIndex", "j,k,K\n36,0,1\n", 2}),
                         nome_do_caso<CasoArquivoRuim>);

// A --grade mesh's estimate, made here from the mesh's own vertices plus a known offset: the
// figures are the offset's wherever the rows land on the vertices they were made for.
struct CasoGrade {
    const char* nome;
    const char* pontos;  // empty: the viewer's profile
    // These options and grade below describe the same mesh twice, once for the program and once
    // for the Malha built in the test. They must be changed together, or the rows will not be
    // those of the program's vertices.
    std::vector<std::string> opcoes;
    Grade grade;
    bool por_indice;     // rows in reverse order, matched by i,k
    std::size_t interior;
};
void PrintTo(const CasoGrade& c, std::ostream* os) { *os << c.nome; }

// Adds a CasoGrade to the program fixture, so the cases share dados, escreve and the folder.
class ScorerProgramGrid : public ScorerProgram, public testing::WithParamInterface<CasoGrade> {};

TEST_P(ScorerProgramGrid, FindsEachRowsVertex)
{
    const auto& c = GetParam();
    float P[4][3];
    std::memcpy(P, ctrlpoints, sizeof P);
    std::vector<std::string> argv = c.opcoes;
    if (*c.pontos) {
        const auto lidos = le_pontos(c.pontos);
        ASSERT_TRUE(lidos);
        for (int p = 0; p < 4; ++p) P[p][0] = (*lidos)[2 * p], P[p][1] = (*lidos)[2 * p + 1], P[p][2] = 0;
        argv.insert(argv.end(), {"--pontos", c.pontos});
    }
    const Malha m(perfil_de(P), c.grade);
    std::vector<std::string> linhas;
    std::vector<Vertice> paralelo;
    for (int k = 0; k <= m.passos(); ++k) {
        m.paralelo(k, paralelo);
        for (const auto& v : paralelo) {
            std::string l = c.por_indice ? std::to_string(v.anel) + "," + std::to_string(v.k) + "," : "";
            for (const double x : {v.ponto.K, v.ponto.H, v.ponto.k1, v.ponto.k2}) l += g17(x + 0.25) + ",";
            linhas.push_back(l + "ignored");
        }
    }
    ASSERT_EQ(linhas.size(), static_cast<std::size_t>(m.vertices()));
    if (c.por_indice) std::reverse(linhas.begin(), linhas.end());
    std::string texto = c.por_indice ? "i,k,K,H,k1,k2,note\n" : "K,H,k1,k2,note\n";
    for (const auto& l : linhas) texto += l + "\n";
    escreve(temporaria / "e.csv", texto);

    argv.insert(argv.end(), {"--avalia", temporaria / "e.csv", "--json", "-"});
    const auto r = dados(argv);
    ASSERT_EQ(r.estado, 0) << r.erros;
    const auto j = nlohmann::json::parse(r.saida);
    ASSERT_EQ(j.size(), 4u + 4u);
    EXPECT_EQ(j["positions_checked"], false);
    for (const char* nome : {"K", "H", "k1", "k2"}) {
        const auto& g = j[nome];
        EXPECT_EQ(g["n"], m.vertices()) << nome;
        EXPECT_EQ(g["interior"]["n"], c.interior) << nome;
        for (const auto* e : {&g, &g["interior"]})
            for (const char* f : {"rms", "median", "max"}) EXPECT_NEAR((*e)[f].get<double>(), 0.25, 1e-12) << nome << ' ' << f;
    }
}

INSTANTIATE_TEST_SUITE_P(
    Scorer, ScorerProgramGrid,
    testing::Values(
        // A pole at t = 0: 12 * 6 + 1 vertices, the interior parallels k = 1..5.
        CasoGrade{"PoleByOrder", "", {"--grade", "12,6"}, Grade{12, 6}, false, 12 * 5},
        CasoGrade{"PoleTremorByIndex", "", {"--grade", "12,6", "--tremor", "0.3", "--semente", "7"},
                  Grade{12, 6, Diagonais::iguais, 0.3, 7}, true, 12 * 5},
        // No pole: two open rims.
        CasoGrade{"RimsByIndex", "2,0,3,1,1,2,2,3", {"--grade", "5,3", "--diagonais", "alternadas"},
                  Grade{5, 3, Diagonais::alternadas}, true, 5 * 2}),
    nome_do_caso<CasoGrade>);

// The exact values of a jittered mesh scored without its tremor, or with another seed: the
// positions say so. The PLY's header names the options it was made with; a CSV's has none.
struct CasoOutraMalha {
    const char* nome;
    const char* arquivo;
    // Options for scoring only; the file itself is made with the same ones in all cases. An empty
    // list scores it on the viewer's grid.
    std::vector<std::string> avalia;  // the options scored with
    const char* trecho;
};
void PrintTo(const CasoOutraMalha& c, std::ostream* os) { *os << c.nome; }

class ScorerProgramOtherMesh : public ScorerProgram, public testing::WithParamInterface<CasoOutraMalha> {};

TEST_P(ScorerProgramOtherMesh, IsRefusedNamingTheFirstVertexThatDiffers)
{
    const auto& c = GetParam();
    const std::string arquivo = temporaria / c.arquivo;
    const std::string opcao = std::string("--") + (arquivo.ends_with(".ply") ? "ply" : "csv");
    // The seed is left to its default, which the PLY header then states as --semente 1. The
    // expected messages below depend on these options and on that default.
    ASSERT_EQ(dados({"--grade", "12,10", "--tremor", "0.2", opcao, arquivo}).estado, 0);
    std::vector<std::string> argv = c.avalia;
    argv.insert(argv.end(), {"--avalia", arquivo, "--json", temporaria / "j.json"});
    const auto r = dados(argv);
    EXPECT_EQ(r.estado, 2);
    EXPECT_EQ(r.saida, "");
    // The path is followed by a comma because the place named next depends on the format: a line
    // for a CSV, a vertex for a PLY, or the vertex count.
    EXPECT_EQ(r.erros.rfind("revolucao_dados: " + arquivo + ", ", 0), 0u) << r.erros;
    EXPECT_NE(r.erros.find(c.trecho), std::string::npos) << r.erros;
    EXPECT_EQ(std::count(r.erros.begin(), r.erros.end(), '\n'), 1) << r.erros;
    EXPECT_FALSE(std::filesystem::exists(temporaria / "j.json"));
}

INSTANTIATE_TEST_SUITE_P(
    Scorer, ScorerProgramOtherMesh,
    testing::Values(CasoOutraMalha{"CsvWithoutItsTremor", "e.csv", {"--grade", "12,10"}, "line 3: the file's vertex is at (1.51236475, 0.129815072, -0.14180246), where the mesh's (i, k) = (0, 1) is at (1.43400002, 0.112000003, 0): the estimate was made on another mesh than --grade 12,10"},
                    CasoOutraMalha{"PlyWithoutItsTremor", "e.ply", {"--grade", "12,10"},
                                   "vertex 1: the file's vertex is at (1.51236475, 0.129815072, -0.14180246), where the mesh's (i, k) = (0, 1) is at (1.43400002, 0.112000003, 0): the estimate was made on another mesh than --grade 12,10; its header describes --pontos 0,0,6,0,-1,4,3,4 --grade 12,10 --tremor 0.2 --semente 1"},
                    CasoOutraMalha{"PlyWithAnotherSeed", "e.ply", {"--grade", "12,10", "--tremor", "0.2", "--semente", "2"},
                                   "another mesh than --grade 12,10, tremor 0.2, seed 2; its header describes --pontos 0,0,6,0,-1,4,3,4 "
                                   "--grade 12,10 --tremor 0.2 --semente 1"},
                    CasoOutraMalha{"PlyOnTheViewersGrid", "e.ply", {}, "the file has 121 vertices; the viewer's 36 x 30 grid has 1080"},
                    // What a user who forgot an option is told: the grid assumed, or the profile that differs.
                    CasoOutraMalha{"PlyWithoutGradeSaysTheGridAssumed", "e.ply", {},
                                   "1080 (without --grade the mesh is the viewer's 36 x 30 grid: give the --grade the estimate was made on)"},
                    CasoOutraMalha{"CsvOfAnotherProfileAtItsPole", "e.csv", {"--perfil", "esfera:2", "--grade", "12,10", "--tremor", "0.2"},
                                   "line 2: the file's vertex is at (0, 0, 0), where the mesh's (i, k) = (0, 0) is at (0, -2, 0): the estimate was made "
                                   "on another profile than this one, on the same rings"},
                    CasoOutraMalha{"PlyOfAnotherProfileOffThePole", "e.ply", {"--perfil", "0,0 6,0 -1,4 3,4.5", "--grade", "12,10", "--tremor", "0.2"},
                                   "the estimate was made on another profile than this one, on the same rings (the vertex is at the mesh's angle about "
                                   "the axis, off its surface); its header describes --pontos 0,0,6,0,-1,4,3,4"}),
    nome_do_caso<CasoOutraMalha>);

TEST_F(ScorerProgram, SaysWhichMeshACsvWithoutPositionsWasScoredAs)
{
    std::string t = "K\n";
    // One row for each of the 19 vertices of a 9 by 2 grid with a pole. The zeros are a poor
    // estimate, yet the run must end with status 0: the status says that the file could be scored,
    // not how well.
    for (int v = 0; v < 9 * 2 + 1; ++v) t += "0\n";
    escreve(temporaria / "e.csv", t);
    const auto r = dados({"--grade", "9,2", "--avalia", temporaria / "e.csv"});
    ASSERT_EQ(r.estado, 0) << r.erros;
    EXPECT_NE(r.saida.find("the file gives no positions: scored as --grade 9,2, which could not be checked\n"), std::string::npos) << r.saida;
}

// The map of the errors, read back by the scorer itself: its estimates score as the file did,
// its exact values score as exact, and its errors are the estimates less the exact values.
TEST_F(ScorerProgram, WritesAnErrorMapThatScoresAsTheEstimateDid)
{
    const std::vector<std::string> malha = {"--grade", "10,6", "--diagonais", "alternadas"};
    std::vector<std::string> exporta = malha;
    exporta.insert(exporta.end(), {"--csv", temporaria / "g.csv"});
    ASSERT_EQ(dados(exporta).estado, 0);
    // The estimate: the file's K and H, less a field on two rows and with an offset on H.
    std::istringstream in(le_arquivo(temporaria / "g.csv"));
    std::string cabecalho, l, t;
    std::getline(in, cabecalho);
    t = "x,y,z,K,H\n";
    // Row v is vertex v, since the export is in vertex order. Of 61 vertices, 7 is (6, 1) and 20
    // is (9, 2), both in the interior.
    for (int v = 0; std::getline(in, l); ++v) {
        std::vector<std::string> c;
        std::istringstream campos(l);
        for (std::string x; std::getline(campos, x, ',');) c.push_back(x);
        // The fields are picked by position: 3 to 5 as x, y, z and 15 and 16 as K and H, so a
        // change in the export's columns must be followed here. H is read back as a float and the
        // offset added in double, which keeps the error at 0.125 up to float precision.
        t += c[3] + "," + c[4] + "," + c[5] + "," + (v == 7 ? "" : c[15]) + "," + (v == 20 ? "" : g17(double(std::stof(c[16])) + 0.125)) + "\n";
    }
    escreve(temporaria / "e.csv", t);
    auto roda = [&](std::vector<std::string> extra) {
        std::vector<std::string> argv = malha;
        argv.insert(argv.end(), extra.begin(), extra.end());
        const auto r = dados(argv);
        EXPECT_EQ(r.estado, 0) << r.erros;
        // A run that fails prints nothing to standard output; the empty object then keeps parse
        // from throwing, and the status check above has already recorded the failure with the
        // program's message.
        return nlohmann::json::parse(r.saida.empty() ? "{}" : r.saida);
    };
    const auto original = roda({"--avalia", temporaria / "e.csv", "--json", "-", "--erros", temporaria / "mapa.ply"});
    {
        std::vector<std::string> argv = malha;
        // Calls dados and not roda, because without --json the output is a table, which would not
        // parse. The estimate and mesh are the same as for the PLY, so both maps are held to the
        // same figures.
        argv.insert(argv.end(), {"--avalia", temporaria / "e.csv", "--erros", temporaria / "mapa.vtk"});
        ASSERT_EQ(dados(argv).estado, 0);
    }
    for (const char* mapa : {"mapa.ply", "mapa.vtk"}) {
        SCOPED_TRACE(mapa);
        // The map's columns have names of their own, so --campo says which quantity each is to be
        // scored as, in the form column=quantity.
        const auto estimativas = roda({"--avalia", temporaria / mapa, "--campo", "K_estimate=K,H_estimate=H", "--json", "-"});
        for (const char* q : {"K", "H"}) {
            EXPECT_EQ(estimativas[q]["missing"], original[q]["missing"]);
            // The map is compared with the first scoring, not with the constant 0.125, so this
            // also holds for K, whose rms is near zero. The added 1e-9 is what allows for float
            // rounding there.
            EXPECT_NEAR(estimativas[q]["rms"].get<double>(), original[q]["rms"].get<double>(), 1e-6 * original[q]["rms"].get<double>() + 1e-9);
        }
        EXPECT_EQ(original["K"]["missing"], 1);
        EXPECT_NEAR(original["H"]["rms"].get<double>(), 0.125, 1e-6);
        // The same map scored by its exact columns should show no more than rounding to float, a
        // relative 6e-8 or so, well inside the bound.
        const auto exatos = roda({"--avalia", temporaria / mapa, "--campo", "K_exact=K,H_exact=H", "--json", "-"});
        for (const char* q : {"K", "H"}) EXPECT_LT(exatos[q]["rel_max"].get<double>(), 1e-6) << q;
        // H_error is the constant 0.125 where H was given: scored as an estimate of H, its
        // largest error is where H is largest in magnitude, and it is missing where H was.
        const auto erros = roda({"--avalia", temporaria / mapa, "--campo", "H_error=H", "--json", "-"});
        EXPECT_EQ(erros["H"]["missing"], 1);
        EXPECT_EQ(erros["H"]["n"], original["H"]["n"]);
    }
}

// A legacy VTK file's title is one line of at most 256 characters with its newline: a mesh
// described at length is cut there, the rest of the file as ever.
TEST(ScorerErrorMap, CutsALongTitleToTheFormatsLine)
{
    const Perfil perfil = perfil_de(ctrlpoints);
    const Malha m(perfil, Grade{5, 3});
    const auto verdade = verdade_da_grade(m);
    Pontuacao p(*verdade, {false, true, false, false}, true);
    for (std::int64_t v = 0; v < verdade->vertices(); ++v) p.soma(Quantidade::H, v, verdade->vertice(v).valor[1] + 0.25);
    Avaliacao a = p.conclui(false, false);
    const std::string inicio = "errors of an estimate against the exact values of ";
    for (const std::size_t tamanho : {std::size_t(254), std::size_t(255), std::size_t(256), std::size_t(400)}) {
        a.malha = std::string(tamanho - inicio.size(), 'x');
        std::string texto;
        const auto falha = escreve_mapa_erros(a, *verdade, nullptr, perfil, &m, FormatoErros::vtk, [&](std::string_view b) {
            texto += b;
            return std::optional<std::string>();
        });
        ASSERT_FALSE(falha) << *falha;
        std::istringstream in(texto);
        std::string versao, titulo, formato;
        std::getline(in, versao);
        std::getline(in, titulo);
        std::getline(in, formato);
        EXPECT_EQ(titulo, (inicio + a.malha).substr(0, 255)) << tamanho;
        EXPECT_EQ(formato, "ASCII") << tamanho;
    }
}

}  // namespace
