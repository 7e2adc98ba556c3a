// The export command as a user runs it, and its files read back by VTK's own reader.
#include <gtest/gtest.h>

#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <memory>
#include <nlohmann/json.hpp>
#include <sstream>
#include <string>
#include <vector>

#include "comum/arquivo.h"
#include "comum/comando.h"
#include "comum/dump.h"
#include "comum/pasta_temporaria.h"
#include "harness/servidor_x.h"
#include "surface/segmentos.h"
#include "surface/superficie.h"

namespace {

class Exportacao : public testing::Test {
protected:

    Resultado roda(const std::vector<std::string>& argv, const std::vector<std::string>& ambiente = {}) const
    {
        std::vector<std::string> a = argv;
        a[0] = a[0] == "dados" ? REVOLUCAO_DADOS_BIN : PYTHON_VTK;
        return roda_ate_o_fim(a, temporaria, ambiente);
    }
    std::vector<std::string> arquivos() const { return temporaria.conteudo(); }
    PastaTemporaria temporaria{"exportacao"};
    const std::string pasta = temporaria.caminho();
};

struct CasoPerfil {
    const char* nome;
    const char* pontos;  // as given to --pontos; empty: the default
    float P[4][3];
};
void PrintTo(const CasoPerfil& c, std::ostream* os) { *os << c.nome; }

const CasoPerfil perfis[] = {
    {"fixo", "", {{0, 0, 0}, {6, 0, 0}, {-1, 4, 0}, {3, 4, 0}}},
    {"cilindro", "2,0,2,1,2,2,2,3", {{2, 0, 0}, {2, 1, 0}, {2, 2, 0}, {2, 3, 0}}},
    {"cone", "1,0,2,1,3,2,4,3", {{1, 0, 0}, {2, 1, 0}, {3, 2, 0}, {4, 3, 0}}},
    {"paraboloide", "0,0,1,0,2,1,3,3", {{0, 0, 0}, {1, 0, 0}, {2, 1, 0}, {3, 3, 0}}},
};

class Perfis : public Exportacao, public testing::WithParamInterface<CasoPerfil> {};

// VTK's reader finds the counts, the arrays by name and type, and every value equal to the
// builder's store; Python's csv module reads the CSV to the same values.
TEST_P(Perfis, VtksOwnReaderReadsBackTheStore)
{
    const auto& c = GetParam();
    std::vector<std::string> argv = {"dados", "--vtk", pasta + "/s.vtk", "--csv", pasta + "/s.csv"};
    if (*c.pontos) argv.insert(argv.end(), {"--pontos", c.pontos});
    const Resultado exportado = roda(argv);
    ASSERT_EQ(exportado.estado, 0) << exportado.erros;
    EXPECT_EQ(exportado.saida, "");

    const Resultado lido = roda({"python", LE_EXPORTACAO_PY, pasta + "/s.vtk", pasta + "/s.csv", pasta + "/dump.bin"});
    ASSERT_EQ(lido.estado, 0) << lido.erros;
    const auto j = nlohmann::json::parse(lido.saida);
    EXPECT_EQ(j["errors"], 0);
    EXPECT_EQ(j["points"], 1080);
    EXPECT_EQ(j["lines"], 2124);
    EXPECT_EQ(j["polys"], 36 * 29);
    EXPECT_TRUE(j["csv_equals_vtk"].get<bool>());
    const std::pair<const char*, std::pair<const char*, int>> arrays[] = {
        {"K", {"float", 1}}, {"H", {"float", 1}}, {"normal", {"float", 3}}, {"tangente1", {"float", 3}},
        {"tangente2", {"float", 3}}, {"j", {"int", 1}}, {"k", {"int", 1}}};
    EXPECT_EQ(j["arrays"].size(), std::size(arrays));
    for (const auto& [nome, tipo] : arrays) {
        ASSERT_TRUE(j["arrays"].contains(nome)) << nome;
        EXPECT_EQ(j["arrays"][nome]["type"], tipo.first) << nome;
        EXPECT_EQ(j["arrays"][nome]["components"], tipo.second) << nome;
        EXPECT_EQ(j["arrays"][nome]["tuples"], 1080) << nome;
    }

    auto s = std::make_unique<Superficie>();
    constroi_superficie(c.P, *s);
    Dump d(le_arquivo(pasta + "/dump.bin"));
    int diferentes = 0;
    auto compara = [&](float lido_vtk, float esperado) { diferentes += !(lido_vtk == esperado); };
    for (int jj = 0; jj < ANEIS; ++jj)
        for (int k = 0; k < aSteps; ++k)
            for (int i = 0; i < 3; ++i) compara(d.f(), s->pts_super[jj][k][i]);
    for (int q = 0; q < 2; ++q)
        for (int jj = 0; jj < ANEIS; ++jj)
            for (int k = 0; k < aSteps; ++k) compara(d.f(), s->curvaturas[jj][k][q]);
    for (const auto* v : {s->normais, s->tangente1, s->tangente2})
        for (int jj = 0; jj < ANEIS; ++jj)
            for (int k = 0; k < aSteps; ++k)
                for (int i = 0; i < 3; ++i) compara(d.f(), v[jj][k][i]);
    EXPECT_EQ(diferentes, 0) << "values that VTK read differently from the store";
    for (int anel : {1, 0})
        for (int jj = 0; jj < ANEIS; ++jj)
            for (int k = 0; k < aSteps; ++k) ASSERT_EQ(d.i(), anel ? jj : k);
    // The wireframe's segments, in the viewer's drawing order.
    para_cada_segmento([&](Familia, int ja, int ka, int jb, int kb) {
        EXPECT_EQ(d.i(), ja * aSteps + ka);
        EXPECT_EQ(d.i(), jb * aSteps + kb);
    });
    // The cells: quads of neighbouring samples on neighbouring rings, a triangle where two
    // of their corners are the same pole.
    int triangulos = 0;
    for (int jj = 0; jj < ANEIS; ++jj) {
        for (int k = 0; k + 1 < aSteps; ++k) {
            const int n = d.i();
            const int jn = (jj + 1) % ANEIS;
            const int esperado[4] = {jj * aSteps + k, jj * aSteps + k + 1, jn * aSteps + k + 1, jn * aSteps + k};
            ASSERT_TRUE(n == 4 || (n == 3 && k == 0 && s->pts_super[jj][0][0] == 0));
            triangulos += n == 3;
            for (int i = 0; i < n; ++i) EXPECT_EQ(d.i(), esperado[i]);
        }
    }
    EXPECT_EQ(triangulos, s->pts_super[0][0][0] == 0 ? ANEIS : 0);
    EXPECT_TRUE(d.fim());
}

// The VTK file's header line names the control points it was built from.
TEST_P(Perfis, TheVtkHeaderNamesTheGivenControlPoints)
{
    const auto& c = GetParam();
    std::vector<std::string> argv = {"dados", "--vtk", "-"};
    if (*c.pontos) argv.insert(argv.end(), {"--pontos", c.pontos});
    const Resultado r = roda(argv);
    ASSERT_EQ(r.estado, 0) << r.erros;
    std::ostringstream esperada;
    esperada << "# vtk DataFile Version 3.0\nrevolucao_final: solid of revolution of the cubic Bezier P0..P3 =";
    for (const auto& p : c.P) esperada << " (" << p[0] << ", " << p[1] << ")";
    esperada << "\n";
    EXPECT_EQ(r.saida.substr(0, esperada.str().size()), esperada.str());
}

INSTANTIATE_TEST_SUITE_P(Exporter, Perfis, testing::ValuesIn(perfis),
                         [](const testing::TestParamInfo<CasoPerfil>& i) { return std::string(i.param.nome); });

// VTK's discrete curvature of the exported quads beside the exact values, printed for the
// record; what must hold whatever VTK does: it runs, and the Gaussian curvature's sign agrees
// where |K| is not near zero.
TEST_F(Exportacao, VtkCurvaturesRunsOnTheFileAndAgreesOnTheSignOfK)
{
    ASSERT_EQ(roda({"dados", "--vtk", pasta + "/s.vtk"}).estado, 0);
    const Resultado r = roda({"python", CURVATURA_VTK_PY, pasta + "/s.vtk"});
    ASSERT_EQ(r.estado, 0) << r.erros;
    const auto j = nlohmann::json::parse(r.saida);
    std::printf("vtkCurvatures against the exact values, samples 2..27 (%d vertices):\n", j["K"]["vertices"].get<int>());
    for (const char* q : {"K", "H"})
        std::printf("  %s: largest relative difference %.3f, median %.3f\n", q, j[q]["max_relative"].get<double>(),
                    j[q]["median_relative"].get<double>());
    RecordProperty("K_median_relative", std::to_string(j["K"]["median_relative"].get<double>()));
    RecordProperty("H_median_relative", std::to_string(j["H"]["median_relative"].get<double>()));
    EXPECT_GT(j["K"]["not_near_zero"].get<int>(), 300);
    EXPECT_EQ(j["K"]["same_sign"], j["K"]["not_near_zero"]);
}

// The exported file in a VTK rendering pipeline (the README's picture is made so).
TEST_F(Exportacao, RendersInAVtkPipeline)
{
    ASSERT_EQ(roda({"dados", "--vtk", pasta + "/s.vtk"}).estado, 0);
    ServidorX servidor;
    const Resultado r = roda({"python", IMAGEM_VTK_PY, pasta + "/s.vtk", pasta + "/s.png"}, {"DISPLAY=" + servidor.display()});
    ASSERT_EQ(r.estado, 0) << r.erros;
    EXPECT_GT(std::filesystem::file_size(pasta + "/s.png"), 20000u);
}

struct CasoRuim {
    const char* nome;
    std::vector<std::string> argumentos;
    const char* mensagem;  // a part of what it must say on stderr
};
void PrintTo(const CasoRuim& c, std::ostream* os) { *os << c.nome; }

const CasoRuim ruins[] = {
    {"no output", {}, "nothing to write"},
    {"unknown option", {"--vtx", "a.vtk"}, "unknown argument"},
    {"option without value", {"--vtk"}, "needs a value"},
    {"seven numbers", {"--pontos", "0,0,6,0,-1,4,3", "--vtk", "a.vtk"}, "eight finite numbers"},
    {"nine numbers", {"--pontos", "0,0,6,0,-1,4,3,4,5", "--vtk", "a.vtk"}, "eight finite numbers"},
    {"junk", {"--pontos", "0,0,6,0,-1,4,3,4x", "--vtk", "a.vtk"}, "eight finite numbers"},
    {"empty field", {"--pontos", "0,0,6,,-1,4,3,4", "--vtk", "a.vtk"}, "eight finite numbers"},
    {"nan", {"--pontos", "0,0,nan,0,-1,4,3,4", "--vtk", "a.vtk"}, "eight finite numbers"},
    {"infinity", {"--pontos", "0,0,6,0,-1,inf,3,4", "--vtk", "a.vtk"}, "eight finite numbers"},
    {"overflowing number", {"--pontos", "0,0,6,0,-1,4,3,1e999", "--vtk", "a.vtk"}, "eight finite numbers"},
    {"both to stdout", {"--vtk", "-", "--csv", "-"}, "only one"},
    {"negative radius", {"--pontos", "1,0,-3,1,-3,2,1,3", "--vtk", "a.vtk"}, "negative"},
    {"meets the axis", {"--pontos", "3,0,-1,1,-1,2,3,3", "--vtk", "a.vtk"}, "meets the axis"},
    {"ends on the axis", {"--pontos", "1,0,2,1,1,2,0,3", "--vtk", "a.vtk"}, "meets the axis"},
    {"cone point", {"--pontos", "0,0,1,1,2,2,3,3", "--vtk", "a.vtk"}, "cone point"},
    {"repeated end point", {"--pontos", "1,0,1,0,2,2,3,3", "--csv", "a.csv"}, "derivative vanishes"},
    {"beyond the limit", {"--pontos", "0,0,6,0,-1,4,3,4e6", "--vtk", "a.vtk"}, "finite number"},
    {"empty file name", {"--vtk", ""}, "not an empty string"},
    {"a repeated option", {"--vtk", "a.vtk", "--vtk", "./b.vtk"}, "more than once"},
    {"empty file name beside another", {"--csv", "a.csv", "--vtk", ""}, "not an empty string"},
    {"one file written two ways", {"--vtk", "a.vtk", "--csv", "./a.vtk"}, "name the same file"},
    {"the csv and the ply on one file", {"--csv", "a.csv", "--ply", "./a.csv"}, "name the same file"},
    {"the vtk and the obj on one file", {"--obj", "./a.vtk", "--vtk", "a.vtk"}, "name the same file"},
    {"the scores over the estimates", {"--avalia", "a.csv", "--json", "./a.csv"}, "name the same file"},
};

class Ruins : public Exportacao, public testing::WithParamInterface<CasoRuim> {};

TEST_P(Ruins, GetAMessageStatusTwoAndNoFile)
{
    std::vector<std::string> argv = {"dados"};
    for (const auto& a : GetParam().argumentos)
        argv.push_back(a == "a.vtk" || a == "a.csv" || a.starts_with("./") ? pasta + "/" + a : a);
    const Resultado r = roda(argv);
    EXPECT_EQ(r.estado, 2);
    EXPECT_NE(r.erros.find(GetParam().mensagem), std::string::npos) << r.erros;
    EXPECT_EQ(r.saida, "");
    EXPECT_TRUE(arquivos().empty());
}

INSTANTIATE_TEST_SUITE_P(Exporter, Ruins, testing::ValuesIn(ruins), [](const testing::TestParamInfo<CasoRuim>& i) {
    std::string n;
    for (const char* p = i.param.nome; *p; ++p) n += std::isalnum(static_cast<unsigned char>(*p)) ? *p : '_';
    return n;
});

TEST_F(Exportacao, UnwritableDestinationsGetAMessageAndStatusOne)
{
    const std::string sem_pasta = pasta + "/nao/existe.vtk";
    const std::pair<const char*, std::string> casos[] = {
        {"--vtk", sem_pasta}, {"--vtk", "/dev/full"}, {"--csv", sem_pasta}, {"--csv", "/dev/full"}};
    for (const auto& [opcao, destino] : casos) {
        SCOPED_TRACE(std::string(opcao) + " " + destino);
        const Resultado r = roda({"dados", opcao, destino});
        EXPECT_EQ(r.estado, 1);
        EXPECT_NE(r.erros.find("cannot"), std::string::npos) << r.erros;
        EXPECT_NE(r.erros.find(destino), std::string::npos) << r.erros;
    }
    EXPECT_TRUE(arquivos().empty());
    // The CSV failing after the VTK was written is still a failure.
    const Resultado r = roda({"dados", "--vtk", pasta + "/s.vtk", "--csv", "/dev/full"});
    EXPECT_EQ(r.estado, 1);
    EXPECT_NE(r.erros.find("/dev/full"), std::string::npos) << r.erros;
}

// Outputs that name one file through a link, a hard link or a link to a file not there yet
// are refused before anything is written.
TEST_F(Exportacao, OutputsThatNameOneFileAreRefusedAndNothingIsWritten)
{
    std::ofstream(pasta + "/a.vtk") << "antigo\n";
    std::filesystem::create_symlink("a.vtk", pasta + "/link.csv");
    std::filesystem::create_hard_link(pasta + "/a.vtk", pasta + "/duro.csv");
    std::filesystem::create_symlink("novo.vtk", pasta + "/pendente.csv");
    std::filesystem::create_directory(pasta + "/d");
    const auto antes = arquivos();
    const std::pair<std::string, std::string> pares[] = {
        {"a.vtk", "link.csv"}, {"a.vtk", "duro.csv"}, {"novo.vtk", "pendente.csv"}, {"a.vtk", "d/../a.vtk"}, {"novo.vtk", "d/../novo.vtk"}};
    for (const auto& [vtk, csv] : pares) {
        SCOPED_TRACE(vtk + " and " + csv);
        const Resultado r = roda({"dados", "--vtk", pasta + "/" + vtk, "--csv", pasta + "/" + csv});
        EXPECT_EQ(r.estado, 2);
        EXPECT_NE(r.erros.find("name the same file"), std::string::npos) << r.erros;
        EXPECT_EQ(le_arquivo(pasta + "/a.vtk"), "antigo\n");
        EXPECT_EQ(arquivos(), antes);
    }
    // Two different files, one of them a link, are written.
    const Resultado r = roda({"dados", "--vtk", pasta + "/b.vtk", "--csv", pasta + "/link.csv"});
    EXPECT_EQ(r.estado, 0) << r.erros;
    EXPECT_EQ(le_arquivo(pasta + "/a.vtk").rfind("j,k,t,", 0), 0u);
    EXPECT_TRUE(std::filesystem::is_symlink(pasta + "/link.csv"));
}

TEST_F(Exportacao, DashIsStandardOutputAndHelpSaysHow)
{
    const Resultado csv = roda({"dados", "--csv", "-"});
    EXPECT_EQ(csv.estado, 0);
    EXPECT_EQ(csv.saida.rfind("j,k,t,x,y,z,", 0), 0u);
    EXPECT_EQ(std::count(csv.saida.begin(), csv.saida.end(), '\n'), 1081);
    const Resultado ajuda = roda({"dados", "--help"});
    EXPECT_EQ(ajuda.estado, 0);
    EXPECT_NE(ajuda.saida.find("--pontos"), std::string::npos);
    EXPECT_NE(ajuda.saida.find("--vtk"), std::string::npos);
}

// What the program prints on its own standard output (the usage, the table of scores) that does
// not get there is a failed write: one line saying why, status 1.
TEST_F(Exportacao, StandardOutputThatTakesNothingIsAFailedWrite)
{
    const std::pair<std::vector<std::string>, const char*> casos[] = {
        {{"--help"}, "revolucao_dados: cannot write the usage to standard output: No space left on device\n"},
        {{"-h"}, "revolucao_dados: cannot write the usage to standard output: No space left on device\n"},
        {{"--csv", "-"}, "revolucao_dados: cannot write standard output: No space left on device\n"},
    };
    for (const auto& [argumentos, mensagem] : casos) {
        SCOPED_TRACE(argumentos[0]);
        std::vector<std::string> argv = {"sh", "-c", "exec \"$0\" \"$@\" > /dev/full", REVOLUCAO_DADOS_BIN};
        argv.insert(argv.end(), argumentos.begin(), argumentos.end());
        const Resultado r = roda_ate_o_fim(argv, temporaria);
        EXPECT_EQ(r.estado, 1);
        EXPECT_EQ(r.erros, mensagem);
    }
}

// Standard output named as a path is written as the shell opened it: to the pipe, and
// appended to a file opened for append (the lines before it kept).
TEST_F(Exportacao, StandardOutputByItsNameIsWrittenAsItIsOpen)
{
    const Resultado traco = roda({"dados", "--csv", "-"});
    ASSERT_EQ(traco.estado, 0);
    const Resultado nomeada = roda({"dados", "--csv", "/dev/stdout"});
    EXPECT_EQ(nomeada.estado, 0) << nomeada.erros;
    EXPECT_EQ(nomeada.saida, traco.saida);
    std::ofstream(pasta + "/log.csv") << "antigo\n";
    const Resultado anexada = roda_ate_o_fim({"sh", "-c", "exec \"$0\" --csv /dev/stdout >> \"$1\"", REVOLUCAO_DADOS_BIN, pasta + "/log.csv"}, temporaria);
    EXPECT_EQ(anexada.estado, 0) << anexada.erros;
    EXPECT_EQ(le_arquivo(pasta + "/log.csv"), "antigo\n" + traco.saida);
    EXPECT_EQ(arquivos(), std::vector<std::string>{"log.csv"});
}

}  // namespace
