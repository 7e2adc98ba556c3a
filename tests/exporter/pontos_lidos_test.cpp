// A binary PLY's vertices in a regular file read on several threads, each a range of records at
// its offset: the same points, columns and refusals, to the bit, as the stream read in order.
#include <gtest/gtest.h>

#include <algorithm>
#include <bit>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <functional>
#include <limits>
#include <ostream>
#include <span>
#include <string>
#include <variant>
#include <vector>

#include "comum/pasta_temporaria.h"
#include "scoring/estimativas.h"
#include "scoring/pontos_lidos.h"

namespace {

constexpr int VERTICES = 70001;  // past the count read on one thread alone, not a multiple of 3 or 4

template <class T>
void poe(std::string& s, T x, bool troca)
{
    char b[sizeof(T)];
    std::memcpy(b, &x, sizeof(T));
    if (troca) std::reverse(b, b + sizeof(T));
    s.append(b, sizeof(T));
}

// Vertices of float x, y, z, a double k and a uint8 q; triangles of uchar counts and int corners.
std::string ply(bool troca, const std::function<void(int, float&, float&, float&)>& estraga)
{
    const int faces = VERTICES - 2;
    std::string s = std::string("ply\nformat ") + (troca ? "binary_big_endian" : "binary_little_endian") +
                    " 1.0\nelement vertex " + std::to_string(VERTICES) +
                    "\nproperty float x\nproperty float k0\nproperty float y\nproperty float z\nproperty double k\nproperty uchar q\n"
                    "element face " + std::to_string(faces) + "\nproperty list uchar int vertex_indices\nend_header\n";
    for (int i = 0; i < VERTICES; ++i) {
        float x = std::cos(0.001f * float(i)), y = std::sin(0.001f * float(i)), z = 1e-5f * float(i);
        estraga(i, x, y, z);
        poe(s, x, troca), poe(s, float(i) * 0.5f, troca), poe(s, y, troca), poe(s, z, troca);
        poe(s, 1.0 / (1.0 + i), troca), poe(s, std::uint8_t(i % 251), troca);
    }
    for (int f = 0; f < faces; ++f) poe(s, std::uint8_t(3), troca), poe(s, std::int32_t(f), troca), poe(s, std::int32_t(f + 1), troca), poe(s, std::int32_t(f + 2), troca);
    return s;
}

struct Caso {
    const char* nome;
    bool troca;
    std::function<void(int, float&, float&, float&)> estraga;
    std::size_t corta = 0;  // bytes cut from the file's end
    const char* recusa = nullptr;  // the start of its refusal
};

void PrintTo(const Caso& c, std::ostream* o) { *o << c.nome; }

class ScorerReadsPlyVerticesInParallel : public testing::TestWithParam<Caso> {};

// The doubles' bits, so that NaN compares.
std::vector<std::uint64_t> bits(std::span<const double> v)
{
    std::vector<std::uint64_t> r;
    for (const double x : v) r.push_back(std::bit_cast<std::uint64_t>(x));
    return r;
}

TEST_P(ScorerReadsPlyVerticesInParallel, AsTheStreamInOrder)
{
    std::string texto = ply(GetParam().troca, GetParam().estraga);
    texto.resize(texto.size() - GetParam().corta);
    EntradaTexto fluxo(texto);
    const auto um = le_pontos(fluxo);
    const PastaTemporaria pasta("ply_paralelo");
    const std::string caminho = pasta / "m.ply";
    std::ofstream(caminho, std::ios::binary) << texto;
    for (const bool opcionais : {false, true})
        for (const int tarefas : {4, 3, 1}) {
            std::FILE* f = std::fopen(caminho.c_str(), "rb");
            ASSERT_NE(f, nullptr);
            EntradaArquivo e(f, caminho);
            const auto varios = le_pontos(e, opcionais, tarefas);
            std::fclose(f);
            ASSERT_EQ(varios.index(), um.index()) << tarefas << " threads";
            if (const auto* erro = std::get_if<std::string>(&um)) {
                EXPECT_EQ(std::get<std::string>(varios), *erro) << tarefas << " threads";
                continue;
            }
            const auto& a = std::get<PontosLidos>(um);
            const auto& b = std::get<PontosLidos>(varios);
            EXPECT_EQ(b.posicoes, a.posicoes) << tarefas << " threads";
            EXPECT_EQ(b.triangulos, a.triangulos) << tarefas << " threads";
            EXPECT_EQ(b.nomes, a.nomes);
            ASSERT_EQ(b.colunas.size(), a.colunas.size());
            for (std::size_t c = 0; c < a.colunas.size(); ++c) EXPECT_EQ(bits(b.colunas[c]), bits(a.colunas[c])) << a.nomes[c] << ", " << tarefas << " threads";
        }
    if (GetParam().recusa) {
        ASSERT_TRUE(std::holds_alternative<std::string>(um)) << "read, where it is refused";
        EXPECT_EQ(std::get<std::string>(um).rfind(GetParam().recusa, 0), 0u) << std::get<std::string>(um);
    } else {
        ASSERT_TRUE(std::holds_alternative<PontosLidos>(um)) << std::get<std::string>(um);
        EXPECT_EQ(std::get<PontosLidos>(um).posicoes.size(), std::size_t(VERTICES));
    }
}

const float NAN_ = std::numeric_limits<float>::quiet_NaN(), INF = std::numeric_limits<float>::infinity();
const std::size_t REGISTRO = 4 * 4 + 8 + 1, FACE = 1 + 3 * 4;

INSTANTIATE_TEST_SUITE_P(
    Arquivos, ScorerReadsPlyVerticesInParallel,
    testing::Values(Caso{"Clean", false, [](int, float&, float&, float&) {}},
                    Caso{"BigEndian", true, [](int, float&, float&, float&) {}},
                    Caso{"NaNInALateRange", false, [](int i, float&, float& y, float&) { if (i == 60000) y = NAN_; }, 0, "vertex 60000"},
                    Caso{"EarliestOfTwoFaults", true,
                         [](int i, float& x, float&, float& z) {
                             if (i == 69000) x = NAN_;
                             if (i == 30000) z = INF;
                         },
                         0, "vertex 30000"},
                    Caso{"TwoFaultsInOneRecord", false, [](int i, float&, float& y, float& z) { if (i == 17501) y = INF, z = NAN_; }, 0, "vertex 17501"},
                    Caso{"EndsInsideTheVertices", false, [](int, float&, float&, float&) {}, (VERTICES - 2) * FACE + REGISTRO * 3 + 5, "vertex "},
                    Caso{"EndsInsideTheFaces", false, [](int, float&, float&, float&) {}, 7, "face "}),
    [](const testing::TestParamInfo<Caso>& i) { return std::string(i.param.nome); });

}  // namespace
