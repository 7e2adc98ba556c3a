// revolucao_dados --geodesica as a user runs it: what it refuses, and its files read back (the
// CSV by this test, the VTK file by VTK's own reader) against the model's own path.
#include <gtest/gtest.h>

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <nlohmann/json.hpp>
#include <optional>
#include <sstream>
#include <string>
#include <variant>
#include <vector>

#include "comum/arquivo.h"
#include "comum/comando.h"
#include "comum/pasta_temporaria.h"
#include "surface/geodesica.h"
#include "surface/perfil.h"
#include "surface/superficie.h"
#include "surface/texto_perfil.h"

namespace {

// Runs the revolucao_dados program as a separate process and compares its exit status, messages
// and files with a path traced in this process by traca_geodesica. One table holds command lines
// to refuse; another holds requests, each used to build both the command's arguments and the
// model's input, so the two sides start from the same numbers. Those numbers are passed as text
// that reads back to the same double, which is why the results are compared for equality and not
// within a tolerance. The last tests cover standard output and a folder that does not exist.
std::string texto(double x)  // the shortest text that reads back as x
{
    // The longest such text of a double has 24 characters, as in -2.2250738585072014e-308, so 32
    // are enough. to_chars writes no terminating zero; the returned pointer marks the end.
    char b[32];
    return std::string(b, std::to_chars(b, b + sizeof b, x).ptr);
}

// Mixed into the fixtures below beside their gtest base. gtest makes a new fixture object for each
// test, so each one starts with its own folder.
class ComandoGeodesica {
public:
    Resultado roda(const std::vector<std::string>& argv) const { return roda_ate_o_fim(argv, temporaria); }
    PastaTemporaria temporaria{"geodesica"};
};

// ---- what it refuses: a message, exit status 2, and no file --------------------------------

struct Recusa {
    const char* nome;
    std::vector<std::string> argumentos;  // besides --csv FILE --vtk FILE
    const char* trecho;                   // part of the message
    int linhas = 2;                       // the reason, then --help; a profile's: the reason alone
};

// gtest finds this by argument-dependent lookup, so it must stay in the namespace of Recusa.
// Without it a failure would print the parameter as raw bytes.
void PrintTo(const Recusa& r, std::ostream* os) { *os << r.nome; }

// Several cases sit just past a limit: -0.001 is below the profile's start and 10000.001 above the
// longest length. 1e400 does not fit a double, whose largest value is about 1.8e308. In the case
// of too many steps, 10 / 9.9e-7 is about 10101010, which the message rounds to 1.01e+07. The
// names become test names, so they must be unique and use only letters, digits and underscores.
const Recusa recusas[] = {
    {"t_above_the_profile", {"--geodesica", "1.5,0,30,2"}, "T must lie on the profile"},
    {"t_below_the_profile", {"--geodesica", "-0.001,0,30,2"}, "T must lie on the profile"},
    {"nan", {"--geodesica", "0.5,nan,30,2"}, "four finite numbers"},
    {"infinite_angle", {"--geodesica", "0.5,0,inf,2"}, "four finite numbers"},
    {"beyond_a_double", {"--geodesica", "0.5,0,30,1e400"}, "four finite numbers"},
    {"three_numbers", {"--geodesica", "0.5,0,30"}, "four finite numbers"},
    {"zero_length", {"--geodesica", "0.5,0,30,0"}, "length must be greater than 0"},
    {"negative_length", {"--geodesica", "0.5,0,30,-1"}, "length must be greater than 0"},
    {"length_beyond_1e4", {"--geodesica", "0.5,0,30,10000.001"}, "at most 1e4"},
    {"zero_step", {"--geodesica", "0.5,0,30,2", "--passo", "0"}, "--passo takes a finite number greater than 0"},
    {"negative_step", {"--geodesica", "0.5,0,30,2", "--passo", "-1e-3"}, "--passo takes a finite number greater than 0"},
    {"infinite_step", {"--geodesica", "0.5,0,30,2", "--passo", "inf"}, "--passo takes a finite number greater than 0"},
    {"step_longer_than_the_path", {"--geodesica", "0.5,0,30,2", "--passo", "2.5"}, "must not be longer than the geodesic"},
    {"more_than_1e7_steps", {"--geodesica", "0.5,0,30,10", "--passo", "9.9e-7"}, "1.01e+07 steps over the geodesic's length, more than the 1e7"},
    {"a_profile_the_builder_refuses", {"--pontos", "1,0,-3,1,-3,2,1,3", "--geodesica", "0.5,0,30,2"},
     "this profile cannot be analysed", 1},
};

class RecusasGeodesica : public testing::TestWithParam<Recusa>, public ComandoGeodesica {};

TEST_P(RecusasGeodesica, SaySoWithStatus2AndWriteNothing)
{
    std::vector<std::string> argv = {REVOLUCAO_DADOS_BIN};
    argv.insert(argv.end(), GetParam().argumentos.begin(), GetParam().argumentos.end());
    // Both outputs are asked for, so that a file of either kind made before the refusal is
    // noticed. o + 2 skips the dashes: "--csv" gives csv.out.
    for (const char* o : {"--csv", "--vtk"}) {
        argv.push_back(o);
        argv.push_back(temporaria / (std::string(o + 2) + ".out"));
    }
    const Resultado r = roda(argv);
    EXPECT_EQ(r.estado, 2);
    EXPECT_NE(r.erros.find(GetParam().trecho), std::string::npos) << r.erros;
    // Counting line ends catches extra output that the search for a fragment would miss.
    EXPECT_EQ(std::count(r.erros.begin(), r.erros.end(), '\n'), GetParam().linhas) << r.erros;
    EXPECT_TRUE(r.saida.empty());
    EXPECT_TRUE(temporaria.conteudo().empty());
}

INSTANTIATE_TEST_SUITE_P(Casos, RecusasGeodesica, testing::ValuesIn(recusas),
                         [](const testing::TestParamInfo<Recusa>& i) { return i.param.nome; });

// ---- the files against the model -----------------------------------------------------------

struct Pedido {
    const char* nome;
    // Only x and y reach the command line, so z has to stay 0 for the model to see the same
    // points. All zero and not used when perfil is set.
    float P[4][3];
    double t, teta_graus, psi_graus, comprimento;
    // With nothing here --passo is left out of the command, and the model takes 1e-3.
    std::optional<double> passo;  // nothing: the default
    const char* perfil = nullptr;  // a chain or preset for --perfil, in place of P's --pontos
};

void PrintTo(const Pedido& p, std::ostream* os) { *os << p.nome; }

// The case one_step divides 0.25 by 0.25: a single step and two points, the smallest path, which
// the VTK test expects as a plain line and not a polyline.
const Pedido pedidos[] = {
    {"round_the_bulge", {{0, 0, 0}, {6, 0, 0}, {-1, 4, 0}, {3, 4, 0}}, 0.35, 0, 60, 4, std::nullopt},
    {"through_the_pole", {{0, 0, 0}, {6, 0, 0}, {-1, 4, 0}, {3, 4, 0}}, 0.4, 30, 180, 5, 2e-3},
    {"to_the_rim", {{0, 0, 0}, {6, 0, 0}, {-1, 4, 0}, {3, 4, 0}}, 0.9, -20, 20, 10, std::nullopt},
    {"a_helix_given_by_its_points", {{2, 0, 0}, {2, 1, 0}, {2, 2, 0}, {2, 3, 0}}, 0.1, 15, -75, 6, 0.01},
    {"one_step", {{0, 0, 0}, {6, 0, 0}, {-1, 4, 0}, {3, 4, 0}}, 0.5, 0, 45, 0.25, 0.25},
    {"from_the_pole_at_t_1", {{0, 0, 0}, {2, 0, 0}, {2, 2, 0}, {0, 2, 0}}, 1, 0, 0, 3, std::nullopt},
    // Chains: round a torus's tube and wrapping in t, oscillating about its outer equator, a
    // great circle from the sphere's equator (a joint), a line-arc-line chain from a joint,
    // a meridian of the sphere through both its poles.
    {"torus_circling", {}, 0, 0, 20, 30, 0.01, "toro:3,1"},
    {"torus_oscillating", {}, 0, 10, 60, 30, 0.01, "toro:3,1"},
    {"great_circle", {}, 0.5, 0, 30, 7, std::nullopt, "esfera:1"},
    {"chain_from_a_joint", {}, 1.0 / 3, 0, 30, 12, 0.005, "2,0 2,3; 2,3 2,5,0.70710678118654757 4,5; 4,5 6,5"},
    {"sphere_pole_to_pole", {}, 0.25, 0, 0, 8, std::nullopt, "esfera:1"},
};

// The segment that t lies in on a chain of S segments: t in [j / S, (j + 1) / S), the last
// holding t = 1 of an open chain.
std::size_t segmento(double t, int S) { return std::size_t(std::min(std::floor(t * S), double(S - 1))); }

class ArquivosGeodesica : public testing::TestWithParam<Pedido>, public ComandoGeodesica {
protected:
    Perfil perfil() const
    {
        const Pedido& p = GetParam();
        // std::get throws if le_perfil returned something other than a Perfil, so a mistyped chain
        // in the table fails the test and does not go on with a wrong profile.
        return p.perfil ? std::get<Perfil>(le_perfil(p.perfil)) : perfil_de(p.P);
    }
    Geodesica modelo() const
    {
        const Pedido& p = GetParam();
        // The table is in degrees, as the command line is, and the model takes radians. The 1e-3
        // has to match the program's own default step: if that changes, the cases without a step
        // fail until this does too.
        return traca_geodesica(perfil(), {p.t, radianos(p.teta_graus), radianos(p.psi_graus), p.comprimento, p.passo.value_or(1e-3)});
    }
    std::vector<std::string> argumentos() const
    {
        const Pedido& p = GetParam();
        std::string pontos;
        // Gives x and y of the four points in one list; the first request becomes
        // "0,0,6,0,-1,4,3,4". The float coordinates widen to double exactly, so no digits are lost
        // on the way.
        for (int i = 0; i < 4; ++i) pontos += texto(p.P[i][0]) + "," + texto(p.P[i][1]) + (i < 3 ? "," : "");
        // Either the chain or the points are passed, not both; for a chain the list of zeros built
        // above is dropped.
        std::vector<std::string> a = {REVOLUCAO_DADOS_BIN, p.perfil ? "--perfil" : "--pontos", p.perfil ? p.perfil : pontos, "--geodesica",
                                      texto(p.t) + "," + texto(p.teta_graus) + "," + texto(p.psi_graus) + "," + texto(p.comprimento)};
        if (p.passo) {
            a.push_back("--passo");
            a.push_back(texto(*p.passo));
        }
        return a;
    }
};

double numero(const std::string& s)
{
    double x = 0;
    // from_chars ignores the locale and accepts no leading space or plus sign. Requiring it to
    // stop at the end of the field also rejects trailing characters such as a carriage return. A
    // bad field is recorded as a failure and the number read so far, or 0, is returned.
    const auto [fim, erro] = std::from_chars(s.data(), s.data() + s.size(), x);
    EXPECT_TRUE(erro == std::errc() && fim == s.data() + s.size()) << "'" << s << "'";
    return x;
}

TEST_P(ArquivosGeodesica, TheCsvHoldsTheModelsPathExactly)
{
    auto argv = argumentos();
    argv.insert(argv.end(), {"--csv", temporaria / "g.csv"});
    const Resultado r = roda(argv);
    ASSERT_EQ(r.estado, 0) << r.erros;
    EXPECT_TRUE(r.erros.empty()) << r.erros;
    const Geodesica g = modelo();
    // A chain's rows end with the point's segment.
    const int S = perfil().segmentos(), colunas = GetParam().perfil ? 9 : 8;
    std::istringstream csv(le_arquivo(temporaria / "g.csv"));
    std::string linha;
    std::getline(csv, linha);
    EXPECT_EQ(linha, GetParam().perfil ? "s,t,theta,psi,x,y,z,clairaut,segment" : "s,t,theta,psi,x,y,z,clairaut");
    // Declared outside the loop because it is needed after it: a file with too many rows stops at
    // the check inside, one with too few fails the comparison at the end.
    std::size_t i = 0;
    for (; std::getline(csv, linha); ++i) {
        ASSERT_LT(i, g.pontos.size());
        const PontoGeodesica& p = g.pontos[i];
        // The ninth value is filled in for each request, but is compared only for chains, since
        // colunas is 8 otherwise. With S = 2, t = 0.5 gives segment 1, and t = 1 gives min(2, 1),
        // again 1.
        const double esperado[9] = {p.s, p.t, p.theta, p.psi, p.x, p.y, p.z, p.c, double(segmento(p.t, S))};
        std::istringstream campos(linha);
        std::string campo;
        int k = 0;
        for (; std::getline(campos, campo, ','); ++k) {
            // Keeps k inside esperado and reports an extra column; a missing one is caught after
            // the loop.
            ASSERT_LT(k, colunas) << "row " << i;
            ASSERT_EQ(numero(campo), esperado[k]) << "row " << i << ", column " << k;
        }
        ASSERT_EQ(k, colunas) << "row " << i;
    }
    EXPECT_EQ(i, g.pontos.size());
}

TEST_P(ArquivosGeodesica, VtkReadsItAsOnePolylineWithTheModelsValues)
{
    auto argv = argumentos();
    argv.insert(argv.end(), {"--vtk", temporaria / "g.vtk"});
    const Resultado escrita = roda(argv);
    ASSERT_EQ(escrita.estado, 0) << escrita.erros;
    // A second process: the Python script reads the file with VTK and prints what it found as
    // JSON. Malformed output makes the parse below throw, which fails the test.
    const Resultado lida = roda({PYTHON_VTK, LE_GEODESICA_PY, temporaria / "g.vtk"});
    ASSERT_EQ(lida.estado, 0) << lida.erros;
    const auto j = nlohmann::json::parse(lida.saida);
    const Geodesica g = modelo();
    const std::size_t n = g.pontos.size();
    ASSERT_EQ(j["pontos"], n);
    ASSERT_EQ(j["celulas"].size(), 1u);
    EXPECT_EQ(j["celulas"][0]["tipo"], n == 2 ? 3 : 4);  // VTK_LINE for two points, else VTK_POLY_LINE
    const auto ids = j["celulas"][0]["ids"].get<std::vector<std::size_t>>();
    ASSERT_EQ(ids.size(), n);
    // The cell must visit the points in the order they were traced; the right points in another
    // order would draw a different curve.
    for (std::size_t i = 0; i < n; ++i) ASSERT_EQ(ids[i], i);
    EXPECT_EQ(j["escalares"], "clairaut");
    EXPECT_EQ(j["tipo_pontos"], 11);  // VTK_DOUBLE
    // Pairs each array's name in the file with the member it must equal, so one loop can check
    // them all. The names differ in one place: clairaut is the member c.
    const struct {
        const char* nome;
        double PontoGeodesica::*valor;
    } campos[] = {{"s", &PontoGeodesica::s}, {"t", &PontoGeodesica::t}, {"theta", &PontoGeodesica::theta},
                  {"psi", &PontoGeodesica::psi}, {"x", &PontoGeodesica::x}, {"y", &PontoGeodesica::y},
                  {"z", &PontoGeodesica::z}, {"clairaut", &PontoGeodesica::c}};
    // Eight arrays, or nine with the segment of a chain. The exact count also makes an array that
    // nobody expects fail.
    EXPECT_EQ(j["campos"].size(), std::size(campos) + (GetParam().perfil ? 1 : 0));
    for (const auto& c : campos) {
        // Has to come before the lookup: j is const, and operator[] on a const JSON object
        // requires the key to exist.
        ASSERT_TRUE(j["campos"].contains(c.nome)) << c.nome;
        const auto v = j["campos"][c.nome].get<std::vector<double>>();
        ASSERT_EQ(v.size(), n) << c.nome;
        for (std::size_t i = 0; i < n; ++i) ASSERT_EQ(v[i], g.pontos[i].*c.valor) << c.nome << " at point " << i;
    }
    if (GetParam().perfil) {  // the segment of each point, and the chain named in the title
        const auto v = j["campos"]["segment"].get<std::vector<std::size_t>>();
        ASSERT_EQ(v.size(), n);
        for (std::size_t i = 0; i < n; ++i) ASSERT_EQ(v[i], segmento(g.pontos[i].t, perfil().segmentos())) << "point " << i;
        const std::string arquivo = le_arquivo(temporaria / "g.vtk");
        // The first line, "# vtk DataFile Version 3.0" with its line end, takes 27 bytes, so the
        // title starts at offset 27 and runs to the next line end.
        const std::string titulo = arquivo.substr(27, arquivo.find('\n', 27) - 27);
        // The legacy VTK format allows 256 characters for the title with its line end, which
        // leaves 255 for the text.
        EXPECT_LE(titulo.size(), 255u);
        // A profile with a name has it written before " = "; for one without, only the fixed words
        // are looked for.
        EXPECT_NE(titulo.find(std::string("; on the chain ") + (perfil().nome().empty() ? "" : perfil().nome() + " = ")), std::string::npos) << titulo;
    }
}

// Runs both tests of the fixture over each request, so a new row in the table is checked as CSV
// and as VTK.
INSTANTIATE_TEST_SUITE_P(Casos, ArquivosGeodesica, testing::ValuesIn(pedidos),
                         [](const testing::TestParamInfo<Pedido>& i) { return i.param.nome; });

class SaidasGeodesica : public testing::Test, public ComandoGeodesica {};

// "-" is standard output, with the same bytes as the file; both files in one run.
TEST_F(SaidasGeodesica, StandardOutputHoldsWhatTheFileHolds)
{
    // No profile is given, so these runs also depend on the program having one of its own.
    const std::vector<std::string> base = {REVOLUCAO_DADOS_BIN, "--geodesica", "0.3,10,70,2"};
    auto a = base;
    a.insert(a.end(), {"--csv", "-", "--vtk", temporaria / "g.vtk"});
    const Resultado saida = roda(a);
    ASSERT_EQ(saida.estado, 0) << saida.erros;
    auto b = base;
    b.insert(b.end(), {"--csv", temporaria / "g.csv"});
    ASSERT_EQ(roda(b).estado, 0);
    // Equality also shows that no message or VTK text was mixed into the CSV on standard output.
    EXPECT_EQ(saida.saida, le_arquivo(temporaria / "g.csv"));
    EXPECT_EQ(std::count(saida.saida.begin(), saida.saida.end(), '\n'), 2002);  // header, s = 0, 0.001, ..., 2
    // Searching backwards from position 0 can match only at the start, so this asks whether the
    // file begins with the header.
    EXPECT_EQ(le_arquivo(temporaria / "g.vtk").rfind("# vtk DataFile Version 3.0\n", 0), 0u);
}

// A file that cannot be written: exit status 1, the path named, nothing left behind.
TEST_F(SaidasGeodesica, AFolderThatIsNotThereGivesStatus1)
{
    const std::string caminho = temporaria / "missing/g.csv";
    const Resultado r = roda({REVOLUCAO_DADOS_BIN, "--geodesica", "0.3,10,70,2", "--csv", caminho});
    // Tells a failed write from refused arguments, which end with 2 in the cases above.
    EXPECT_EQ(r.estado, 1);
    EXPECT_NE(r.erros.find(caminho), std::string::npos) << r.erros;
    // The missing folder must not have been created either.
    EXPECT_TRUE(temporaria.conteudo().empty());
}

}  // namespace
