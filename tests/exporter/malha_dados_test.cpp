// revolucao_dados --grade, --ply and --obj as a user runs them: the files read back by VTK's
// own readers (vtkPLYReader, vtkOBJReader, vtkPolyDataReader) against the mesh's analysis,
// and the same options giving the same bytes.
#include <gtest/gtest.h>

#include <cstdint>
#include <map>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "comum/arquivo.h"
#include "comum/comando.h"
#include "comum/dump.h"
#include "comum/pasta_temporaria.h"
#include "surface/grade.h"
#include "surface/perfil.h"
#include "surface/superficie.h"

namespace {

// Exports meshes with the program itself and checks what independent readers make of the files.
// The fixture puts the program's path before the options and runs the command with a temporary
// folder. A Python script then reads the exports and prints a JSON summary, leaving a binary dump
// as well for PLY, OBJ and VTK. Leitores rebuilds the mesh in process with Malha and walks the
// dump against it value by value, while Vtu relies on counts, types and agreement flags from the
// script. Exit states are asserted before a summary is parsed, since each step needs the files of
// the one before.
class MalhaDados : public testing::Test {
protected:
    Resultado roda(const std::vector<std::string>& argv) const { return roda_ate_o_fim(argv, temporaria); }
    Resultado dados(const std::vector<std::string>& argumentos) const
    {
        std::vector<std::string> argv = {REVOLUCAO_DADOS_BIN};
        argv.insert(argv.end(), argumentos.begin(), argumentos.end());
        return roda(argv);
    }
    // Googletest builds a new fixture for each test, so files of the same name in two cases belong
    // to separate folder objects. The refusal test also needs the folder to start empty.
    PastaTemporaria temporaria{"malha"};
};

// Each case states its mesh twice, as text for the program and as numbers for the library, and the
// two must agree: `pontos` lists the x,y pairs of `P`, and `grade` repeats N, M, the diagonals and
// the jitter.
struct CasoMalha {
    const char* nome;
    const char* pontos;
    float P[4][3];
    std::vector<std::string> grade;  // options; N, M and the rest as given to the program
    int N, M;
    Diagonais diagonais;
    double tremor;
};
void PrintTo(const CasoMalha& c, std::ostream* os) { *os << c.nome; }

// A first or last control point with x = 0 lies on the axis and makes a pole. The cases cover one
// pole, none (x stays 2) and two, because the triangles at a pole differ from those elsewhere.
const CasoMalha casos[] = {
    {"pole_iguais", "0,0,6,0,-1,4,3,4", {{0, 0, 0}, {6, 0, 0}, {-1, 4, 0}, {3, 4, 0}}, {"--grade", "24,10"}, 24, 10, Diagonais::iguais, 0},
    {"pole_alternadas_tremor", "0,0,6,0,-1,4,3,4", {{0, 0, 0}, {6, 0, 0}, {-1, 4, 0}, {3, 4, 0}},
     {"--grade", "16,9", "--diagonais", "alternadas", "--tremor", "0.3", "--semente", "12"}, 16, 9, Diagonais::alternadas, 0.3},
    {"tube", "2,0,2,1,2,2,2,3", {{2, 0, 0}, {2, 1, 0}, {2, 2, 0}, {2, 3, 0}}, {"--grade", "7,3"}, 7, 3, Diagonais::iguais, 0},
    {"closed_two_poles", "0,0,3,0,3,2,0,2", {{0, 0, 0}, {3, 0, 0}, {3, 2, 0}, {0, 2, 0}}, {"--grade", "10,6", "--diagonais", "alternadas"},
     10, 6, Diagonais::alternadas, 0},
};

class Leitores : public MalhaDados, public testing::WithParamInterface<CasoMalha> {};

TEST_P(Leitores, VtksReadersReadTheMeshesVerticesNormalsAndTriangles)
{
    const auto& c = GetParam();
    std::vector<std::string> a = {"--pontos", c.pontos, "--ply", temporaria / "m.ply", "--obj", temporaria / "m.obj", "--vtk", temporaria / "m.vtk"};
    a.insert(a.end(), c.grade.begin(), c.grade.end());
    const Resultado r = dados(a);
    ASSERT_EQ(r.estado, 0) << r.erros;
    // The script's argument order matters: the dump is read below as PLY, then OBJ, then VTK.
    const Resultado lido = roda({PYTHON_VTK, LE_MALHA_PY, temporaria / "m.ply", temporaria / "m.obj", temporaria / "m.vtk", temporaria / "dump.bin"});
    ASSERT_EQ(lido.estado, 0) << lido.erros;
    const auto j = nlohmann::json::parse(lido.saida);

    Grade g;
    g.aneis = c.N;
    g.passos = c.M;
    g.diagonais = c.diagonais;
    g.tremor = c.tremor;
    // The seed has no field in the case, so 12 here must match the `--semente 12` of the jittered
    // case.
    g.semente = c.tremor > 0 ? 12 : 1;
    const Malha m(perfil_de(c.P), g);
    std::vector<Ponto> pontos;
    std::vector<Vertice> v;
    // M steps have M + 1 parallels but only M strips, hence `<=` here and `<` below. The tube with
    // N = 7 and M = 3 gives 7 * 4 = 28 points and 2 * 7 * 3 = 42 triangles.
    for (int k = 0; k <= c.M; ++k) {
        m.paralelo(k, v);
        for (const auto& x : v) pontos.push_back(x.ponto);
    }
    std::vector<Triangulo> triangulos, t;
    for (int k = 0; k < c.M; ++k) {
        m.tira(k, t);
        triangulos.insert(triangulos.end(), t.begin(), t.end());
    }
    // Compared as a sequence, so the order of the arrays counts as well as their names.
    const std::vector<std::string> arrays = {"K", "normal", "tangente1", "H", "tangente2", "i", "k", "k1", "k2", "d1", "d2", "t", "theta"};
    EXPECT_EQ(j["vtk"]["arrays"].get<std::vector<std::string>>(), arrays);

    // The dump is one run of values without names: for each file the positions, the normals, then
    // each triangle as a 3 and its three indices. The counts are asserted first because a wrong
    // one would shift everything read after it.
    Dump d(le_arquivo(temporaria / "dump.bin"));
    for (const char* arquivo : {"ply", "obj", "vtk"}) {
        SCOPED_TRACE(arquivo);
        ASSERT_EQ(j[arquivo]["points"], pontos.size());
        ASSERT_EQ(j[arquivo]["polys"], triangulos.size());
        int diferentes = 0;
        // The analysis is narrowed to float before an exact comparison. Mismatches are counted so
        // that a bad file gives one failure instead of thousands.
        for (const Ponto& p : pontos)
            for (int e = 0; e < 3; ++e) diferentes += d.f() != static_cast<float>(p.position[e]);
        for (const Ponto& p : pontos)
            for (int e = 0; e < 3; ++e) diferentes += d.f() != static_cast<float>(p.normal[e]);
        EXPECT_EQ(diferentes, 0) << "values read otherwise than the analysis gave them";
        for (const Triangulo& x : triangulos) {
            ASSERT_EQ(d.i(), 3);
            for (std::int32_t i : {x.a, x.b, x.c}) EXPECT_EQ(d.i(), i);
        }
    }
    // Nothing may be left over, or the script wrote more than the three meshes account for.
    EXPECT_TRUE(d.fim());
}

INSTANTIATE_TEST_SUITE_P(Exporter, Leitores, testing::ValuesIn(casos), [](const auto& i) { return std::string(i.param.nome); });

// A grid the library cannot mesh for this profile (both ends poles, one step: no triangle)
// is refused with its reason, exit status 2, and nothing written.
TEST_F(MalhaDados, AGridWithNoTriangleIsRefused)
{
    const Resultado r = dados({"--pontos", "0,0,3,0,3,2,0,2", "--grade", "8,1", "--ply", temporaria / "m.ply"});
    EXPECT_EQ(r.estado, 2);
    EXPECT_NE(r.erros.find("at least 2 steps"), std::string::npos) << r.erros;
    // Comparing the whole listing also catches a partial file left behind under another name.
    EXPECT_EQ(temporaria.conteudo(), std::vector<std::string>{});
}

// The viewer's grid as PLY and OBJ: its 1080 vertices, its cells as triangles.
TEST_F(MalhaDados, TheViewersGridAsPlyAndObj)
{
    ASSERT_EQ(dados({"--ply", temporaria / "v.ply", "--obj", temporaria / "v.obj", "--vtk", temporaria / "v.vtk"}).estado, 0);
    const Resultado lido = roda({PYTHON_VTK, LE_MALHA_PY, temporaria / "v.ply", temporaria / "v.obj", temporaria / "v.vtk", temporaria / "dump.bin"});
    ASSERT_EQ(lido.estado, 0) << lido.erros;
    const auto j = nlohmann::json::parse(lido.saida);
    for (const char* arquivo : {"ply", "obj"}) {
        EXPECT_EQ(j[arquivo]["points"], ANEIS * aSteps) << arquivo;
        // With 36 rings and 30 steps this is 2 * 36 * 29 - 36 = 2052.
        EXPECT_EQ(j[arquivo]["polys"], 2 * ANEIS * (aSteps - 1) - ANEIS) << arquivo;  // one triangle per pole cell
    }
    // Here a quad stays one cell, so the count is 36 * 29 = 1044, pole triangles included.
    EXPECT_EQ(j["vtk"]["polys"], ANEIS * (aSteps - 1));
}

// The same options give the same bytes, in every format; another seed another mesh.
TEST_F(MalhaDados, TheSameSeedGivesTheSameBytes)
{
    // A failed ASSERT returns from this lambda only; the test body goes on to the next export.
    auto exporta = [&](const std::string& nome, const std::string& semente) {
        const Resultado r = dados({"--grade", "40,30", "--tremor", "0.4", "--semente", semente, "--ply", temporaria / (nome + ".ply"),
                                   "--obj", temporaria / (nome + ".obj"), "--csv", temporaria / (nome + ".csv"), "--vtk", temporaria / (nome + ".vtk")});
        ASSERT_EQ(r.estado, 0) << r.erros;
    };
    exporta("a", "77");
    exporta("b", "77");
    exporta("c", "78");
    for (const char* ext : {".ply", ".obj", ".csv", ".vtk"}) {
        const std::string a = le_arquivo(temporaria / ("a" + std::string(ext)));
        // Two empty or truncated files would also be equal, so a minimum size is required before
        // the comparison means anything.
        EXPECT_GT(a.size(), 10000u) << ext;
        EXPECT_EQ(a, le_arquivo(temporaria / ("b" + std::string(ext)))) << ext;
        EXPECT_NE(a, le_arquivo(temporaria / ("c" + std::string(ext)))) << ext;
    }
}

// --vtu read back by meshio and by VTK's XML reader: the same points, cells and arrays from
// both, every value the CSV's, in float or, with --double, in double.
struct CasoVtu {
    const char* nome;
    std::vector<std::string> opcoes;
    int pontos;
    std::map<std::string, int> celulas;  // by meshio's type
    const char* real;                    // the numpy type of points and values
    std::vector<std::string> inteiros;   // the index arrays
};
void PrintTo(const CasoVtu& c, std::ostream* os) { *os << c.nome; }

// The counts show how vertices are shared. The viewer's grid repeats its pole, 36 * 30 = 1080,
// while the 16 by 9 grid keeps one pole vertex, 16 * 10 - 15 = 145. The torus closes on itself, so
// it has no extra parallel: 16 * 12 = 192.
const CasoVtu casos_vtu[] = {
    {"viewer_grid", {}, 1080, {{"triangle", 36}, {"quad", 36 * 28}}, "float32", {"j", "k"}},
    {"grid_alternadas_tremor", {"--grade", "16,9", "--diagonais", "alternadas", "--tremor", "0.3"}, 16 * 10 - 15, {{"triangle", 2 * 16 * 9 - 16}}, "float32", {"i", "k"}},
    {"tube_double", {"--pontos", "2,0,2,1,2,2,2,3", "--grade", "7,3", "--double"}, 28, {{"triangle", 42}}, "float64", {"i", "k"}},
    {"torus_chain_double", {"--perfil", "toro:2,1", "--grade", "16,12", "--double"}, 192, {{"triangle", 384}}, "float64", {"i", "k", "s"}},
};

class Vtu : public MalhaDados, public testing::WithParamInterface<CasoVtu> {};

TEST_P(Vtu, MeshioAndVtksXmlReaderReadTheCsvsValues)
{
    const auto& c = GetParam();
    std::vector<std::string> a = {"--vtu", temporaria / "m.vtu", "--csv", temporaria / "m.csv", "--vtk", temporaria / "m.vtk"};
    a.insert(a.end(), c.opcoes.begin(), c.opcoes.end());
    const Resultado r = dados(a);
    ASSERT_EQ(r.estado, 0) << r.erros;
    const Resultado lido = roda({PYTHON_VTK, LE_VTU_PY, temporaria / "m.vtu", temporaria / "m.csv", temporaria / "m.vtk"});
    ASSERT_EQ(lido.estado, 0) << lido.erros;
    const auto j = nlohmann::json::parse(lido.saida);
    EXPECT_EQ(j["points"], c.pontos);
    EXPECT_EQ(j["vtk_points"], c.pontos);
    int total = 0;
    // Meshio groups cells by type, while the VTK figure is one number, so the types are summed for
    // it. The size check afterwards rules out a type the case doesn't list.
    for (const auto& [tipo, n] : c.celulas) {
        EXPECT_EQ(j["cells"][tipo], n) << tipo;
        total += n;
    }
    EXPECT_EQ(j["cells"].size(), c.celulas.size());
    EXPECT_EQ(j["vtk_cells"], total);
    EXPECT_EQ(j["points_type"], c.real);
    EXPECT_TRUE(j["readers_agree"].get<bool>());
    EXPECT_TRUE(j["cells_equal_vtk"].get<bool>());
    EXPECT_TRUE(j["csv_equals_vtu"].get<bool>());
    const std::pair<const char*, int> reais[] = {{"K", 1}, {"H", 1}, {"k1", 1}, {"k2", 1}, {"normal", 3}, {"tangente1", 3},
                                                 {"tangente2", 3}, {"d1", 3}, {"d2", 3}, {"t", 1}, {"theta", 1}};
    // Eleven real arrays plus the case's index arrays: 13 for the viewer's grid, 14 for the torus
    // with its extra `s`.
    EXPECT_EQ(j["arrays"].size(), std::size(reais) + c.inteiros.size()) << j["arrays"].dump();
    for (const auto& [nome, componentes] : reais) {
        EXPECT_EQ(j["arrays"][nome]["type"], c.real) << nome;
        EXPECT_EQ(j["arrays"][nome]["components"], componentes) << nome;
        // A scalar must come back as a flat array of n values, not as an n by 1 table; a vector is
        // n by 3, hence two dimensions.
        EXPECT_EQ(j["arrays"][nome]["dimensions"], componentes == 1 ? 1 : 2) << nome;
    }
    // The index arrays stay int32 even where `--double` widens the real ones.
    for (const std::string& nome : c.inteiros) {
        EXPECT_EQ(j["arrays"][nome]["type"], "int32") << nome;
        EXPECT_EQ(j["arrays"][nome]["dimensions"], 1) << nome;
    }
}

INSTANTIATE_TEST_SUITE_P(Exporter, Vtu, testing::ValuesIn(casos_vtu), [](const auto& i) { return std::string(i.param.nome); });

}  // namespace
