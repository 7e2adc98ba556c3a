// The one reader of control points as text: a table of texts taken and refused.
#include <gtest/gtest.h>

#include <array>
#include <optional>
#include <string>

#include "surface/texto_pontos.h"

namespace {

struct CasoTexto {
    const char* nome;
    std::string texto;
    std::optional<std::array<float, 8>> esperado;  // nothing: refused
};
void PrintTo(const CasoTexto& c, std::ostream* os) { *os << c.nome; }

using A = std::array<float, 8>;
const CasoTexto casos[] = {
    {"plain", "0,0,6,0,-1,4,3,4", A{0, 0, 6, 0, -1, 4, 3, 4}},
    {"spaces around numbers", " 0, 0 ,6,\t0, -1,4 , 3, 4 ", A{0, 0, 6, 0, -1, 4, 3, 4}},
    {"exponents and decimals", "1e-3,2.5,-0.125,1E2,0,0,7,8", A{1e-3f, 2.5f, -0.125f, 100, 0, 0, 7, 8}},
    {"rounded to float", "0.1,0,0,0,0,0,0,0", A{0.1f, 0, 0, 0, 0, 0, 0, 0}},
    {"seven numbers", "0,0,6,0,-1,4,3", std::nullopt},
    {"nine numbers", "0,0,6,0,-1,4,3,4,5", std::nullopt},
    {"trailing comma", "0,0,6,0,-1,4,3,4,", std::nullopt},
    {"empty field", "0,,6,0,-1,4,3,4", std::nullopt},
    {"space inside a number", "0,0,6,0,-1,4,3,4 4", std::nullopt},
    {"not a number", "0,0,six,0,-1,4,3,4", std::nullopt},
    {"nan", "nan,0,6,0,-1,4,3,4", std::nullopt},
    {"inf", "0,0,6,0,-1,inf,3,4", std::nullopt},
    {"beyond a float", "0,0,6,0,-1,4,3,1e39", std::nullopt},
    {"beyond a double", "0,0,6,0,-1,4,3,1e400", std::nullopt},
    {"semicolons", "0;0;6;0;-1;4;3;4", std::nullopt},
    {"empty", "", std::nullopt},
    {"a leading plus", "+1,0,6,0,-1,4,3,4", std::nullopt},
};

class TextoPontos : public testing::TestWithParam<CasoTexto> {};

TEST_P(TextoPontos, TakesExactlyEightFiniteNumbers)
{
    const auto& c = GetParam();
    const auto lido = le_pontos(c.texto);
    ASSERT_EQ(lido.has_value(), c.esperado.has_value()) << c.texto;
    if (lido) {
        EXPECT_EQ(*lido, *c.esperado);
    }
}

INSTANTIATE_TEST_SUITE_P(Casos, TextoPontos, testing::ValuesIn(casos), [](const auto& caso) {
    std::string n = caso.param.nome;
    for (char& ch : n)
        if (!std::isalnum(static_cast<unsigned char>(ch))) ch = '_';
    return n;
});

TEST(TextoPontos, FillsThePointsInOrderWithZeroZ)
{
    float p[4][3];
    pontos_de(A{1, 2, 3, 4, 5, 6, 7, 8}, p);
    const float esperado[4][3] = {{1, 2, 0}, {3, 4, 0}, {5, 6, 0}, {7, 8, 0}};
    for (int i = 0; i < 4; ++i)
        for (int c = 0; c < 3; ++c) EXPECT_EQ(p[i][c], esperado[i][c]);
}

}  // namespace
