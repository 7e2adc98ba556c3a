// revolucao_dados --perfil as a user runs it: chains and presets through every writer, the
// scorer and the refusals, against closed forms and against the cubic of --pontos.
#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <fstream>
#include <map>
#include <nlohmann/json.hpp>
#include <sstream>
#include <string>
#include <vector>

#include "comum/arquivo.h"
#include "comum/comando.h"
#include "comum/pasta_temporaria.h"

namespace {

// Runs the export program with --perfil and checks what it prints or writes: numbers parsed from
// the CSV against a torus's formulas, header lines and sizes of the PLY and VTK output, JSON
// scores, and messages for refused profiles. Most tests send one output to "-" and read it from
// the captured standard output; those that need real files put them in the fixture's temporary
// folder. The tests pass options alone, since the fixture puts the program's path in front.
class PerfilDados : public testing::Test {
protected:
    Resultado roda(std::vector<std::string> argv) const
    {
        argv.insert(argv.begin(), REVOLUCAO_DADOS_BIN);
        return roda_ate_o_fim(argv, temporaria);
    }
    PastaTemporaria temporaria{"perfil_dados"};
    // Declared after temporaria because members are initialised in order of declaration and this
    // one reads the folder's path.
    const std::string pasta = temporaria.caminho();
};

// A parsed table whose cells are looked up by row number and column name, so the tests do not
// depend on the order of the columns.
struct Csv {
    std::vector<std::string> colunas;
    std::vector<std::vector<double>> linhas;
    double operator()(std::size_t linha, const std::string& coluna) const
    {
        for (std::size_t c = 0; c < colunas.size(); ++c)
            if (colunas[c] == coluna) return linhas[linha][c];
        ADD_FAILURE() << "no column " << coluna;
        // NAN makes a comparison made with the missing value fail too, as it equals nothing and is
        // near nothing.
        return NAN;
    }
};

// Splits on commas with no notion of quoting, which is enough for plain numbers. The first line
// gives the names, and a cell that does not start with a number makes std::stod throw.
Csv le_csv(const std::string& texto)
{
    Csv r;
    std::istringstream in(texto);
    std::string linha;
    std::getline(in, linha);
    // linha is both the source and the buffer for each cell. That works because the stream took
    // its own copy of the text before getline overwrites it.
    for (std::istringstream h(linha); std::getline(h, linha, ',');) r.colunas.push_back(linha);
    while (std::getline(in, linha)) {
        std::vector<double> v;
        for (std::istringstream l(linha); std::getline(l, linha, ',');) v.push_back(std::stod(linha));
        r.linhas.push_back(v);
    }
    return r;
}

// A torus's rows: the segment index of each parallel, and K against the closed form of the
// point written (to the precision of its 32-bit floats).
TEST_F(PerfilDados, ATorusGridCarriesItsSegmentsAndItsClosedFormCurvature)
{
    const Resultado r = roda({"--perfil", "toro:3,1", "--grade", "8,8", "--csv", "-"});
    ASSERT_EQ(r.estado, 0) << r.erros;
    const Csv c = le_csv(r.saida);
    ASSERT_EQ(c.colunas.back(), "s");
    ASSERT_EQ(c.linhas.size(), 64u);  // 8 parallels, t = 1 being t = 0
    for (std::size_t n = 0; n < c.linhas.size(); ++n) {
        const int k = int(c(n, "k"));
        // 8 steps over 4 segments are two per segment: k = 5 lies on segment 2. A parallel on a
        // joint belongs to the segment that starts there, so k = 2 is on segment 1.
        EXPECT_EQ(c(n, "s"), k / 2) << n;
        // rho is the distance from the y axis and v the angle around the tube, whose centre lies
        // at radius 3. Both come from the written coordinates, so the check does not rely on the
        // program's own t.
        const double rho = std::hypot(c(n, "x"), c(n, "z")), v = std::atan2(c(n, "y"), rho - 3);
        // With R = 3 and r = 1, K is 1/4 on the outer equator (v = 0) and -1/2 on the inner one.
        EXPECT_NEAR(c(n, "K"), std::cos(v) / (3 + std::cos(v)), 1e-6) << n;
        // k1 is the larger principal curvature. The tube's own circle gives -1 and the other
        // direction -cos(v) / (3 + cos(v)), which stays between -1/4 and 1/2; so at v = 0, k1 is
        // -1/4 and k2 is -1.
        EXPECT_NEAR(c(n, "k1"), std::max(-1.0, -std::cos(v) / (3 + std::cos(v))), 1e-6) << n;
        EXPECT_NEAR(c(n, "k2"), std::min(-1.0, -std::cos(v) / (3 + std::cos(v))), 1e-6) << n;
    }
}

TEST_F(PerfilDados, ThePlyNamesTheChainItsSegmentsAndTheSegmentProperty)
{
    const Resultado r = roda({"--perfil", "toro:3,1", "--grade", "8,8", "--ply", "-"});
    ASSERT_EQ(r.estado, 0) << r.erros;
    // 11 is the length of "end_header" and its newline; what follows is binary and is measured by
    // size alone.
    const std::string cabecalho = r.saida.substr(0, r.saida.find("end_header\n") + 11);
    for (const char* linha : {"comment revolucao_final: solid of revolution of the chain toro:3,1 = 4,0 4,1,0.7071067811865476 3,1; ",
                              "comment segments: 4, closed; s is the segment", "property int k\nproperty int s\n",
                              "element vertex 64\n", "element face 128\n", "(closed: k = 0..7, parallel 7 joined to parallel 0)"})
        EXPECT_NE(cabecalho.find(linha), std::string::npos) << linha << "\n" << cabecalho;
    // 64 records of 19 floats and 3 ints, 128 triangles of 13 bytes.
    EXPECT_EQ(r.saida.size() - cabecalho.size(), 64u * 88 + 128u * 13);
}

// The viewer's grid over a closed chain: its meridians close (2160 segments, not 2124) and
// every sample has its quad.
TEST_F(PerfilDados, TheViewersGridOfATorusClosesItsMeridians)
{
    const Resultado r = roda({"--perfil", "toro:3,1", "--vtk", "-"});
    ASSERT_EQ(r.estado, 0) << r.erros;
    // Each segment takes three integers, its count and two indices: 2160 * 3 = 6480. The quads
    // below take five each: 1080 * 5 = 5400.
    EXPECT_NE(r.saida.find("\nLINES 2160 6480\n"), std::string::npos);
    EXPECT_NE(r.saida.find("\nPOLYGONS 1080 5400\n"), std::string::npos);
    EXPECT_NE(r.saida.find("\ns 1 1080 int\n"), std::string::npos);
}

// padrao is the viewer's own profile: the same numbers as with no option at all, the chain's
// column s added.
TEST_F(PerfilDados, PadraoGivesTheDefaultsNumbersWithTheSegmentColumn)
{
    for (const std::vector<std::string>& grade : {std::vector<std::string>{}, std::vector<std::string>{"--grade", "12,10", "--tremor", "0.2"}}) {
        std::vector<std::string> a = grade, b = grade;
        a.insert(a.end(), {"--csv", "-"});
        b.insert(b.end(), {"--perfil", "padrao", "--csv", "-"});
        const Resultado padrao = roda(a), perfil = roda(b);
        ASSERT_EQ(padrao.estado, 0) << padrao.erros;
        ASSERT_EQ(perfil.estado, 0) << perfil.erros;
        std::istringstream x(padrao.saida), y(perfil.saida);
        std::string lx, ly;
        int linhas = 0;
        while (std::getline(x, lx) && std::getline(y, ly)) {
            // The chain has a single segment, so s is 0 in each row and the header gains the name.
            EXPECT_EQ(ly, lx + (linhas == 0 ? ",s" : ",0"));
            ++linhas;
        }
        // Two empty outputs would agree without a single comparison. The smaller grid gives 12 *
        // 10 + 1 vertices and a header, 122 lines.
        EXPECT_GT(linhas, 100);
    }
}

TEST_F(PerfilDados, AFileAndStandardInputGiveTheSameBytesAsTheText)
{
    // Segments of two, three and four points, some with a weight as third number. Neighbours share
    // their end point and their direction there, since a corner would be refused.
    const std::string cadeia = "1,-1 1,0; 1,0 1,1,0.5 2,1; 2,1 3,1,2 3,2,0.7 2,3";
    {
        // The inner block closes the file, and so flushes it, before the program reads it. The
        // newline at its end must make no difference to the result.
        std::ofstream f(pasta + "/perfil.txt");
        f << cadeia << "\n";
    }
    const Resultado texto = roda({"--perfil", cadeia, "--grade", "6,9", "--ply", "-"});
    const Resultado arquivo = roda({"--perfil", "@" + pasta + "/perfil.txt", "--grade", "6,9", "--ply", "-"});
    // A shell is needed here to connect the file to the program's standard input.
    const Resultado entrada = roda_ate_o_fim({"sh", "-c", std::string(REVOLUCAO_DADOS_BIN) + " --perfil @- --grade 6,9 --ply - < " + pasta + "/perfil.txt"},
                                             temporaria);
    ASSERT_EQ(texto.estado, 0) << texto.erros;
    EXPECT_EQ(arquivo.saida, texto.saida) << arquivo.erros;
    EXPECT_EQ(entrada.saida, texto.saida) << entrada.erros;
}

// The exact values scored against themselves: every error the files' rounding; the interior of a torus is every
// vertex; a cylinder capped by a hemisphere leaves out the parallel on the joint where K jumps.
TEST_F(PerfilDados, TheScorerTakesChainsAndLeavesOutJointsWhereACurvatureJumps)
{
    struct Caso {
        std::string perfil, grade;
        int interior;
    };
    // The second grid has parallels k = 0 to 4 with the joint at k = 2, where K goes from 0 on the
    // cylinder to 1 on the unit sphere. The 12 interior vertices are two parallels of six.
    for (const Caso& c : {Caso{"toro:3,1", "8,8", 64}, Caso{"1,-2 1,0; 1,0 1,1,0.70710678118654757 0,1", "6,4", 12}}) {
        const std::string csv = pasta + "/exato.csv";
        ASSERT_EQ(roda({"--perfil", c.perfil, "--grade", c.grade, "--csv", csv}).estado, 0);
        // The profile and grid must be those the CSV was made with, as the scorer sets its rows
        // against that mesh.
        const Resultado r = roda({"--perfil", c.perfil, "--grade", c.grade, "--avalia", csv, "--json", "-"});
        ASSERT_EQ(r.estado, 0) << r.erros;
        const auto j = nlohmann::json::parse(r.saida);
        for (const char* q : {"K", "H", "k1", "k2"}) {
            EXPECT_LT(j[q]["max"].get<double>(), 1e-6) << q;  // the files' 32-bit rounding
            EXPECT_EQ(j[q]["interior"]["n"], c.interior) << c.perfil << " " << q;
        }
    }
}

// linha starts with --perfil and its value, so linha[1] can label a failure; diz is a part of the
// expected message.
struct CasoRecusa {
    std::vector<std::string> linha;
    const char* diz;
};

// A refused profile: one line naming why, exit status 2, nothing written.
TEST_F(PerfilDados, ARefusedChainWritesNothingAndSaysWhyInOneLine)
{
    const CasoRecusa casos[] = {
        {{"--perfil", "1,0 2,0 2,1; 2,1 1,1.5"}, "revolucao_dados: this profile cannot be analysed: segments 1 and 2 meet at a corner"},
        {{"--perfil", "cilindro:1"}, "revolucao_dados: --perfil: unknown preset 'cilindro'"},
        {{"--perfil", "toro:1,3"}, "R > r > 0"},
        {{"--perfil", "1,0 2,0,0"}, "point 2 of segment 1: a weight"},
        {{"--perfil", "@nenhum/perfil.txt"}, "revolucao_dados: --perfil: cannot read nenhum/perfil.txt"},
        {{"--perfil", "toro:3,1", "--grade", "7,8", "--diagonais", "alternadas"}, "even number of rings and of steps"},
        {{"--perfil", "toro:3,1", "--grade", "8,2"}, "at least 3 steps around it"},
        {{"--perfil", "esfera:1", "--pontos", "0,0,6,0,-1,4,3,4"}, "give one of them"},
    };
    for (const CasoRecusa& c : casos) {
        std::vector<std::string> a = c.linha;
        // Both outputs are asked for in each case, so the refusal cannot come from having nothing
        // to write, and there are two files whose absence can be checked.
        a.insert(a.end(), {"--ply", pasta + "/s.ply", "--csv", pasta + "/s.csv"});
        const Resultado r = roda(a);
        EXPECT_EQ(r.estado, 2) << c.linha[1];
        EXPECT_NE(r.erros.find(c.diz), std::string::npos) << r.erros;
        EXPECT_EQ(r.saida, "");
        EXPECT_FALSE(std::filesystem::exists(pasta + "/s.ply")) << c.linha[1];
        EXPECT_FALSE(std::filesystem::exists(pasta + "/s.csv")) << c.linha[1];
    }
}

TEST_F(PerfilDados, TheUsageWritesOutEveryPresetsChain)
{
    const Resultado r = roda({"--help"});
    ASSERT_EQ(r.estado, 0);
    for (const char* p : {"esfera:R", "toro:R,r", "elipsoide:a,c", "padrao", "0.70710678118654757", "@FILE"})
        EXPECT_NE(r.saida.find(p), std::string::npos) << p;
}

}  // namespace
