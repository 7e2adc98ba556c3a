// The real viewer in a private X server with Mesa's software renderer: what a person at
// the screen sees. Positions come from the model and the projection (the shorter side of
// the window spans -5..5 model units), colours from the ramp; pixels are compared with a
// tolerance of a few levels and a pixel or two, never against stored images.
#include <gtest/gtest.h>

#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <optional>
#include <functional>
#include <memory>
#include <numbers>
#include <string>
#include <thread>

#include "comum/casos_mapa.h"
#include "comum/arquivo.h"
#include "comum/comando.h"
#include "comum/pasta_temporaria.h"
#include "harness/processo.h"
#include "harness/sessao.h"
#include "programa/cena.h"

namespace {

class ProgramaReal : public testing::Test {
protected:
    void SetUp() override { ASSERT_NO_THROW(v = std::make_unique<Sessao>(programa())); }

    const Superficie* s = &superficie_verdadeira();  // what the picture should show, from the closed forms
    std::unique_ptr<Sessao> v;
};

TEST_F(ProgramaReal, OpensTitled512SquareWithTheWholeReportBeforeTheFirstFrame)
{
    EXPECT_EQ(v->tela().titulo(v->janela()), "Solido de Revolucao");
    int w = 0, h = 0;
    v->tela().tamanho(v->janela(), w, h);
    EXPECT_EQ(w, 512);
    EXPECT_EQ(h, 512);
    EXPECT_EQ(v->saida_ate_primeiro_quadro(), relatorio_esperado());  // all 90 lines, nothing else

    v->teclas("xXgmn", 'n');
    v->tela().fecha(v->janela());
    ASSERT_TRUE(v->processo().espera_fim(std::chrono::seconds(10)));
    EXPECT_EQ(v->processo().le_saida(), "");  // nothing after the report, ever
}

TEST_F(ProgramaReal, GreyWireframeStandsWhereTheProjectionPutsItOnBlack)
{
    const Imagem img = v->teclas("", 'n');
    const Camera camera;
    double col, lin;
    int cinzas = 0, total = 0;
    for (const auto& anel : s->pts_super) {
        for (const auto& p : anel) {
            camera.pixel(p, col, lin);
            ++total;
            if (perto(img, col, lin, 1, cor(CINZA, 3))) ++cinzas;
        }
    }
    EXPECT_GE(cinzas, total - 12) << "vertices not drawn grey";  // a few lie under the frame vectors

    // The bottom pole at the centre of the window; the top rim, y = 3.987 units at 51.2
    // pixels a unit, crosses the axis 204 pixels above it, and nothing is drawn above that.
    EXPECT_TRUE(perto(img, 256, 256, 1, cor(CINZA, 3)));
    EXPECT_TRUE(perto(img, 256, 256 - 204.13, 1, cor(CINZA, 3)));
    EXPECT_FALSE(perto(img, 256, 256 - 204.13 - 3, 1, aceso));

    // Black outside the solid: above the rim, beside the widest circle, below the frame.
    for (int y = 0; y < img.altura; ++y) {
        for (int x = 0; x < img.largura; ++x) {
            const double mx = (x + 0.5 - 256) / 51.2, my = (256 - y - 0.5) / 51.2;
            if (my > 4.05 || std::fabs(mx) > 2.7 || my < -0.6) {
                ASSERT_TRUE(img.pixel(x, y).preto()) << "lit pixel at " << x << ", " << y;
            }
        }
    }
}

TEST_F(ProgramaReal, FrameVectorsFollowTheSelectionKeysWithWrapAround)
{
    const struct {
        std::string teclas;
        int posu, posv;
    } passos[] = {
        {"", 1, 1},
        {"s", 1, 28},  // below the first selectable sample: the last
        {"w", 1, 1},
        {"e", 35, 1},  // below the first selectable ring: the last
        {"q", 1, 1},
        {"qqqqqqqq", 9, 1},
        {std::string(14, 'w'), 9, 15},
        {"eeeeeeeee", 35, 15},
    };
    for (const auto& passo : passos) {
        SCOPED_TRACE("after \"" + passo.teclas + "\"");
        espera_vetores(v->teclas(passo.teclas, 'n'), *s, passo.posu, passo.posv);
    }
}

class Mapas : public ProgramaReal, public testing::WithParamInterface<CasoMapa> {};

// A parallel joins two vertices of the same sample, so it is drawn in that sample's own
// colour along its whole length; its middle, between rings 4 and 5, is crossed by no other
// line. Samples whose parallel lies within 3 pixels of a neighbour's are left out. The
// smallest value's sample is pure red, the largest's pure blue.
TEST_P(Mapas, ParallelsTakeTheRampColourOfTheirOwnSample)
{
    const auto [modo, qual] = GetParam();
    const int c = static_cast<int>(qual);
    const Imagem img = v->teclas("", modo);
    const float menor = c == 0 ? s->MenorGauss : s->MenorMed, maior = c == 0 ? s->MaiorGauss : s->MaiorMed;
    const Camera camera;
    int verificadas = 0;
    bool viu_menor = false, viu_maior = false;
    for (int k = 1; k < aSteps; ++k) {
        const float y = s->pts_super[0][k][1];
        const double vizinho = std::min(y - s->pts_super[0][k - 1][1], k + 1 < aSteps ? s->pts_super[0][k + 1][1] - y : 1.0f);
        if (vizinho * 51.2 < 3.0) continue;
        const float* a = s->pts_super[4][k];
        const float* b = s->pts_super[5][k];
        const float meio[3] = {(a[0] + b[0]) / 2, (a[1] + b[1]) / 2, (a[2] + b[2]) / 2};
        double col, lin;
        camera.pixel(meio, col, lin);
        const float valor = s->curvaturas[4][k][c];
        const Rgb esperado = rgb_rampa((double(valor) - menor) / (double(maior) - menor));
        EXPECT_TRUE(perto(img, col, lin, 1, cor(esperado, 6)))
            << "sample " << k << ": expected " << esperado.r << "," << esperado.g << "," << esperado.b << " got "
            << img.pixel(int(col), int(lin)).r << "," << img.pixel(int(col), int(lin)).g << "," << img.pixel(int(col), int(lin)).b;
        ++verificadas;
        // Rings agree to rounding, so the extremes of the grid are this sample's to 1e-5.
        if (valor - menor < 1e-5f * (maior - menor)) {
            viu_menor = true;
            EXPECT_TRUE(perto(img, col, lin, 1, cor({255, 0, 0}, 6))) << "the smallest value, sample " << k << ", is not red";
        }
        if (maior - valor < 1e-5f * (maior - menor)) {
            viu_maior = true;
            EXPECT_TRUE(perto(img, col, lin, 1, cor({0, 0, 255}, 6))) << "the largest value, sample " << k << ", is not blue";
        }
    }
    EXPECT_GE(verificadas, 20);
    EXPECT_TRUE(viu_menor) << "the smallest value's sample (red) was not among those checked";
    EXPECT_TRUE(viu_maior) << "the largest value's sample (blue) was not among those checked";

    // No frame vectors in a map, and 'n' brings the grey back.
    const Imagem cinza = v->teclas("", 'n');
    const float* a = s->pts_super[4][15];
    double col, lin;
    camera.pixel(a, col, lin);
    EXPECT_TRUE(perto(cinza, col, lin, 1, cor(CINZA, 3)));
    EXPECT_FALSE(mostra_mapa(cinza));
}

INSTANTIATE_TEST_SUITE_P(E2e, Mapas, testing::ValuesIn(CASOS_MAPA), nome_do_mapa);

TEST_F(ProgramaReal, RotationKeysTurnTheImageAboutTheirAxes)
{
    const Imagem inicio = v->teclas("", 'n');
    EXPECT_GE(fracao_desenhada(inicio, *s, Camera{}), 0.99);
    const struct {
        std::string teclas;
        double xRot, yRot;  // after the keys, counted from the start
    } passos[] = {
        {std::string(20, 'x'), 20, 0},
        {std::string(40, 'X'), -20, 0},
        {std::string(20, 'x') + std::string(5, 'y'), 0, 5},
        {std::string(10, 'Y'), 0, -5},
        {std::string(30, 'x') + std::string(20, 'y'), 30, 15},
    };
    for (const auto& passo : passos) {
        SCOPED_TRACE("at xRot " + std::to_string(passo.xRot) + ", yRot " + std::to_string(passo.yRot));
        const Imagem img = v->teclas(passo.teclas, 'n');
        const Camera camera{passo.xRot, passo.yRot};
        EXPECT_GE(fracao_desenhada(img, *s, camera), 0.99);
        espera_vetores(img, *s, 1, 1, camera);  // the frame turns with the solid
        // Where the unturned view drew the middles of meridian segments that have moved,
        // there is mostly black now. (Vertices would not do: a turn about the axis slides
        // them along their parallels, which stay lit.)
        int movidos = 0, ainda_acesos = 0;
        for (const auto& anel : s->pts_super) {
            for (int k = 5; k + 1 < aSteps - 2; ++k) {
                const float m[3] = {(anel[k][0] + anel[k + 1][0]) / 2, (anel[k][1] + anel[k + 1][1]) / 2,
                                    (anel[k][2] + anel[k + 1][2]) / 2};
                double c0, l0, c1, l1;
                Camera{}.pixel(m, c0, l0);
                camera.pixel(m, c1, l1);
                if (std::hypot(c1 - c0, l1 - l0) < 4) continue;
                ++movidos;
                if (perto(img, c0, l0, 0, aceso)) ++ainda_acesos;
            }
        }
        EXPECT_GT(movidos, 100);
        EXPECT_LT(ainda_acesos, movidos / 2);
    }
}

int pixels_diferentes(const Imagem& a, const Imagem& b, int tolerancia)
{
    int n = 0;
    for (int y = 0; y < a.altura; ++y)
        for (int x = 0; x < a.largura; ++x)
            if (a.pixel(x, y).distancia(b.pixel(x, y)) > tolerancia) ++n;
    return n;
}

TEST_F(ProgramaReal, FullTurnGivesBackTheStartImage)
{
    for (char eixo : {'x', 'Y'}) {
        SCOPED_TRACE(std::string("360 presses of ") + eixo);
        const Imagem inicio = v->teclas("", 'g');
        // Not half way: a half turn about the axis maps the grid onto itself.
        const Imagem meio = v->teclas(std::string(175, eixo), 'g');
        ASSERT_GT(pixels_diferentes(inicio, meio, 8), 1000);
        const Imagem volta = v->teclas(std::string(185, eixo), 'g');
        EXPECT_LT(pixels_diferentes(inicio, volta, 8), 40);  // float sin/cos of 360 degrees
    }
}

// With the eye 1 unit back, turning the solid far about X puts its far side deeper than 5
// units; the depth range holds it all.
TEST_F(ProgramaReal, FarSideIsStillDrawnWhenTurnedFarAboutX)
{
    for (int voltas : {60, 80}) {
        SCOPED_TRACE("xRot -" + std::to_string(voltas));
        v = std::make_unique<Sessao>(programa());
        const Imagem img = v->teclas(std::string(static_cast<std::size_t>(voltas), 'X'), 'n');
        const Camera camera{-double(voltas), 0};
        int fundos = 0, desenhados = 0;
        for (const auto& anel : s->pts_super) {
            for (const auto& p : anel) {
                if (camera.profundidade_olho(p) > -5.0) continue;
                double col, lin;
                camera.pixel(p, col, lin);
                ++fundos;
                if (perto(img, col, lin, 1, aceso)) ++desenhados;
            }
        }
        EXPECT_GT(fundos, 30);
        EXPECT_GE(desenhados, fundos * 97 / 100);
    }
}

TEST_F(ProgramaReal, ResizedWindowKeepsTheShorterSideAtTenUnitsAndTheShape)
{
    const struct {
        int w, h;
    } tamanhos[] = {{1024, 512}, {512, 1024}, {512, 512}};
    for (const auto& t : tamanhos) {
        SCOPED_TRACE(std::to_string(t.w) + " x " + std::to_string(t.h));
        v->tela().redimensiona(v->janela(), t.w, t.h);
        const Camera camera{0, 0, t.w, t.h};
        Imagem img;
        ASSERT_NO_THROW(img = v->espera(
                            [&](const Imagem& i) { return i.largura == t.w && i.altura == t.h && fracao_desenhada(i, *s, camera) >= 0.99; },
                            "the frame at this size"));
        // The top rim's right end, 2.6358 units right of the axis and 3.987 up at 51.2 pixels
        // a unit, about the window's centre; nothing lit further right.
        const double col = t.w / 2.0 + 134.95, lin = t.h / 2.0 - 204.13;
        EXPECT_TRUE(perto(img, col, lin, 1, cor(CINZA, 3)));
        EXPECT_FALSE(perto(img, col + 4, lin, 1, aceso));
    }
}

TEST_F(ProgramaReal, UsesNoCpuWhileNothingHappensAndEndsWhenTheWindowCloses)
{
    v->teclas("gmn", 'n');
    const double antes = v->processo().cpu();
    std::this_thread::sleep_for(std::chrono::seconds(1));  // the span measured
    EXPECT_LE(v->processo().cpu() - antes, 0.011) << "CPU used while idle";
    ASSERT_TRUE(v->processo().vivo());

    v->tela().fecha(v->janela());
    const auto estado = v->processo().espera_fim(std::chrono::seconds(10));
    ASSERT_TRUE(estado.has_value()) << "still running after its window was closed";
    ASSERT_TRUE(WIFEXITED(*estado));
    EXPECT_EQ(WEXITSTATUS(*estado), 0);
}

// What a user does on a fresh clone: `make install PREFIX=...` configures a new build folder,
// builds both programs and the Python module and installs them; `make help` names them. The
// installed viewer is the same program, the installed export writes its CSV, and Debian's
// interpreter imports the installed module from PREFIX/lib/python3/dist-packages.
TEST(Install, MakeInstallFromAFreshConfigureInstallsBothProgramsThatRun)
{
    const PastaTemporaria pasta("instalacao");
    const std::string prefixo = pasta / "prefixo";
    // A make of its own, not a part of whatever make runs the tests.
    const std::vector<std::string> ambiente = {"MAKEFLAGS", "MFLAGS", "MAKELEVEL"};
    Processo ajuda({"make", "-C", REVOLUCAO_RAIZ, "help"}, ambiente, true);
    std::string texto_ajuda;
    while (!ajuda.espera_fim(std::chrono::milliseconds(5))) texto_ajuda += ajuda.le_saida();
    texto_ajuda += ajuda.le_saida();
    for (const std::string linha : {"make install", "revolucao_final", "revolucao_dados", "Python module", "lib/python3/dist-packages"})
        EXPECT_NE(texto_ajuda.find(linha), std::string::npos) << linha << " not in make help:\n" << texto_ajuda;

    Processo instala({"make", "-C", REVOLUCAO_RAIZ, "install", "PREFIX=" + prefixo, "BUILD=" + pasta / "build", "JOBS=4"},
                     ambiente, true, pasta / "erros.txt");
    std::string saida;
    std::optional<int> estado;
    const auto prazo = std::chrono::steady_clock::now() + std::chrono::seconds(280);
    while (!(estado = instala.espera_fim(std::chrono::milliseconds(50))) && std::chrono::steady_clock::now() < prazo)
        saida += instala.le_saida();
    ASSERT_TRUE(estado.has_value()) << "make install did not finish";
    saida += instala.le_saida();
    const std::string erros = le_arquivo(pasta / "erros.txt");
    ASSERT_TRUE(WIFEXITED(*estado) && WEXITSTATUS(*estado) == 0) << saida << erros;

    const std::string viewer = prefixo + "/bin/revolucao_final", dados = prefixo + "/bin/revolucao_dados";
    for (const std::string& p : {viewer, dados}) ASSERT_EQ(access(p.c_str(), X_OK), 0) << p << " is not there";
    std::unique_ptr<Sessao> v;
    ASSERT_NO_THROW(v = std::make_unique<Sessao>(viewer));
    EXPECT_EQ(v->saida_ate_primeiro_quadro(), relatorio_esperado());
    const Imagem img = v->teclas("", 'g');
    EXPECT_TRUE(mostra_mapa(img));
    v.reset();

    Processo exporta({dados, "--csv", "-"}, {}, true);
    std::string csv;
    while (!(estado = exporta.espera_fim(std::chrono::milliseconds(5)))) csv += exporta.le_saida();
    csv += exporta.le_saida();
    ASSERT_TRUE(WIFEXITED(*estado));
    EXPECT_EQ(WEXITSTATUS(*estado), 0);
    EXPECT_EQ(csv.rfind("j,k,t,x,y,z,", 0), 0u);
    EXPECT_EQ(std::count(csv.begin(), csv.end(), '\n'), 1 + ANEIS * aSteps);

    const Resultado modulo = roda_ate_o_fim(
        {REVOLUCAO_PYTHON3, "-c", "import revolucao; print(revolucao.__file__); print(revolucao.malha(revolucao.Perfil(), 36, 30).V.shape)"},
        pasta, {"PYTHONPATH=" + prefixo + "/lib/python3/dist-packages"});
    EXPECT_EQ(modulo.estado, 0) << modulo.erros;
    EXPECT_EQ(modulo.saida.rfind(prefixo + "/lib/python3/dist-packages/revolucao", 0), 0u) << modulo.saida;
    EXPECT_NE(modulo.saida.find("(1081, 3)"), std::string::npos) << modulo.saida;
}

}  // namespace
