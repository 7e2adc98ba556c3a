// The export's text and its writing, in process.
#include <gtest/gtest.h>

#include <signal.h>
#include <sys/resource.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <memory>
#include <numbers>
#include <sstream>
#include <string>
#include <vector>

#include "comum/arquivo.h"
#include "comum/pasta_temporaria.h"
#include "exporter/formato.h"
#include "exporter/gravacao.h"
#include "surface/superficie.h"

namespace {

// Reads the exporter's CSV text and its written files back and compares them with what went in.
// The first test builds the surface from ctrlpoints, turns it into text with texto_csv and walks
// the rows with j outside and k inside, splitting each with campos and checking the fields against
// the arrays of the same Superficie. The other tests share a fixture with a temporary folder, call
// grava_arquivo there and look at both the result, which holds a message on failure, and what the
// folder contains afterwards.
std::vector<std::string> campos(const std::string& linha)
{
    std::vector<std::string> r;
    std::stringstream in(linha);
    // An empty field between two commas is kept, but nothing is added after a trailing comma:
    // "1,2," gives two fields. A row whose last value is missing therefore fails the count of 26.
    for (std::string c; std::getline(in, c, ',');) r.push_back(c);
    return r;
}

TEST(Csv, EveryRowReadsBackAsTheStoresOwnFloats)
{
    auto s = std::make_unique<Superficie>();
    constroi_superficie(ctrlpoints, *s);
    std::istringstream in(texto_csv(*s));
    std::string linha;
    std::getline(in, linha);
    EXPECT_EQ(linha, "j,k,t,x,y,z,nx,ny,nz,t1x,t1y,t1z,t2x,t2y,t2z,K,H,k1,k2,d1x,d1y,d1z,d2x,d2y,d2z,theta");
    int linhas = 0;
    // The loops fix the row order as well as the values: k runs fastest, so the first aSteps rows
    // all belong to j = 0.
    for (int j = 0; j < ANEIS; ++j) {
        for (int k = 0; k < aSteps; ++k, ++linhas) {
            ASSERT_TRUE(std::getline(in, linha));
            const auto c = campos(linha);
            // Must stop the test here, since the indexes below reach c[25].
            ASSERT_EQ(c.size(), 26u) << linha;
            // Checked as text because -0 and 0 compare equal as floats, so the comparisons below
            // would let it through.
            for (const auto& campo : c) EXPECT_NE(campo, "-0") << linha;
            EXPECT_EQ(std::stoi(c[0]), j);
            EXPECT_EQ(std::stoi(c[1]), k);
            // The division is done in double and rounded once to float; k = 15 gives 0.5.
            EXPECT_EQ(std::strtof(c[2].c_str(), nullptr), static_cast<float>(k / 30.0));
            // In the order of the header's columns, three fields to each vector.
            const float* esperado[] = {s->pts_super[j][k], s->normais[j][k], s->tangente1[j][k], s->tangente2[j][k]};
            // The vectors start at column 3, so v = 2 and i = 1 give column 10, which is t1y.
            for (int v = 0; v < 4; ++v)
                for (int i = 0; i < 3; ++i) EXPECT_EQ(std::strtof(c[3 + 3 * v + i].c_str(), nullptr), esperado[v][i]) << linha;
            EXPECT_EQ(std::strtof(c[15].c_str(), nullptr), s->curvaturas[j][k][0]);
            EXPECT_EQ(std::strtof(c[16].c_str(), nullptr), s->curvaturas[j][k][1]);
            EXPECT_EQ(std::strtof(c[17].c_str(), nullptr), s->principais[j][k][0]);
            EXPECT_EQ(std::strtof(c[18].c_str(), nullptr), s->principais[j][k][1]);
            for (int i = 0; i < 3; ++i) {
                EXPECT_EQ(std::strtof(c[19 + i].c_str(), nullptr), s->direcao1[j][k][i]) << linha;
                EXPECT_EQ(std::strtof(c[22 + i].c_str(), nullptr), s->direcao2[j][k][i]) << linha;
            }
            // The ring's angle, 10 degrees a ring, in radians: j = 9 gives pi / 2. It is rounded
            // to float only at the end, as t is.
            EXPECT_EQ(std::strtof(c[25].c_str(), nullptr), static_cast<float>(j * 10 * std::numbers::pi / 180));
        }
    }
    EXPECT_FALSE(std::getline(in, linha));
    EXPECT_EQ(linhas, 1080);
}

class WritingAFile : public testing::Test {
protected:
    std::vector<std::string> arquivos() const { return temporaria.conteudo(); }
    PastaTemporaria temporaria{"gravacao"};
    // Initialised from temporaria, so it has to stay declared after it.
    const std::string pasta = temporaria.caminho();
};

TEST_F(WritingAFile, WritesTheWholeTextAndLeavesNothingElse)
{
    const std::string texto(100000, 'x');
    ASSERT_FALSE(grava_arquivo(pasta + "/a.vtk", texto).has_value());
    EXPECT_EQ(le_arquivo(pasta + "/a.vtk"), texto);
    EXPECT_EQ(arquivos(), std::vector<std::string>{"a.vtk"});
    // The new text is far shorter than the 100000 bytes it replaces, so a leftover tail would show
    // in the comparison.
    ASSERT_FALSE(grava_arquivo(pasta + "/a.vtk", "novo\n").has_value());  // replaces
    EXPECT_EQ(le_arquivo(pasta + "/a.vtk"), "novo\n");
}

// A write that fails half way (here the file size limit) leaves the old file as it was and
// no partial one beside it.
TEST_F(WritingAFile, FailureHalfWayLeavesTheOldFileAndNoPartialOne)
{
    ASSERT_FALSE(grava_arquivo(pasta + "/a.vtk", "antigo\n").has_value());
    rlimit antes{};
    getrlimit(RLIMIT_FSIZE, &antes);
    // The default action of SIGXFSZ ends the process, and the test program with it.
    const auto tratador = signal(SIGXFSZ, SIG_IGN);  // the write then fails with EFBIG
    rlimit limite = antes;
    // Only the soft limit goes down, so the process may raise it again without privileges. 4096 is
    // well under the 100000 bytes written below.
    limite.rlim_cur = 4096;
    setrlimit(RLIMIT_FSIZE, &limite);
    const auto falha = grava_arquivo(pasta + "/a.vtk", std::string(100000, 'x'));
    // The same failure with no old file: b.vtk must not appear in the listing at the end.
    const auto falha_nova = grava_arquivo(pasta + "/b.vtk", std::string(100000, 'x'));
    // The limit and the handler belong to the whole process. They are put back before the first
    // assertion, because a failed ASSERT returns at once and would leave them in force for later
    // tests.
    setrlimit(RLIMIT_FSIZE, &antes);
    signal(SIGXFSZ, tratador);
    ASSERT_TRUE(falha.has_value());
    EXPECT_NE(falha->find(pasta + "/a.vtk"), std::string::npos) << *falha;
    ASSERT_TRUE(falha_nova.has_value());
    EXPECT_EQ(le_arquivo(pasta + "/a.vtk"), "antigo\n");
    EXPECT_EQ(arquivos(), std::vector<std::string>{"a.vtk"});
}

TEST_F(WritingAFile, ReportsAMissingFolderAndAFullDevice)
{
    const auto sem_pasta = grava_arquivo(pasta + "/nao/existe.vtk", "x");
    ASSERT_TRUE(sem_pasta.has_value());
    EXPECT_NE(sem_pasta->find("No such file or directory"), std::string::npos) << *sem_pasta;
    // Linux's /dev/full opens normally and refuses writes with ENOSPC, so this reaches the write
    // error and not the opening one.
    const auto cheio = grava_arquivo("/dev/full", "x");
    ASSERT_TRUE(cheio.has_value());
    EXPECT_NE(cheio->find("No space left on device"), std::string::npos) << *cheio;
    EXPECT_TRUE(arquivos().empty());
}

}  // namespace
