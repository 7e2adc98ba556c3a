#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "render/rampa.h"

namespace {

struct CasoRampa {
    float valor, menor, intervalo;
    Cor esperada;
};

TEST(Rampa, MapsTheRangeFromRedThroughGreenToBlue)
{
    const float nan = std::numeric_limits<float>::quiet_NaN();
    const CasoRampa casos[] = {
        {-1.0f, -1.0f, 2.0f, {1, 0, 0}},      // low end
        {-0.5f, -1.0f, 2.0f, {0.5f, 0.5f, 0}},
        {0.0f, -1.0f, 2.0f, {0, 1, 0}},       // middle
        {0.5f, -1.0f, 2.0f, {0, 0.5f, 0.5f}},
        {1.0f, -1.0f, 2.0f, {0, 0, 1}},       // high end
        {-3.0f, -1.0f, 2.0f, {1, 0, 0}},      // below the range: the low end
        {7.0f, -1.0f, 2.0f, {0, 0, 1}},       // above: the high end
        {0.25f, 0.25f, 0.0f, {0, 1, 0}},      // zero range: the middle, not 0/0
        {0.30f, 0.25f, 0.0f, {0, 1, 0}},
        {nan, 0.0f, 1.0f, {0, 1, 0}},
    };
    for (const auto& c : casos) {
        const Cor cor = cor_rampa(c.valor, c.menor, c.intervalo);
        EXPECT_FLOAT_EQ(cor.r, c.esperada.r) << c.valor << " on " << c.menor << " + " << c.intervalo;
        EXPECT_FLOAT_EQ(cor.g, c.esperada.g) << c.valor << " on " << c.menor << " + " << c.intervalo;
        EXPECT_FLOAT_EQ(cor.b, c.esperada.b) << c.valor << " on " << c.menor << " + " << c.intervalo;
    }
}

// Along the range the colour moves monotonically: red only falls, blue only rises, and the
// three channels always add up to one.
TEST(Rampa, IsContinuousAndMonotonicAcrossTheRange)
{
    Cor anterior = cor_rampa(-2.0f, -2.0f, 3.0f);
    for (int i = 1; i <= 3000; ++i) {
        const Cor cor = cor_rampa(-2.0f + 3.0f * i / 3000.0f, -2.0f, 3.0f);
        EXPECT_LE(cor.r, anterior.r);
        EXPECT_GE(cor.b, anterior.b);
        EXPECT_NEAR(cor.r + cor.g + cor.b, 1.0f, 1e-6f);
        EXPECT_LE(std::fabs(cor.g - anterior.g), 2.0f / 3000.0f + 1e-5f);
        anterior = cor;
    }
}

}  // namespace
