// The startup report: 90 lines of ring 0, each vertex with its own curvatures. The pinned
// lines are the closed-form values (exact rational arithmetic) rounded to six decimals.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "comum/referencia.h"
#include "comum/saida_padrao.h"
#include "surface/relatorio.h"
#include "surface/superficie.h"

namespace {

std::vector<std::string> linhas(const std::string& texto)
{
    std::vector<std::string> v;
    std::istringstream in(texto);
    for (std::string l; std::getline(in, l);) v.push_back(l);
    return v;
}

class Relatorio : public testing::Test {
protected:
    void SetUp() override
    {
        constroi_superficie(ctrlpoints, *s);
        texto = texto_relatorio(*s);
    }
    std::unique_ptr<Superficie> s = std::make_unique<Superficie>();
    std::string texto;
};

// Each line reads back with its format and prints again to the same text: the formats are
// exactly "ponto%i = ( %f , %f , %f )", "Gaussiana = %f" and "Media = %f".
TEST_F(Relatorio, HasThreeLinesPerSampleInTheFixedFormats)
{
    ASSERT_FALSE(texto.empty());
    EXPECT_EQ(texto.back(), '\n');
    const auto l = linhas(texto);
    ASSERT_EQ(l.size(), 90u);
    char volta[128];
    for (int k = 0; k < aSteps; ++k) {
        int i = -1;
        float x, y, z, g, m;
        ASSERT_EQ(std::sscanf(l[3 * k].c_str(), "ponto%i = ( %f , %f , %f )", &i, &x, &y, &z), 4) << l[3 * k];
        EXPECT_EQ(i, k);
        std::snprintf(volta, sizeof volta, "ponto%i = ( %f , %f , %f )", i, x, y, z);
        EXPECT_EQ(l[3 * k], volta);
        ASSERT_EQ(std::sscanf(l[3 * k + 1].c_str(), "Gaussiana = %f", &g), 1) << l[3 * k + 1];
        std::snprintf(volta, sizeof volta, "Gaussiana = %f", g);
        EXPECT_EQ(l[3 * k + 1], volta);
        ASSERT_EQ(std::sscanf(l[3 * k + 2].c_str(), "Media = %f", &m), 1) << l[3 * k + 2];
        std::snprintf(volta, sizeof volta, "Media = %f", m);
        EXPECT_EQ(l[3 * k + 2], volta);
    }
}

TEST_F(Relatorio, KnownLinesReadAsTheyShould)
{
    const auto l = linhas(texto);
    ASSERT_EQ(l.size(), 90u);
    const struct {
        int linha;
        const char* texto;
    } esperadas[] = {
        {0, "ponto0 = ( 0.000000 , 0.000000 , 0.000000 )"},
        {1, "Gaussiana = 0.005487"},  // the pole's umbilic limit, (24/324)^2
        {2, "Media = -0.074074"},     // -24/324
        {9, "ponto3 = ( 1.434000 , 0.112000 , 0.000000 )"},
        {10, "Gaussiana = 0.034045"},
        {11, "Media = -0.193457"},
        {45, "ponto15 = ( 2.250000 , 2.000000 , 0.000000 )"},
        {46, "Gaussiana = 0.047407"},  // 32/675 at t = 1/2
        {47, "Media = -0.258390"},
        {87, "ponto29 = ( 2.635778 , 3.986963 , 0.000000 )"},  // t = 29/30: the end point is no vertex
        {88, "Gaussiana = -0.008171"},
        {89, "Media = 0.123201"},
    };
    for (const auto& e : esperadas) EXPECT_EQ(l[e.linha], e.texto);
}

// Every printed curvature is that of the vertex printed above it, to print resolution.
TEST_F(Relatorio, CurvatureLinesAreEachVertexsOwnClosedFormValues)
{
    const auto l = linhas(texto);
    ASSERT_EQ(l.size(), 90u);
    for (int k = 0; k < aSteps; ++k) {
        const Ref r = referencia(ctrlpoints, static_cast<long double>(k) / aSteps);
        const double K = std::stod(l[3 * k + 1].substr(std::strlen("Gaussiana = ")));
        const double H = std::stod(l[3 * k + 2].substr(std::strlen("Media = ")));
        EXPECT_NEAR(K, static_cast<double>(gauss_fechada(r)), 1.5e-6) << "sample " << k;
        EXPECT_NEAR(H, static_cast<double>(media_fechada(r)), 1.5e-6) << "sample " << k;
    }
}

TEST(CriaObjeto, PrintsTheReportOnStdoutAndFillsTheProcessStore)
{
    auto local = std::make_unique<Superficie>();
    constroi_superficie(ctrlpoints, *local);
    const std::string impresso = saida_de([] { cria_objeto(); });
    EXPECT_EQ(impresso, texto_relatorio(*local));
    EXPECT_EQ(std::memcmp(&superficie, local.get(), sizeof(Superficie)), 0);
}

TEST(ConstroiSuperficie, PrintsNothing)
{
    auto s = std::make_unique<Superficie>();
    EXPECT_EQ(saida_de([&] { constroi_superficie(ctrlpoints, *s); }), "");
}

}  // namespace
