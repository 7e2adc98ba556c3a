// The shaded surface's maps and ranges: colours at known places of each map (its published
// stops), zero neutral in the diverging map, and the three kinds of range.
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "render/mapas_cor.h"

namespace {

struct CasoMapa {
    const char* nome;
    Mapa mapa;
    double valor;
    Intervalo intervalo;
    Cor esperada;  // 0..255 each
};
void PrintTo(const CasoMapa& c, std::ostream* os) { *os << c.nome; }

const CasoMapa casos_mapa[] = {
    {"RampaLow", Mapa::rampa, -2, {-2, 6}, {255, 0, 0}},
    {"RampaMiddle", Mapa::rampa, 2, {-2, 6}, {0, 255, 0}},
    {"RampaHighClipped", Mapa::rampa, 9, {-2, 6}, {0, 0, 255}},
    {"RampaConstant", Mapa::rampa, 3, {3, 3}, {0, 255, 0}},
    {"DivergenteZeroIsNeutral", Mapa::divergente, 0, {-1, 5}, {221, 221, 221}},
    {"DivergenteNegativeEndIsBlue", Mapa::divergente, -5, {-1, 5}, {59, 76, 192}},
    {"DivergentePositiveEndIsRed", Mapa::divergente, 5, {-1, 5}, {180, 4, 38}},
    {"DivergenteAllPositive", Mapa::divergente, 2, {1, 2}, {180, 4, 38}},
    // halfway from zero to the positive end: halfway from the grey to the red
    {"DivergenteHalfway", Mapa::divergente, 2.5, {-1, 5}, {(221 + 180) / 2.0f, (221 + 4) / 2.0f, (221 + 38) / 2.0f}},
    {"ViridisStart", Mapa::viridis, 0, {0, 8}, {68, 1, 84}},
    {"ViridisMiddle", Mapa::viridis, 4, {0, 8}, {33, 145, 140}},
    {"ViridisThreeQuarters", Mapa::viridis, 6, {0, 8}, {94, 201, 98}},
    {"ViridisEnd", Mapa::viridis, 8, {0, 8}, {253, 231, 37}},
    {"ViridisBelow", Mapa::viridis, -1, {0, 8}, {68, 1, 84}},
};

class MapasCor : public testing::TestWithParam<CasoMapa> {};

TEST_P(MapasCor, ColourAtAKnownPlace)
{
    const auto& c = GetParam();
    const Cor r = cor_no_mapa(c.mapa, posicao_no_mapa(c.mapa, c.valor, c.intervalo));
    EXPECT_NEAR(r.r * 255, c.esperada.r, 0.6);
    EXPECT_NEAR(r.g * 255, c.esperada.g, 0.6);
    EXPECT_NEAR(r.b * 255, c.esperada.b, 0.6);
}

INSTANTIATE_TEST_SUITE_P(Casos, MapasCor, testing::ValuesIn(casos_mapa),
                         [](const testing::TestParamInfo<CasoMapa>& i) { return std::string(i.param.nome); });

TEST(Intervalos, DataSymmetricAndWeightedPercentiles)
{
    std::vector<double> v;
    for (int i = 0; i < 100; ++i) v.push_back(i - 30);
    const std::vector<double> iguais(100, 1.0);
    const auto dados = intervalo_de(v, iguais, TipoIntervalo::dados);
    EXPECT_EQ(dados.menor, -30);
    EXPECT_EQ(dados.maior, 69);
    const auto simetrica = intervalo_de(v, iguais, TipoIntervalo::simetrica);
    EXPECT_EQ(simetrica.menor, -69);
    EXPECT_EQ(simetrica.maior, 69);
    // 2 % of 100 equal weights lie at or below the 2nd value, 98 % at or below the 98th
    const auto p = intervalo_de(v, iguais, TipoIntervalo::p2_98);
    EXPECT_EQ(p.menor, -29);
    EXPECT_EQ(p.maior, 67);
    // the weights count: all but 1 % of the weight on one value
    const std::vector<double> dois{0, 10}, pesos{0.99, 0.01};
    const auto w = intervalo_de(dois, pesos, TipoIntervalo::p2_98);
    EXPECT_EQ(w.menor, 0);
    EXPECT_EQ(w.maior, 0);
    EXPECT_EQ(intervalo_de({}, {}, TipoIntervalo::dados).maior, 0);
    // a spread of rounding is a constant; a small but real one is not
    const std::vector<double> quase{-0.25, -0.25000000000000006, -0.24999999999999997};
    for (const auto t : {TipoIntervalo::dados, TipoIntervalo::simetrica, TipoIntervalo::p2_98}) {
        const auto c = intervalo_de(quase, {}, t);
        EXPECT_EQ(c.menor, c.maior);
        EXPECT_NEAR(c.menor, -0.25, 1e-16);
    }
    const std::vector<double> pequena{1e-9, 2e-9};
    EXPECT_LT(intervalo_de(pequena, {}, TipoIntervalo::dados).menor, intervalo_de(pequena, {}, TipoIntervalo::dados).maior);
}

}  // namespace
