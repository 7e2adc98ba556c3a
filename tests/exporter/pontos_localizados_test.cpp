// Points of space located for scoring on several threads: each point's exact answer as ponto_exato
// gives it alone, the areas as one serial sum over the triangles in their order, and the angles'
// figures, to the bit, whatever the number of threads.
#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <numbers>
#include <string>
#include <variant>
#include <vector>

#include "scoring/pontos_localizados.h"
#include "surface/texto_perfil.h"

namespace {

// Checks threaded point location against results worked out one by one. Nuvem makes a repeatable
// cloud near a torus with the triangles that join it. The first test locates the cloud on seven
// threads, then compares it with a plain loop over the points and a plain sum over the triangles.
// The second takes one thread as the reference for 2, 3 and 16, and adds angle errors and a tied
// point. Comparisons are exact, so sums must be added in a fixed order: floating-point addition
// gives other bits in another order.
constexpr int LADO = 150;  // 22500 points: more than one block of the parallel passes

// A torus about Z, its (t, theta) grid jittered within the cells and moved off the surface
// by up to 1e-4, two triangles a cell (a closed grid: every point interior); a point on the
// axis, whose nearest points are a whole circle, after the last when asked.
struct Nuvem {
    Perfil perfil = std::get<Perfil>(le_perfil("toro:3,1"));
    std::vector<V3> pontos;
    std::vector<std::array<std::int64_t, 3>> triangulos;

