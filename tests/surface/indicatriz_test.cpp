// Dupin's indicatrix and the osculating circles at points of known kind: the type, the
// semi-axes and radii against the test's own closed-form curvatures, the circles' centres.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>

#include "comum/referencia.h"
#include "surface/indicatriz.h"
#include "surface/perfil.h"
#include "surface/raizes.h"
#include "surface/texto_perfil.h"

namespace {

struct CasoPonto {
    const char* nome;
    float pontos[4][3];
    double t;  // < 0: the first root of K, found by the model
    TipoIndicatriz tipo;
};
void PrintTo(const CasoPonto& c, std::ostream* os) { *os << c.nome; }

const CasoPonto casos[] = {
    {"ClosedCubicEllipse", {{0, -2, 0}, {2.6667f, -2, 0}, {2.6667f, 2, 0}, {0, 2, 0}}, 0.3, TipoIndicatriz::elipse},
    {"PoleIsAnEllipse", {{0, -2, 0}, {2.6667f, -2, 0}, {2.6667f, 2, 0}, {0, 2, 0}}, 0.0, TipoIndicatriz::elipse},
    {"WaistHyperbolas", {{2, 0, 0}, {0.5f, 1, 0}, {0.5f, 2, 0}, {2, 3, 0}}, 0.5, TipoIndicatriz::hiperboles},
    {"CylinderLines", {{2, 0, 0}, {2, 1, 0}, {2, 2, 0}, {2, 3, 0}}, 0.4, TipoIndicatriz::paralelas},
    {"ConeLines", {{1, 0, 0}, {2, 1, 0}, {3, 2, 0}, {4, 3, 0}}, 0.7, TipoIndicatriz::paralelas},
    {"ViewerParabolicLines", {{0, 0, 0}, {6, 0, 0}, {-1, 4, 0}, {3, 4, 0}}, -1, TipoIndicatriz::paralelas},
    {"DiscPlanar", {{0, 1, 0}, {1, 1, 0}, {2, 1, 0}, {3, 1, 0}}, 0.5, TipoIndicatriz::plano},
};

class Indicatrix : public testing::TestWithParam<CasoPonto> {};

TEST_P(Indicatrix, KindAxesRadiiAndCentres)
{
    const CasoPonto& c = GetParam();
    const Perfil p = perfil_de(c.pontos);
    const double t = c.t >= 0 ? c.t : parallelos_no_nivel(p, Quantidade::K, 0).t.at(0);
    const Ponto q = analisa_ponto(p, t, 0.7);
    const Indicatriz d = indicatriz_de(q, 4.0);
    EXPECT_EQ(d.tipo, c.tipo) << nome_de(d.tipo);
    // the test's own principal curvatures: the meridian's and the parallel's
    const Ref r = referencia(c.pontos, t);
    const double km = static_cast<double>(curvatura_meridiano(r));
    const double kp = r.x == 0 ? km : static_cast<double>(-r.dy / (r.x * std::sqrt(r.dx * r.dx + r.dy * r.dy)));
    const double k1 = std::max(km, kp), k2 = std::min(km, kp);
    const double inf = std::numeric_limits<double>::infinity();
    for (const auto& [k, semi, raio, centro] : {std::tuple{k1, d.semieixo1, d.raio1, d.centro1}, std::tuple{k2, d.semieixo2, d.raio2, d.centro2}}) {
        if (std::abs(k) < 1e-8) {
            EXPECT_EQ(semi, inf);
            EXPECT_EQ(raio, inf);
            for (int i = 0; i < 3; ++i) EXPECT_EQ(centro[i], q.position[i]);
            continue;
        }
        EXPECT_NEAR(semi, 1 / std::sqrt(std::abs(k)), 1e-9 * semi);
        EXPECT_NEAR(raio, 1 / std::abs(k), 1e-9 * raio);
        // the centre is one radius from the point, along the normal
        double dist = 0, ao_longo = 0;
        for (int i = 0; i < 3; ++i) {
            dist += (centro[i] - q.position[i]) * (centro[i] - q.position[i]);
            ao_longo += (centro[i] - q.position[i]) * q.normal[i];
        }
        EXPECT_NEAR(std::sqrt(dist), raio, 1e-9 * raio);
        EXPECT_NEAR(ao_longo, 1 / k, 1e-9 * raio);
    }
}

INSTANTIATE_TEST_SUITE_P(Points, Indicatrix, testing::ValuesIn(casos),
                         [](const testing::TestParamInfo<CasoPonto>& i) { return std::string(i.param.nome); });

// What counts as zero scales with the surface: the profile y = (x - 2)^3, x in [1, 3] (a
// planar point at t = 1/2, where both curvatures vanish), scaled from 1e-12 to 1e5, has the
// same kind of point at the same t at every scale; 1e-11 from the planar point its curvatures
// are 1e-10 of the profile's 1/L, zero to the floor.
TEST(IndicatrixScale, TheKindOfAPointDoesNotDependOnTheProfilesSize)
{
    for (const double t : {0.5, 0.5 + 1e-11, 0.5 + 1e-3, 0.2}) {
        SCOPED_TRACE(t);
        TipoIndicatriz em_1 = TipoIndicatriz::plano;
        for (const double s : {1.0, 1e-12, 1e-6, 1e5}) {
            char texto[200];
            std::snprintf(texto, sizeof texto, "%.17g,%.17g %.17g,%.17g %.17g,%.17g %.17g,%.17g", s, -s, 5 * s / 3, s, 7 * s / 3, -s, 3 * s, s);
            auto lido = le_perfil(texto);
            ASSERT_TRUE(std::holds_alternative<Perfil>(lido));
            const Perfil& p = std::get<Perfil>(lido);
            const TipoIndicatriz tipo = indicatriz_de(analisa_ponto(p, t, 0.3), p.extensao()).tipo;
            if (s == 1.0) em_1 = tipo;
            EXPECT_EQ(nome_de(tipo), std::string(nome_de(em_1))) << "scale " << s;
        }
        if (t == 0.5 + 1e-11) {
            EXPECT_EQ(em_1, TipoIndicatriz::plano);
        }
    }
}

// On a cylinder the parallel's circle is centred on the axis; on the closed cubic's pole both
// circles coincide (umbilic).
TEST(OsculatingCircles, CylinderCentreOnTheAxisAndPoleUmbilic)
{
    const float cil[4][3] = {{2, 0, 0}, {2, 1, 0}, {2, 2, 0}, {2, 3, 0}};
    const Indicatriz d = indicatriz_de(analisa_ponto(perfil_de(cil), 0.5, 1.1), 3.0);
    EXPECT_NEAR(d.raio2, 2.0, 1e-12);
    EXPECT_NEAR(d.centro2[0], 0.0, 1e-12);
    EXPECT_NEAR(d.centro2[1], 1.5, 1e-12);
    EXPECT_NEAR(d.centro2[2], 0.0, 1e-12);
    const float esf[4][3] = {{0, -2, 0}, {2.6667f, -2, 0}, {2.6667f, 2, 0}, {0, 2, 0}};
    const Indicatriz e = indicatriz_de(analisa_ponto(perfil_de(esf), 1.0, 0), 4.0);
    EXPECT_EQ(e.raio1, e.raio2);
    EXPECT_EQ(e.tipo, TipoIndicatriz::elipse);
}

// Umbilics: the sphere anywhere and the poles of any profile, not a point where K > 0 with
// k1 != k2, nor a planar point (k1 = k2 = 0).
TEST(Umbilic, SpherePolesAndNotOtherwise)
{
    const float esf[4][3] = {{0, -2, 0}, {2.6667f, -2, 0}, {2.6667f, 2, 0}, {0, 2, 0}};
    const float disco[4][3] = {{0, 1, 0}, {1, 1, 0}, {2, 1, 0}, {3, 1, 0}};
    const float viewer[4][3] = {{0, 0, 0}, {6, 0, 0}, {-1, 4, 0}, {3, 4, 0}};
    const struct {
        const float (*pontos)[3];
        double t;
        bool umbilico;
    } casos_u[] = {{esf, 0.0, true}, {esf, 1.0, true}, {esf, 0.3, false}, {viewer, 0.0, true}, {disco, 0.5, false}, {viewer, 0.2, false}};
    for (const auto& c : casos_u) {
        const Indicatriz d = indicatriz_de(analisa_ponto(perfil_de(c.pontos), c.t, 0.4), 4.0);
        EXPECT_EQ(d.umbilico, c.umbilico) << c.t;
        if (d.umbilico) {
            EXPECT_EQ(d.semieixo1, d.semieixo2);
            EXPECT_EQ(d.raio1, d.raio2);
        }
    }
}

TEST(IndicatrixNames, AsThePageShowsThem)
{
    EXPECT_STREQ(nome_de(TipoIndicatriz::elipse), "ellipse");
    EXPECT_STREQ(nome_de(TipoIndicatriz::hiperboles), "hyperbolas");
    EXPECT_STREQ(nome_de(TipoIndicatriz::paralelas), "parallel lines");
    EXPECT_STREQ(nome_de(TipoIndicatriz::plano), "planar point");
}

}  // namespace
