// The viewer's own options, with the real program: --help and a refused profile open no window
// (without a display, freeglut would fail trying); a given profile is the one shown and reported.
#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <string>
#include <vector>

#include "comum/comando.h"
#include "comum/pasta_temporaria.h"
#include "comum/superficie_fechada.h"
#include "harness/servidor_x.h"
#include "harness/sessao.h"
#include "programa/cena.h"
#include "surface/dominio.h"
#include "surface/relatorio.h"
#include "surface/texto_perfil.h"

namespace {

// The viewer with `argumentos` and no display at all.
Resultado roda_sem_display(const std::vector<std::string>& argumentos)
{
    const PastaTemporaria pasta("opcoes");
    std::vector<std::string> argv = {programa()};
    argv.insert(argv.end(), argumentos.begin(), argumentos.end());
    return roda_ate_o_fim(argv, pasta, {"DISPLAY"});
}

TEST(ViewerOptions, HelpPrintsTheUsageAndOpensNoWindow)
{
    for (const char* opcao : {"--help", "-h"}) {
        SCOPED_TRACE(opcao);
        const Resultado r = roda_sem_display({opcao});
        EXPECT_EQ(r.estado, 0) << r.erros;
        EXPECT_EQ(r.saida.rfind("usage: revolucao_final", 0), 0u) << r.saida;
        EXPECT_NE(r.saida.find("--pontos"), std::string::npos);
        EXPECT_EQ(r.erros, "");
    }
}

// Standard output that takes nothing (a full device): the usage, and the report the viewer
// prints once its window is open, are failed writes, one line on stderr and status 1.
TEST(ViewerOptions, StandardOutputThatTakesNothingIsAFailedWrite)
{
    const ServidorX servidor;
    const PastaTemporaria pasta("cheia");
    const std::pair<std::vector<std::string>, const char*> casos[] = {
        {{"--help"}, "revolucao_final: cannot write the usage to standard output: No space left on device\n"},
        {{}, "revolucao_final: cannot write the report to standard output: No space left on device\n"},
        {{"--perfil", "toro:3,1"}, "revolucao_final: cannot write the report to standard output: No space left on device\n"},
    };
    for (const auto& [argumentos, mensagem] : casos) {
        SCOPED_TRACE(argumentos.empty() ? "the default profile" : argumentos[0]);
        std::vector<std::string> argv = {"sh", "-c", "exec \"$0\" \"$@\" > /dev/full", programa()};
        argv.insert(argv.end(), argumentos.begin(), argumentos.end());
        const Resultado r = roda_ate_o_fim(argv, pasta, {"DISPLAY=" + servidor.display()});
        EXPECT_EQ(r.estado, 1);
        EXPECT_EQ(r.erros, mensagem);
    }
}

struct CasoRecusa {
    const char* nome;
    std::vector<std::string> argumentos;
    const char* mensagem;  // a part of the line on stderr
};
void PrintTo(const CasoRecusa& c, std::ostream* os) { *os << c.nome; }

const CasoRecusa recusas[] = {
    {"a repeated first point", {"--pontos", "1,0,1,0,1,2,1,3"}, "derivative vanishes at t = 0:"},
    {"a negative radius", {"--pontos", "1,0,-3,1,-3,2,1,3"}, "negative"},
    {"a cone point", {"--pontos", "0,0,1,1,2,2,3,3"}, "cone point"},
    {"seven numbers", {"--pontos", "0,0,6,0,-1,4,3"}, "eight finite numbers"},
    {"not a number", {"--pontos", "0,0,6,0,-1,4,3,x"}, "eight finite numbers"},
    {"no value", {"--pontos"}, "needs a value"},
    {"given twice", {"--pontos", "2,0,2,1,2,2,2,3", "--pontos", "2,0,2,1,2,2,2,3"}, "more than once"},
    {"an unknown option", {"--vtk", "a.vtk"}, "unknown argument"},
    {"a chain with a corner", {"--perfil", "1,0 2,0 2,1; 2,1 1,1.5"}, "meet at a corner"},
    {"an unknown preset", {"--perfil", "cilindro:1"}, "unknown preset"},
    {"an unreadable chain file", {"--perfil", "@nenhum/perfil.txt"}, "cannot read"},
    {"a chain and points", {"--perfil", "esfera:1", "--pontos", "2,0,2,1,2,2,2,3"}, "give one of them"},
    {"a formula with an unknown name", {"--perfil", "x=2+sen(u);y=u"}, "unknown name 'sen' at column 5"},
    {"a formula with a domain error", {"--perfil", "x=1+log(u);y=u"}, "log of a number <= 0 at u = 0"},
    {"a formula meeting the axis inside", {"--perfil", "x=(u-0.5)^2;y=u"}, "meets the axis (x = 0) at u = 0.5"},
};

class ViewerRefusals : public testing::TestWithParam<CasoRecusa> {};

// The message and a pointer to --help on stderr, status 2, no report and no window.
TEST_P(ViewerRefusals, GetTheMessageAndStatusTwoWithNoWindow)
{
    const Resultado r = roda_sem_display(GetParam().argumentos);
    EXPECT_EQ(r.estado, 2) << r.erros;
    EXPECT_EQ(r.erros.rfind("revolucao_final: ", 0), 0u) << r.erros;
    EXPECT_NE(r.erros.find(GetParam().mensagem), std::string::npos) << r.erros;
    EXPECT_EQ(r.erros.find("freeglut"), std::string::npos) << "it tried to open a window: " << r.erros;
    EXPECT_EQ(r.saida, "");
}

INSTANTIATE_TEST_SUITE_P(E2e, ViewerRefusals, testing::ValuesIn(recusas), [](const testing::TestParamInfo<CasoRecusa>& i) {
    std::string n;
    for (const char* p = i.param.nome; *p; ++p) n += std::isalnum(static_cast<unsigned char>(*p)) ? *p : '_';
    return n;
});

// A truncated cone (x = 1 + 3t, y = 3t), given with spaces as a page link may have them: its
// report (from the builder), its vertices drawn where the closed forms put them and not where
// the viewer's own profile's are, and its mean curvature map: H = -1/(2 sqrt(2) x) is smallest
// (red) at the narrow end and largest (blue) at the wide one.
TEST(ViewerOptions, AGivenProfileIsTheOneReportedAndShown)
{
    const float cone[4][3] = {{1, 0, 0}, {2, 1, 0}, {3, 2, 0}, {4, 3, 0}};
    auto construida = std::make_unique<Superficie>();
    constroi_superficie(cone, *construida);
    auto fechada = std::make_unique<Superficie>();
    preenche_fechada(cone, *fechada);

    OpcoesSessao opcoes;
    opcoes.argumentos = {"--pontos", " 1, 0, 2,1, 3,2 ,4,3 "};
    std::unique_ptr<Sessao> v;
    ASSERT_NO_THROW(v = std::make_unique<Sessao>(programa(), opcoes));
    EXPECT_EQ(v->saida_ate_primeiro_quadro(), texto_relatorio(*construida));
    EXPECT_NE(v->saida_ate_primeiro_quadro(), relatorio_esperado());

    const Imagem cinza = v->teclas("", 'n');
    EXPECT_GE(fracao_desenhada(cinza, *fechada, Camera{}), 0.99);
    // Its top rim is at y = 2.9; the viewer's own profile would reach y = 3.987.
    int acima = 0;
    for (int y = 0; y < cinza.altura; ++y)
        for (int x = 0; x < cinza.largura; ++x) acima += (256 - y - 0.5) / 51.2 > 3.0 && aceso(cinza.pixel(x, y));
    EXPECT_EQ(acima, 0) << "lit pixels above the cone's top rim";
    espera_vetores(cinza, *fechada, 1, 1);

    const Imagem m = v->teclas("", 'm');
    EXPECT_GE(fracao_desenhada(m, *fechada, Camera{}), 0.99);
    // The middle of the parallel from ring 4 to ring 5, which no other line crosses.
    auto meio_do_paralelo = [&](int k, double& col, double& lin) {
        const float* a = fechada->pts_super[4][k];
        const float* b = fechada->pts_super[5][k];
        const float meio[3] = {(a[0] + b[0]) / 2, (a[1] + b[1]) / 2, (a[2] + b[2]) / 2};
        Camera{}.pixel(meio, col, lin);
    };
    double col, lin;
    meio_do_paralelo(0, col, lin);
    EXPECT_TRUE(perto(m, col, lin, 1, cor({255, 0, 0}, 6))) << "the narrow end is not red";
    meio_do_paralelo(aSteps - 1, col, lin);
    EXPECT_TRUE(perto(m, col, lin, 1, cor({0, 0, 255}, 6))) << "the wide end is not blue";
}

// A closed chain in the viewer: its report is its store's, and each meridian closes, joining
// sample 29 back to sample 0 across the outer equator.
TEST(ViewerOptions, ATorusIsReportedAndItsMeridiansDrawnClosed)
{
    auto toro = std::make_unique<Superficie>();
    ASSERT_FALSE(constroi_se_aceito(std::get<Perfil>(le_perfil("toro:3,1")), *toro).has_value());
    OpcoesSessao opcoes;
    opcoes.argumentos = {"--perfil", "toro:3,1"};
    std::unique_ptr<Sessao> v;
    ASSERT_NO_THROW(v = std::make_unique<Sessao>(programa(), opcoes));
    EXPECT_EQ(v->saida_ate_primeiro_quadro(), texto_relatorio(*toro));

    const Imagem cinza = v->teclas("", 'n');
    // Ring 0 is seen whole, in the plane of the picture; the middle of its closing segment lies
    // on no other line (ring 1's is 3 pixels away, the nearest parallels 5).
    const float* a = toro->pts_super[0][aSteps - 1];
    const float* b = toro->pts_super[0][0];
    const float meio[3] = {(a[0] + b[0]) / 2, (a[1] + b[1]) / 2, (a[2] + b[2]) / 2};
    double col, lin;
    Camera{}.pixel(meio, col, lin);
    EXPECT_TRUE(perto(cinza, col, lin, 0, aceso)) << "the closing segment of ring 0 is not drawn";
    EXPECT_GE(fracao_desenhada(cinza, *toro, Camera{}), 0.99);
}

}  // namespace

