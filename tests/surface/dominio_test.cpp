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
    const char* no_texto = nullptr;  // a part of the refusal's sentence, where it matters
};

// x = 10 + 64 (t - 33/64)^3, y = 48 (t - 33/64)^2 as control points, all exact in float: both
// derivatives vanish at t = 33/64, between the samples of any grid of 2000 steps.
constexpr float CUSPIDE[4][3] = {{5023.0f / 4096, 3267.0f / 256, 0},
                                 {74719.0f / 4096, 3267.0f / 256 - 16.5f, 0},
                                 {9247.0f / 4096, 3267.0f / 256 - 17, 0},
                                 {70751.0f / 4096, 3267.0f / 256 - 1.5f, 0}};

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
    {"closed, a smooth pole at each end", {{0, 0, 0}, {3, 0, 0}, {3, 2, 0}, {0, 2, 0}}, std::nullopt},
    {"ends on the axis level but starts off it", {{1, 0, 0}, {2, 1, 0}, {2, 3, 0}, {0, 3, 0}}, std::nullopt},
    {"touches the axis at t = 1/2", {{3, 0, 0}, {-1, 1, 0}, {-1, 2, 0}, {3, 3, 0}}, M::toca_eixo},  // x = 3 (2t - 1)^2
    {"a cone point at the pole", {{0, 0, 0}, {1, 1, 0}, {2, 2, 0}, {3, 3, 0}}, M::ponta_de_cone},
    {"leaves the pole along the axis", {{0, 0, 0}, {0, 1, 0}, {2, 2, 0}, {3, 3, 0}}, M::ponta_de_cone},
    {"repeated first point", {{1, 0, 0}, {1, 0, 0}, {2, 2, 0}, {3, 3, 0}}, M::derivada_nula},
    {"repeated last point", {{1, 0, 0}, {2, 1, 0}, {3, 3, 0}, {3, 3, 0}}, M::derivada_nula},
    {"all four points the same", {{1, 1, 0}, {1, 1, 0}, {1, 1, 0}, {1, 1, 0}}, M::derivada_nula},
    {"a coordinate of exactly 1e6", {{1e6f, 0, 0}, {1e6f, 1, 0}, {1e6f, 2, 0}, {1e6f, 3, 0}}, std::nullopt},
    {"a coordinate of exactly -1e6", {{1, -1e6f, 0}, {2, 1, 0}, {3, 2, 0}, {4, 3, 0}}, std::nullopt},
    {"dips below the axis between its turning points", {{1, 0, 0}, {-2, 1, 0}, {2, 2, 0}, {0.5f, 3, 0}}, M::raio_negativo},
    // The same curve run backwards: its lowest radius is then at the other root of x'.
    {"dips below the axis, run backwards", {{0.5f, 3, 0}, {2, 2, 0}, {-2, 1, 0}, {1, 0, 0}}, M::raio_negativo},
    {"an exact cusp at t = 33/64",
     {{CUSPIDE[0][0], CUSPIDE[0][1], 0}, {CUSPIDE[1][0], CUSPIDE[1][1], 0}, {CUSPIDE[2][0], CUSPIDE[2][1], 0}, {CUSPIDE[3][0], CUSPIDE[3][1], 0}},
     M::derivada_nula, "t = 0.5156"},
    {"a profile 1e-20 across", {{0, 0, 0}, {6e-20f, 0, 0}, {-1e-20f, 4e-20f, 0}, {3e-20f, 4e-20f, 0}}, M::valor_infinito},
    {"repeated first point, a vertical start", {{1, 0, 0}, {1, 0, 0}, {1, 2, 0}, {1, 3, 0}}, M::derivada_nula, "at t = 0:"},
    {"repeated last point, said at t = 1", {{1, 0, 0}, {2, 1, 0}, {3, 3, 0}, {3, 3, 0}}, M::derivada_nula, "at t = 1:"},
};

void PrintTo(const CasoDominio& c, std::ostream* os) { *os << c.nome; }

class Dominio : public testing::TestWithParam<CasoDominio> {};

TEST_P(Dominio, AcceptsOrRefusesWithTheReason)
{
    const auto& c = GetParam();
    auto s = std::make_unique<Superficie>();
    s->MaiorGauss = 12345.0f;  // a mark: a refused profile leaves the store as it was
    const auto recusa = constroi_se_aceito(c.P, *s);
    // The check alone, with no store, says the same.
    const auto sem_store = recusa_superficie(perfil_de(c.P));
    ASSERT_EQ(sem_store.has_value(), recusa.has_value());
    if (recusa) {
        EXPECT_EQ(sem_store->motivo, recusa->motivo);
        EXPECT_EQ(sem_store->texto, recusa->texto);
    }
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
    if (c.no_texto) {
        EXPECT_NE(recusa->texto.find(c.no_texto), std::string::npos) << recusa->texto;
    }
    EXPECT_EQ(s->MaiorGauss, 12345.0f);
}

INSTANTIATE_TEST_SUITE_P(Surface, Dominio, testing::ValuesIn(casos), [](const testing::TestParamInfo<CasoDominio>& caso) {
    std::string n;
    for (const char* p = caso.param.nome; *p; ++p) n += std::isalnum(static_cast<unsigned char>(*p)) ? *p : '_';
    return n;
});

}  // namespace
