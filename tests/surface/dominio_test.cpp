// Which profiles the builder takes: a table of accepted and refused control points.
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <limits>
#include <memory>
#include <string>

#include "surface/dominio.h"
#include "surface/superficie.h"

namespace {

using M = Recusa::Motivo;
constexpr float NAN_F = std::numeric_limits<float>::quiet_NaN();
constexpr float INF_F = std::numeric_limits<float>::infinity();

struct CasoDominio {
    const char* nome;
    float P[4][3];
    std::optional<M> esperado;  // nothing: accepted
};

const CasoDominio casos[] = {
    {"the viewer's profile", {{0, 0, 0}, {6, 0, 0}, {-1, 4, 0}, {3, 4, 0}}, std::nullopt},
    {"cylinder", {{2, 0, 0}, {2, 1, 0}, {2, 2, 0}, {2, 3, 0}}, std::nullopt},
    {"truncated cone", {{1, 0, 0}, {2, 1, 0}, {3, 2, 0}, {4, 3, 0}}, std::nullopt},
    {"paraboloid, a smooth pole", {{0, 0, 0}, {1, 0, 0}, {2, 1, 0}, {3, 3, 0}}, std::nullopt},
    {"profile going down", {{1, 3, 0}, {2, 2, 0}, {2, 1, 0}, {1, 0, 0}}, std::nullopt},
    {"a NaN", {{0, 0, 0}, {NAN_F, 0, 0}, {-1, 4, 0}, {3, 4, 0}}, M::nao_finito},
    {"an infinity", {{0, 0, 0}, {6, 0, 0}, {-1, INF_F, 0}, {3, 4, 0}}, M::nao_finito},
    {"beyond 1e6", {{0, 0, 0}, {6, 0, 0}, {-1, 4, 0}, {3, 2e6f, 0}}, M::nao_finito},
    {"starts at a negative radius", {{-1, 0, 0}, {2, 1, 0}, {3, 2, 0}, {4, 3, 0}}, M::raio_negativo},
    {"crosses the axis in the middle", {{1, 0, 0}, {-3, 1, 0}, {-3, 2, 0}, {1, 3, 0}}, M::raio_negativo},
    {"ends on the axis", {{1, 0, 0}, {2, 1, 0}, {1, 2, 0}, {0, 3, 0}}, M::toca_eixo},
    {"touches the axis at t = 1/2", {{3, 0, 0}, {-1, 1, 0}, {-1, 2, 0}, {3, 3, 0}}, M::toca_eixo},  // x = 3 (2t - 1)^2
    {"a cone point at the pole", {{0, 0, 0}, {1, 1, 0}, {2, 2, 0}, {3, 3, 0}}, M::ponta_de_cone},
    {"leaves the pole along the axis", {{0, 0, 0}, {0, 1, 0}, {2, 2, 0}, {3, 3, 0}}, M::ponta_de_cone},
    {"repeated first point", {{1, 0, 0}, {1, 0, 0}, {2, 2, 0}, {3, 3, 0}}, M::derivada_nula},
    {"repeated last point", {{1, 0, 0}, {2, 1, 0}, {3, 3, 0}, {3, 3, 0}}, M::derivada_nula},
    {"all four points the same", {{1, 1, 0}, {1, 1, 0}, {1, 1, 0}, {1, 1, 0}}, M::derivada_nula},
};

void PrintTo(const CasoDominio& c, std::ostream* os) { *os << c.nome; }

class Dominio : public testing::TestWithParam<CasoDominio> {};

TEST_P(Dominio, AcceptsOrRefusesWithTheReason)
{
    const auto& c = GetParam();
    auto s = std::make_unique<Superficie>();
    s->MaiorGauss = 12345.0f;  // a mark: a refused profile leaves the store as it was
    const auto recusa = constroi_se_aceito(c.P, *s);
    if (!c.esperado) {
        EXPECT_FALSE(recusa.has_value()) << recusa->texto;
        // Accepted means built, without a single non-finite value.
        auto construida = std::make_unique<Superficie>();
        constroi_superficie(c.P, *construida);
        EXPECT_EQ(std::memcmp(s.get(), construida.get(), sizeof(Superficie)), 0);
        for (int j = 0; j < ANEIS; ++j)
            for (int k = 0; k < aSteps; ++k)
                for (int q = 0; q < 2; ++q) ASSERT_TRUE(std::isfinite(s->curvaturas[j][k][q])) << "[" << j << "][" << k << "]";
        return;
    }
    ASSERT_TRUE(recusa.has_value());
    EXPECT_EQ(recusa->motivo, *c.esperado) << recusa->texto;
    EXPECT_FALSE(recusa->texto.empty());
    EXPECT_EQ(s->MaiorGauss, 12345.0f);
}

INSTANTIATE_TEST_SUITE_P(Surface, Dominio, testing::ValuesIn(casos), [](const testing::TestParamInfo<CasoDominio>& caso) {
    std::string n;
    for (const char* p = caso.param.nome; *p; ++p) n += std::isalnum(static_cast<unsigned char>(*p)) ? *p : '_';
    return n;
});

}  // namespace
