// Editing a chain: every edit keeps each joint G1 (the two sides' unit tangents, taken from the
// segments' own ends, within 1e-9 rad) and the builder takes the result; a moved point is where
// it was put unless a joint or a pole holds it, and then it is held where that says; a split
// keeps the curve, a merge keeps the outer tangents.
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <string>
#include <variant>

#include "surface/dominio.h"
#include "surface/edita_cadeia.h"
#include "surface/texto_perfil.h"

namespace {

Perfil de(const char* texto)
{
    const auto lido = le_perfil(texto);
    if (const auto* e = std::get_if<std::string>(&lido)) ADD_FAILURE() << *e;
    return std::get<Perfil>(lido);
}

// The largest angle between the two sides' tangents over every joint, radians.
double maior_quina(const Perfil& p)
{
    double pior = 0;
    const int S = p.segmentos();
    for (int j = p.fechado() ? 0 : 1; j < S; ++j) {
        const Amostra a = avalia_segmento(p, (j + S - 1) % S, 1.0), b = avalia_segmento(p, j, 0.0);
        pior = std::max(pior, std::abs(std::atan2(a.dx * b.dy - a.dy * b.dx, a.dx * b.dx + a.dy * b.dy)));
    }
    return pior;
}

const char* const S_LINHA = "2,0 2,1; 2,1 2,3,0.70710678118654757 0,3";  // a line, then a quarter circle to a pole
const char* const DUAS_LINHAS = "2,0 2,1; 2,1 2,2; 2,2 2,3 3,3";

struct CasoMove {
    const char* nome;
    const char* texto;
    int j, i;
    double x, y;        // where the point is put
    double ex, ey;      // where it ends up
};
void PrintTo(const CasoMove& c, std::ostream* os) { *os << c.nome; }

const CasoMove movimentos[] = {
    {"TorusInnerPointTurnsBothNeighbours", "toro:3,1", 0, 1, 4.3, 1.2, 4.3, 1.2},
    {"NorthPoleLegStaysLevelAndTheSouthHalfTurns", "esfera:1", 1, 1, 1.2, 1.4, 1.2, 1},
    {"TorusJointMovesItsLegs", "toro:3,1", 1, 0, 3.2, 1.3, 3.2, 1.3},
    {"TorusClosingJoint", "toro:3,1", 3, 2, 4.1, 0.2, 4.1, 0.2},
    {"PoleLegStaysLevel", "esfera:1", 0, 1, 1.5, -0.7, 1.5, -1},
    {"PoleStaysOnTheAxis", "esfera:1", 0, 0, 0.4, -1.2, 0, -1.2},
    {"HeldOnTheLinesExtension", S_LINHA, 1, 1, 2.5, 3, 2, 3},
    {"JointBesideALineTurnsTheCurve", S_LINHA, 1, 0, 2.5, 1, 2.5, 1},
    {"CubicsKeepTheirLegs", "1,0 2,0 3,1 3,2; 3,2 3,3 2,4 1,4", 0, 2, 3.5, 0.5, 3.5, 0.5},
    {"JointBetweenTwoLinesSlides", DUAS_LINHAS, 1, 0, 2.4, 1.5, 2, 1.5},
};

class MovePonto : public testing::TestWithParam<CasoMove> {};

TEST_P(MovePonto, KeepsEveryJointG1)
{
    const auto& c = GetParam();
    const Perfil antes = de(c.texto);
    ASSERT_FALSE(recusa_perfil(antes).has_value());
    const Perfil p = move_ponto(antes, c.j, c.i, c.x, c.y);
    EXPECT_EQ(p.segmentos(), antes.segmentos());
    EXPECT_EQ(p.fechado(), antes.fechado());
    EXPECT_LT(maior_quina(p), 1e-9);
    const auto recusa = recusa_perfil(p);
    EXPECT_FALSE(recusa.has_value()) << recusa->texto;
    const Segmento& g = p.segmento(c.j);
    EXPECT_NEAR(g.x[std::size_t(c.i)], c.ex, 1e-12);
    EXPECT_NEAR(g.y[std::size_t(c.i)], c.ey, 1e-12);
    // the text written is the chain: read back, the same segments
    const Perfil relido = de(p.texto().c_str());
    for (int j = 0; j < p.segmentos(); ++j)
        for (int i = 0; i <= p.segmento(j).grau; ++i) {
            EXPECT_EQ(relido.segmento(j).x[std::size_t(i)], p.segmento(j).x[std::size_t(i)]);
            EXPECT_EQ(relido.segmento(j).y[std::size_t(i)], p.segmento(j).y[std::size_t(i)]);
        }
}

INSTANTIATE_TEST_SUITE_P(Casos, MovePonto, testing::ValuesIn(movimentos),
                         [](const testing::TestParamInfo<CasoMove>& i) { return std::string(i.param.nome); });

TEST(EditaCadeia, APointOntoItsJointChangesNothing)
{
    const Perfil antes = de("toro:3,1");
    const Perfil p = move_ponto(antes, 0, 1, 3, 1);  // segment 0 ends at (3, 1)
    EXPECT_EQ(p.texto(), antes.texto());
}

TEST(EditaCadeia, AWeightKeepsTheJoints)
{
    const Perfil p = muda_peso(de("toro:3,1"), 2, 1, 2.5);
    EXPECT_EQ(p.segmento(2).w[1], 2.5);
    EXPECT_LT(maior_quina(p), 1e-9);
    EXPECT_FALSE(recusa_perfil(p).has_value());
}

TEST(EditaCadeia, SplittingKeepsTheCurve)
{
    for (const char* texto : {"toro:3,1", "esfera:2", S_LINHA, "0,0 6,0 -1,4 3,4"}) {
        const Perfil antes = de(texto);
        for (int j = 0; j < antes.segmentos(); ++j) {
            const Perfil p = divide_segmento(antes, j);
            ASSERT_EQ(p.segmentos(), antes.segmentos() + 1);
            EXPECT_LT(maior_quina(p), 1e-9) << texto << " " << j;
            EXPECT_FALSE(recusa_perfil(p).has_value()) << texto << " " << j;
            for (double u : {0.0, 0.1, 0.37, 0.5, 0.8, 1.0}) {
                const Amostra a = avalia_segmento(antes, j, u);
                const Amostra b = u <= 0.5 ? avalia_segmento(p, j, 2 * u) : avalia_segmento(p, j + 1, 2 * u - 1);
                EXPECT_NEAR(b.x, a.x, 1e-12 * antes.extensao()) << texto << " " << j << " " << u;
                EXPECT_NEAR(b.y, a.y, 1e-12 * antes.extensao()) << texto << " " << j << " " << u;
            }
        }
    }
}

TEST(EditaCadeia, MergingKeepsTheOuterTangents)
{
    for (const char* texto : {"toro:3,1", S_LINHA, DUAS_LINHAS}) {
        const Perfil antes = de(texto);
        for (int j = 0; j < antes.segmentos(); ++j) {
            const Perfil p = remove_segmento(antes, j);
            ASSERT_EQ(p.segmentos(), antes.segmentos() - 1) << texto;
            EXPECT_EQ(p.fechado(), antes.fechado());
            EXPECT_LT(maior_quina(p), 1e-9) << texto << " " << j;
        }
    }
    const Perfil um = de("1,0 2,1 3,2 4,3");
    EXPECT_EQ(remove_segmento(um, 0).segmentos(), 1);
}

}  // namespace