namespace {

// A formula in the viewer: the catenoid x = 2 cosh(u / 2), y = u for u in [-3, 3]. Its store
// stands where the closed form puts it, the report is that store's and the wireframe is drawn
// over it, in grey and in the mean curvature's map.
TEST(ViewerOptions, AFormulaIsReportedAndShown)
{
    auto catenoide = std::make_unique<Superficie>();
    ASSERT_FALSE(constroi_se_aceito(std::get<Perfil>(le_perfil("catenoide:2,3")), *catenoide).has_value());
    for (int j = 0; j < ANEIS; ++j)
        for (int k = 0; k < aSteps; ++k) {
            const float* p = catenoide->pts_super[j][k];
            EXPECT_NEAR(std::hypot(p[0], p[2]), 2 * std::cosh(p[1] / 2), 2e-6 * std::cosh(1.5));
            EXPECT_NEAR(catenoide->curvaturas[j][k][1], 0, 1e-6) << "H";
        }
    for (int k = 0; k < aSteps; ++k) EXPECT_NEAR(catenoide->pts_super[0][k][1], -3 + 6.0 * k / aSteps, 1e-6);  // t = k / 30
    OpcoesSessao opcoes;
    opcoes.argumentos = {"--perfil", "catenoide:2,3"};
    std::unique_ptr<Sessao> v;
    ASSERT_NO_THROW(v = std::make_unique<Sessao>(programa(), opcoes));
    EXPECT_EQ(v->saida_ate_primeiro_quadro(), texto_relatorio(*catenoide));
    const Imagem cinza = v->teclas("", 'n');
    EXPECT_GE(fracao_desenhada(cinza, *catenoide, Camera{}), 0.99);
    const Imagem k = v->teclas("", 'm');
    EXPECT_GE(fracao_desenhada(k, *catenoide, Camera{}), 0.99);
}

}  // namespace
