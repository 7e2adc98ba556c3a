// Which way the stored normal points and the sign of H that follows: tangente1 x tangente2 points
// away from the axis where the profile rises and towards it where it falls.
#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <optional>

#include "comum/referencia.h"
#include "surface/superficie.h"

namespace {

struct CasoNormal {
    const char* nome;
    float P[4][3];
    std::optional<float> H;  // the exact mean curvature everywhere, where it is constant
};
void PrintTo(const CasoNormal& c, std::ostream* os) { *os << c.nome; }

const CasoNormal casos[] = {
    {"a rising cylinder", {{2, 0, 0}, {2, 1, 0}, {2, 2, 0}, {2, 3, 0}}, -0.25f},
    {"a falling cylinder", {{2, 3, 0}, {2, 2, 0}, {2, 1, 0}, {2, 0, 0}}, 0.25f},
    {"a profile that rises, then falls", {{1, 0, 0}, {2, 4, 0}, {3, 4, 0}, {4, 0, 0}}, std::nullopt},
};

class NormalDirection : public testing::TestWithParam<CasoNormal> {};

TEST_P(NormalDirection, AwayFromTheAxisWhereTheProfileRisesTowardsItWhereItFalls)
{
    const auto& c = GetParam();
    auto s = std::make_unique<Superficie>();
    constroi_superficie(c.P, *s);
    int subindo = 0, descendo = 0;
    for (int j = 0; j < ANEIS; ++j)
        for (int k = 0; k < aSteps; ++k) {
            SCOPED_TRACE("[" + std::to_string(j) + "][" + std::to_string(k) + "]");
            const float* p = s->pts_super[j][k];
            const float* n = s->normais[j][k];
            const float* a = s->tangente1[j][k];
            const float* b = s->tangente2[j][k];
            // tangente1 x tangente2, as stored.
            EXPECT_NEAR(n[0], a[1] * b[2] - a[2] * b[1], 1e-6);
            EXPECT_NEAR(n[1], a[2] * b[0] - a[0] * b[2], 1e-6);
            EXPECT_NEAR(n[2], a[0] * b[1] - a[1] * b[0], 1e-6);
            // The component away from the axis has the sign of y'(t), from the control points.
            const long double dy = referencia(c.P, static_cast<long double>(k) / aSteps).dy;
            const double raio = std::hypot(p[0], p[2]);
            const double para_fora = (n[0] * p[0] + n[2] * p[2]) / raio;
            if (std::fabs(dy) < 1e-3L) continue;
            if (dy > 0) {
                EXPECT_GT(para_fora, 0.1) << "rising, the normal should point away from the axis";
                ++subindo;
            } else {
                EXPECT_LT(para_fora, -0.1) << "falling, the normal should point towards the axis";
                ++descendo;
            }
            if (c.H) {
                EXPECT_NEAR(s->curvaturas[j][k][1], *c.H, 1e-6);
                EXPECT_NEAR(s->curvaturas[j][k][0], 0.0f, 1e-6);
            }
        }
    EXPECT_GT(subindo + descendo, ANEIS * (aSteps - 2));
}

INSTANTIATE_TEST_SUITE_P(Surface, NormalDirection, testing::ValuesIn(casos), [](const testing::TestParamInfo<CasoNormal>& i) {
    std::string n;
    for (const char* p = i.param.nome; *p; ++p) n += std::isalnum(static_cast<unsigned char>(*p)) ? *p : '_';
    return n;
});

}  // namespace
