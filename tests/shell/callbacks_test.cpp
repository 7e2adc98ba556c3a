// The GLUT callbacks and the key table, against the recording stand-in.
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <memory>
#include <numbers>
#include <string>

#include "comum/saida_padrao.h"
#include "gravador/gl_gravador.h"
#include "shell/callbacks.h"
#include "shell/teclado.h"
#include "shell/projecao.h"
#include "surface/relatorio.h"
#include "surface/superficie.h"

namespace {

struct CasoJanela {
    int w, h;
    double esquerda, direita, baixo, cima;
};

TEST(AlteraTamanho, SetsViewportOrthographicVolumeAndEyeTranslation)
{
    const CasoJanela casos[] = {
        {512, 512, -5, 5, -5, 5},
        {1024, 512, -10, 10, -5, 5},  // the shorter side spans -5..5
        {512, 1024, -5, 5, -10, 10},
        {300, 200, -7.5, 7.5, -5, 5},
        {0, 0, -5, 5, -5, 5},         // zero sizes count as one pixel: finite volume
        {0, 512, -5, 5, -2560, 2560},
        {512, 0, -2560, 2560, -5, 5},
    };
    for (const auto& c : casos) {
        SCOPED_TRACE(std::to_string(c.w) + " x " + std::to_string(c.h));
        limpa_gravacao();
        altera_tamanho(c.w, c.h);
        const auto& g = gravacao();
        ASSERT_EQ(g.size(), 7u);
        EXPECT_EQ(g[0].tipo, Chamada::Viewport);
        EXPECT_EQ(g[0].v[2], c.w);
        EXPECT_EQ(g[0].v[3], c.h);
        EXPECT_EQ(g[1].tipo, Chamada::MatrixMode);
        EXPECT_EQ(g[1].modo, static_cast<GLenum>(GL_PROJECTION));
        EXPECT_EQ(g[2].tipo, Chamada::LoadIdentity);
        ASSERT_EQ(g[3].tipo, Chamada::Ortho);
        const double esperado[6] = {c.esquerda, c.direita, c.baixo, c.cima, -10, 10};
        for (int i = 0; i < 6; ++i) EXPECT_DOUBLE_EQ(g[3].v[i], esperado[i]) << "argument " << i;
        EXPECT_EQ(g[4].tipo, Chamada::MatrixMode);
        EXPECT_EQ(g[4].modo, static_cast<GLenum>(GL_MODELVIEW));
        EXPECT_EQ(g[5].tipo, Chamada::LoadIdentity);
        EXPECT_EQ(g[6].tipo, Chamada::Translate);
        EXPECT_EQ(g[6].v[2], -1.0);
    }
}

// The depth range holds every vertex of the solid at every view rotation, so nothing is
// cut off when it turns: eye z = (Rx(xRot) Ry(yRot) p).z - 1 must lie in [-far, -near].
TEST(AlteraTamanho, DepthRangeHoldsTheSolidAtEveryRotation)
{
    auto s = std::make_unique<Superficie>();
    constroi_superficie(ctrlpoints, *s);
    const Ortho o = limites_ortho(512, 512);
    double menor = 0, maior = 0;
    for (int ax = -180; ax < 180; ax += 3) {
        for (int ay = -180; ay < 180; ay += 3) {
            const double a = ax * std::numbers::pi / 180, b = ay * std::numbers::pi / 180;
            for (const auto& anel : s->pts_super) {
                for (const auto& p : anel) {
                    const double z1 = -std::sin(b) * p[0] + std::cos(b) * p[2];  // about Y
                    const double z = std::sin(a) * p[1] + std::cos(a) * z1 - 1.0; // about X, then -1
                    menor = std::min(menor, z);
                    maior = std::max(maior, z);
                }
            }
        }
    }
    EXPECT_LT(menor, -5.0);  // a depth range of -tam..tam would cut this off
    EXPECT_GE(menor, -o.longe);
    EXPECT_LE(maior, -o.perto);
}

class Callbacks : public testing::Test {
protected:
    void SetUp() override
    {
        vista = Vista{};
        pede_redesenho = grava_redesenho;
        limpa_gravacao();
    }
};

TEST_F(Callbacks, DisplayClearsTurnsAboutTheAxisFirstAndFlushes)
{
    vista.xRot = 30;
    vista.yRot = -45;
    vista.tipo_obj = 'x';  // draws nothing, leaving only the frame's own calls
    display();
    const auto& g = gravacao();
    ASSERT_EQ(g.size(), 6u);
    EXPECT_EQ(g[0].tipo, Chamada::Clear);
    EXPECT_EQ(g[0].modo, static_cast<GLenum>(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT));
    EXPECT_EQ(g[1].tipo, Chamada::PushMatrix);
    // GL applies the last rotation first: the vertex turns by yRot about Y, then by xRot about X.
    ASSERT_EQ(g[2].tipo, Chamada::Rotate);
    EXPECT_EQ((std::array{g[2].v[0], g[2].v[1], g[2].v[2], g[2].v[3]}), (std::array{30.0, 1.0, 0.0, 0.0}));
    ASSERT_EQ(g[3].tipo, Chamada::Rotate);
    EXPECT_EQ((std::array{g[3].v[0], g[3].v[1], g[3].v[2], g[3].v[3]}), (std::array{-45.0, 0.0, 1.0, 0.0}));
    EXPECT_EQ(g[4].tipo, Chamada::PopMatrix);
    EXPECT_EQ(g[5].tipo, Chamada::Flush);
}

TEST_F(Callbacks, DisplayDrawsTheCurrentModeBetweenTheRotationAndThePop)
{
    const std::string relatorio = saida_de([] { init(); });
    EXPECT_EQ(relatorio, texto_relatorio(superficie));
    ASSERT_FALSE(gravacao().empty());
    EXPECT_EQ(gravacao()[0].tipo, Chamada::ClearColor);
    EXPECT_EQ((std::array{gravacao()[0].v[0], gravacao()[0].v[1], gravacao()[0].v[2], gravacao()[0].v[3]}),
              (std::array{0.0, 0.0, 0.0, 0.0}));

    for (char modo : {'n', 'g', 'm'}) {
        vista.tipo_obj = modo;
        limpa_gravacao();
        display();
        EXPECT_EQ(primitivas().size(), modo == 'n' ? 2127u : 2124u) << modo;
        EXPECT_EQ(gravacao()[3].tipo, Chamada::Rotate);
        EXPECT_EQ(gravacao()[4].tipo, Chamada::ShadeModel);
        EXPECT_EQ(gravacao()[5].tipo, Chamada::Begin);
        EXPECT_EQ(gravacao()[gravacao().size() - 2].tipo, Chamada::PopMatrix);
    }
}

struct CasoTeclas {
    std::string teclas;
    Vista esperada;
};

std::string vezes(int n, char c) { return std::string(static_cast<std::size_t>(n), c); }

TEST_F(Callbacks, KeysFollowTheKeyTableAndEachAsksForOneRedisplay)
{
    const CasoTeclas casos[] = {
        {"", {0, 0, 'n', 1, 1}},
        {"s", {0, 0, 'n', 1, 28}},            // wraps below 1 to 28
        {"e", {0, 0, 'n', 35, 1}},            // wraps below 1 to 35
        {"w", {0, 0, 'n', 1, 2}},
        {"q", {0, 0, 'n', 2, 1}},
        {vezes(28, 'w'), {0, 0, 'n', 1, 1}},  // 28 is the last sample selected
        {vezes(27, 'w'), {0, 0, 'n', 1, 28}},
        {vezes(35, 'q'), {0, 0, 'n', 1, 1}},  // 35 is the last ring
        {vezes(34, 'q'), {0, 0, 'n', 35, 1}},
        {"ssw", {0, 0, 'n', 1, 28}},
        {"x", {1, 0, 'n', 1, 1}},
        {"X", {-1, 0, 'n', 1, 1}},
        {"y", {0, 1, 'n', 1, 1}},
        {"Y", {0, -1, 'n', 1, 1}},
        {vezes(360, 'x'), {360, 0, 'n', 1, 1}},  // no wrapping of angles
        {vezes(60, 'X') + "yyy", {-60, 3, 'n', 1, 1}},
        {"g", {0, 0, 'g', 1, 1}},
        {"m", {0, 0, 'm', 1, 1}},
        {"gmn", {0, 0, 'n', 1, 1}},
        {"gWSQEMNGXz", {-1, 0, 'g', 1, 1}},  // upper case is another key: only X acts
    };
    for (const auto& c : casos) {
        SCOPED_TRACE("keys \"" + c.teclas + "\"");
        vista = Vista{};
        limpa_gravacao();
        for (char t : c.teclas) KeyboardFunc(static_cast<unsigned char>(t), 10, 20);
        EXPECT_EQ(vista.xRot, c.esperada.xRot);
        EXPECT_EQ(vista.yRot, c.esperada.yRot);
        EXPECT_EQ(vista.tipo_obj, c.esperada.tipo_obj);
        EXPECT_EQ(vista.posu, c.esperada.posu);
        EXPECT_EQ(vista.posv, c.esperada.posv);
        EXPECT_EQ(gravacao().size(), c.teclas.size());
        for (const auto& g : gravacao()) EXPECT_EQ(g.tipo, Chamada::PostRedisplay);
    }
}

// Selecting a vertex directly lands where the keys do from 1,1 (j - 1 q, k - 1 w), at every
// corner and edge of the range; outside it nothing changes.
TEST(SelecionaVertice, LandsWhereTheKeysDoAndRefusesOutsideTheRange)
{
    const struct {
        int j, k;
        bool aceito;
    } casos[] = {{1, 1, true},   {35, 28, true},  {1, 28, true},   {35, 1, true},   {17, 9, true},   {0, 1, false},
                 {1, 0, false},  {36, 1, false},  {1, 29, false},  {-1, -1, false}, {36, 29, false}};
    for (const auto& c : casos) {
        SCOPED_TRACE(std::to_string(c.j) + "," + std::to_string(c.k));
        Vista direta;
        direta.posu = 3;
        direta.posv = 4;
        const Vista antes = direta;
        ASSERT_EQ(seleciona_vertice(direta, c.j, c.k), c.aceito);
        if (!c.aceito) {
            EXPECT_EQ(direta.posu, antes.posu);
            EXPECT_EQ(direta.posv, antes.posv);
            continue;
        }
        Vista teclas;
        for (int i = 1; i < c.j; ++i) aplica_tecla(teclas, 'q');
        for (int i = 1; i < c.k; ++i) aplica_tecla(teclas, 'w');
        EXPECT_EQ(direta.posu, teclas.posu);
        EXPECT_EQ(direta.posv, teclas.posv);
    }
}

TEST_F(Callbacks, EveryOtherKeyCodeChangesNothingButStillRedraws)
{
    const std::string ativas = "xXyYwsqemng";
    for (int tecla = 0; tecla < 256; ++tecla) {
        if (ativas.find(static_cast<char>(tecla)) != std::string::npos) continue;
        vista = Vista{};
        vista.posu = 7;
        vista.posv = 9;
        limpa_gravacao();
        KeyboardFunc(static_cast<unsigned char>(tecla), 0, 0);
        EXPECT_EQ(vista.xRot, 0.0f) << tecla;
        EXPECT_EQ(vista.yRot, 0.0f) << tecla;
        EXPECT_EQ(vista.tipo_obj, 'n') << tecla;
        EXPECT_EQ(vista.posu, 7) << tecla;
        EXPECT_EQ(vista.posv, 9) << tecla;
        ASSERT_EQ(gravacao().size(), 1u) << tecla;
        EXPECT_EQ(gravacao()[0].tipo, Chamada::PostRedisplay);
    }
}

}  // namespace