    explicit Nuvem(bool com_empate = false)
    {
        // A fixed seed gives the same cloud on each run. It must not be zero, because xorshift
        // never leaves zero.
        std::uint64_t x = 0x9e3779b97f4a7c15ull;
        const auto proximo = [&] {
            x ^= x << 13, x ^= x >> 7, x ^= x << 17;
            // The shift keeps 53 bits, as many as a double holds, so the result is exact and lies
            // in [0, 1).
            return double(x >> 11) * 0x1.0p-53;
        };
        for (int i = 0; i < LADO; ++i)
            for (int k = 0; k < LADO; ++k) {
                // The jitter is at most 0.3 of a cell either way, so a point stays between 0.2 and
                // 0.8 of its own cell. For i = 0, t lies between 0.2 / 150 and 0.8 / 150.
                // Neighbours keep their order.
                const double t = (i + 0.5 + 0.6 * (proximo() - 0.5)) / LADO, theta = 2 * std::numbers::pi * (k + 0.5 + 0.6 * (proximo() - 0.5)) / LADO;
                const Ponto p = analisa_ponto(perfil, t, theta);
                const double h = 1e-4 * (2 * proximo() - 1);
                // Maps (x, y, z) to (x, -z, y), a quarter turn that takes the Y axis to Z, to
                // match the Eixo::z given to the locator.
                pontos.push_back({p.position[0] + h * p.normal[0], -(p.position[2] + h * p.normal[2]), p.position[1] + h * p.normal[1]});
            }
        // Indices wrap in both directions, so v(150, k) is v(0, k) and the last cells join the
        // first.
        const auto v = [](int i, int k) { return std::int64_t((i + LADO) % LADO) * LADO + (k + LADO) % LADO; };
        for (int i = 0; i < LADO; ++i)
            for (int k = 0; k < LADO; ++k) {
                // Both triangles share the diagonal from (i, k) to (i + 1, k + 1) and are wound
                // the same way round.
                triangulos.push_back({v(i, k), v(i + 1, k), v(i + 1, k + 1)});
                triangulos.push_back({v(i, k), v(i + 1, k + 1), v(i, k + 1)});
            }
        // Added last, so it gets index 22500 and no triangle names it.
        if (com_empate) pontos.push_back({0, 0, 0.5});
    }
};

bool iguais(const Exato& a, const Exato& b)
{
    return a.indice == b.indice && a.k == b.k && a.interior == b.interior && a.valor == b.valor && a.t == b.t && a.posicao == b.posicao &&
           a.area_baricentrica == b.area_baricentrica && a.area_mista == b.area_mista;
}

bool iguais(const ErroAngular& a, const ErroAngular& b)
{
    return a.n == b.n && a.faltando == b.faltando && a.rms == b.rms && a.media == b.media && a.maximo == b.maximo && a.onde == b.onde;
}

TEST(PontosLocalizados, EachPointAsLocatedAloneAndTheAreasAsOneSerialSum)
{
    const Nuvem nuvem;
    const Localizador l(nuvem.perfil);
    PontosLocalizados r = localiza_para_pontuar(l, nuvem.pontos, Eixo::z, 7);
    ASSERT_EQ(r.exatos.size(), nuvem.pontos.size());
    std::vector<Exato> serial(nuvem.pontos.size());
    // Below any absolute distance, so the first point replaces it.
    double mais_longe = -1;
    for (std::size_t i = 0; i < nuvem.pontos.size(); ++i) {
        const PontoExato e = ponto_exato(l, nuvem.pontos[i], Eixo::z);
        serial[i] = exato_de(e.pe, int(i), 0, true);
        // The position compared is the given point narrowed to float, up to 1e-4 off the surface.
        for (std::size_t c = 0; c < 3; ++c) serial[i].posicao[c] = static_cast<float>(nuvem.pontos[i][c]);
        mais_longe = std::max(mais_longe, std::abs(e.distancia));
        ASSERT_TRUE(iguais(r.exatos[i], serial[i])) << "point " << i;
        ASSERT_EQ(r.normais[i], e.pe.normal) << "point " << i;
        ASSERT_EQ(r.d1[i], e.pe.d1) << "point " << i;
        ASSERT_EQ(r.d2[i], e.pe.d2) << "point " << i;
        ASSERT_EQ(r.distancias[i], e.distancia) << "point " << i;
    }
    EXPECT_EQ(r.lonjuras.distancia, mais_longe);
    EXPECT_EQ(std::abs(r.distancias[r.lonjuras.mais_longe]), mais_longe);
    EXPECT_FALSE(r.lonjuras.empatado);
    for (const auto& t : nuvem.triangulos) {
        const auto i = [&](int c) { return std::size_t(t[std::size_t(c)]); };
        // Adds each triangle's share to its three vertices. This comes after the loop above, which
        // compares the points before any area is summed.
        soma_areas(nuvem.pontos[i(0)], nuvem.pontos[i(1)], nuvem.pontos[i(2)], serial[i(0)], serial[i(1)], serial[i(2)]);
    }
    const auto verdade = verdade_dos_localizados(r, nuvem.pontos, nuvem.triangulos, "the cloud", 7);
    ASSERT_EQ(verdade->vertices(), std::int64_t(serial.size()));
    EXPECT_EQ(verdade->interiores(), std::int64_t(serial.size()));
    for (std::size_t i = 0; i < serial.size(); ++i) {
        // On a closed grid each vertex has triangles around it, so a zero area would mean some
        // were missed.
        ASSERT_GT(serial[i].area_baricentrica, 0) << "point " << i;
        ASSERT_TRUE(iguais(verdade->vertice(std::int64_t(i)), serial[i])) << "point " << i;
    }
}

TEST(PontosLocalizados, TheSameBitsOnAnyNumberOfThreads)
{
    const Nuvem nuvem(true);
    const Localizador l(nuvem.perfil);
    // Estimates of the vectors: the exact ones turned a little, one missing, one of zero length.
    const PontosLocalizados base = localiza_para_pontuar(l, nuvem.pontos, Eixo::z, 1);
    const std::vector<std::string> nomes = {"nx", "ny", "nz", "d1x", "d1y", "d1z", "d2x", "d2y", "d2z"};
    std::vector<Tabela<double>> colunas(nomes.size());
    for (std::size_t i = 0; i < nuvem.pontos.size(); ++i)
        for (std::size_t v = 0; v < 3; ++v) {
            const V3& e = (v == 0 ? base.normais : v == 1 ? base.d1 : base.d2)[i];
            // Shifts each component by at most 1e-3, differently from point to point, so that the
            // angle errors aren't zero and their sums depend on order.
            for (std::size_t c = 0; c < 3; ++c) colunas[3 * v + c].push_back(e[c] + 1e-3 * std::sin(double(i * 7 + v * 3 + c)));
        }
    // Point 5 loses its normal to a NaN and point 9 has a d1 of zero length, which gives the one
    // missing estimate expected of each below.
    colunas[0][5] = std::nan(""), colunas[3][9] = colunas[4][9] = colunas[5][9] = 0;
    struct Resultado {
        PontosLocalizados p;
        AvaliacaoAngulos a;
        std::unique_ptr<Verdade> v;
    };
    // Location comes first, because both the angles and the areas are worked out from its result.
    const auto faz = [&](int tarefas) {
        Resultado r{localiza_para_pontuar(l, nuvem.pontos, Eixo::z, tarefas), {}, nullptr};
        r.a = angulos_nos_pontos(nomes, colunas, r.p, nullptr, tarefas);
        r.v = verdade_dos_localizados(r.p, nuvem.pontos, nuvem.triangulos, "the cloud", tarefas);
        return r;
    };
    const Resultado um = faz(1);
    ASSERT_TRUE(um.p.lonjuras.empatado);
    EXPECT_EQ(*um.p.lonjuras.empatado, nuvem.pontos.size() - 1);
    EXPECT_EQ(um.p.lonjuras.empate, Empate::circulo);
    ASSERT_TRUE(um.a.normal && um.a.d1 && um.a.d2);
    EXPECT_EQ(um.a.normal->faltando, 1u);
    EXPECT_EQ(um.a.d1->faltando, 1u);
    // 22501 points don't divide evenly by 2, 3 or 16, so the shares can't all be equal.
    for (const int tarefas : {2, 3, 16}) {
        SCOPED_TRACE("threads: " + std::to_string(tarefas));
        const Resultado r = faz(tarefas);
        EXPECT_EQ(r.p.lonjuras.mais_longe, um.p.lonjuras.mais_longe);
        EXPECT_EQ(r.p.lonjuras.distancia, um.p.lonjuras.distancia);
        EXPECT_EQ(r.p.lonjuras.empatado, um.p.lonjuras.empatado);
        EXPECT_TRUE(iguais(*r.a.normal, *um.a.normal));
        EXPECT_TRUE(iguais(*r.a.normal_orientada, *um.a.normal_orientada));
        EXPECT_TRUE(iguais(*r.a.d1, *um.a.d1));
        EXPECT_TRUE(iguais(*r.a.d2, *um.a.d2));
        EXPECT_EQ(r.a.umbilicos, um.a.umbilicos);
        EXPECT_EQ(r.a.limite_umbilico, um.a.limite_umbilico);
        for (std::int64_t i = 0; i < um.v->vertices(); ++i) ASSERT_TRUE(iguais(r.v->vertice(i), um.v->vertice(i))) << "point " << i;
    }
}

}  // namespace
