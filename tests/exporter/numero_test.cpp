// The exports' number formatting against the standard library's, character for character.
#include <gtest/gtest.h>

#include <bit>
#include <charconv>
#include <cmath>
#include <cstdint>
#include <limits>
#include <string>

#include "exporter/numero.h"

namespace {

std::string biblioteca(float x)
{
    char b[64];
    return std::string(b, std::to_chars(b, b + sizeof b, x, std::chars_format::general, 9).ptr);
}

std::string nosso(float x)
{
    char b[MAIOR_NUMERO];
    return std::string(b, escreve_float(b, x));
}

class Numeros : public testing::TestWithParam<float> {};

TEST_P(Numeros, AsToChars) { EXPECT_EQ(nosso(GetParam()), biblioteca(GetParam())); }

// Ends of every range, the switch between fixed and scientific notation, exact ties at the
// ninth digit (1 + m / 512 has ten significant digits ending in 5), carries into a new
// power of ten, and what goes through the library.
INSTANTIATE_TEST_SUITE_P(Exporter, Numeros,
                         testing::Values(0.0f, -0.0f, 1.0f, -1.0f, 0.1f, 0.5f, 1e-4f, 9.99999e-5f, 1e-5f, 123456789.0f, 1e9f,
                                         999999999.0f, 999999936.0f, 1.001953125f, 1.005859375f, 1.0f + 3.0f / 512, 8388607.5f,
                                         16777216.0f, 0.30000001f, 3.14159274f, 1e-14f, 1e-15f, 1e30f, 1e31f,
                                         std::numeric_limits<float>::max(), std::numeric_limits<float>::min(),
                                         std::numeric_limits<float>::denorm_min(), std::numeric_limits<float>::infinity(),
                                         -std::numeric_limits<float>::infinity(), std::numeric_limits<float>::quiet_NaN()));

// A sweep through every bit pattern with a stride prime to everything, both signs.
TEST(Numeros, ASweepOfTheWholeRange)
{
    int diferentes = 0;
    for (std::uint64_t u = 0; u < (std::uint64_t(1) << 32); u += 4099) {
        const float x = std::bit_cast<float>(static_cast<std::uint32_t>(u));
        if (nosso(x) != biblioteca(x) && ++diferentes < 10) ADD_FAILURE() << std::hex << u << ": " << nosso(x) << " != " << biblioteca(x);
    }
    EXPECT_EQ(diferentes, 0);
}

TEST(Numeros, NegativeZeroOnlyWhereAsked)
{
    char b[MAIOR_NUMERO];
    EXPECT_EQ(std::string(b, escreve_float(b, -0.0f)), "-0");
    EXPECT_EQ(std::string(b, escreve_float_sem_zero_negativo(b, -0.0f)), "0");
    EXPECT_EQ(std::string(b, escreve_float_sem_zero_negativo(b, -1.5e-7f)), "-1.50000005e-07");
    EXPECT_EQ(std::string(b, escreve_inteiro(b, -2147483648LL)), "-2147483648");
}

}  // namespace
