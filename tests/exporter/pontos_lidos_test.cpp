// A binary PLY's vertices and faces in a regular file read on several threads, each a range of
// records at its offset: the same points, columns, triangles and refusals, to the bit, as the
// stream read in order; and the columns kept only where asked for.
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

// Builds binary PLY files in memory, damages some of them, and checks that reading by ranges on
// several threads can't be told from reading in order. `ply` writes the vertices and faces,
// passing each through a case's callbacks first. The parameterised test reads the text through
// EntradaTexto as the reference, then reads the same bytes from disk with several thread counts
// and compares points or refusal. The last test reads each file twice, with and without a column
// filter. The vertex count leaves a remainder for both splits: 70001 = 4 * 17500 + 1 = 3 * 23333 +
// 2.
constexpr int VERTICES = 70001;  // past the count read on one thread alone, not a multiple of 3 or 4

// Appends the value's own bytes, reversed when `troca` is set. The header says big-endian exactly
// when they are reversed, so the files are right on a little-endian machine. T must be a type that
// can be copied with memcpy.
template <class T>
void poe(std::string& s, T x, bool troca)
{
    char b[sizeof(T)];
    std::memcpy(b, &x, sizeof(T));
    if (troca) std::reverse(b, b + sizeof(T));
    s.append(b, sizeof(T));
}

using EstragaVertice = std::function<void(int, float&, float&, float&)>;
using EstragaFace = std::function<void(int, std::vector<std::int32_t>&)>;  // a face's corners, its count their number

// Vertices of float x, y, z, a double k and a uint8 q; faces of uchar counts and int corners,
// the strip of triangles (f, f + 1, f + 2) unless `face` changes them.
std::string ply(bool troca, const EstragaVertice& estraga, const EstragaFace& face = {})
{
    // A strip over n vertices has n - 2 triangles, so the last face, 69998, ends at the last
    // vertex, 70000.
    const int faces = VERTICES - 2;
    // k0 sits between x and y, so the coordinates aren't contiguous and a reader has to go by the
    // declared properties. The header must follow the order of the writes below.
    std::string s = std::string("ply\nformat ") + (troca ? "binary_big_endian" : "binary_little_endian") +
                    " 1.0\nelement vertex " + std::to_string(VERTICES) +
                    "\nproperty float x\nproperty float k0\nproperty float y\nproperty float z\nproperty double k\nproperty uchar q\n"
                    "element face " + std::to_string(faces) + "\nproperty list uchar int vertex_indices\nend_header\n";
    for (int i = 0; i < VERTICES; ++i) {
        float x = std::cos(0.001f * float(i)), y = std::sin(0.001f * float(i)), z = 1e-5f * float(i);
        // The callback changes the coordinates before they are written, so a fault lands in the
        // record of vertex i and the other columns stay as they were.
        estraga(i, x, y, z);
        poe(s, x, troca), poe(s, float(i) * 0.5f, troca), poe(s, y, troca), poe(s, z, troca);
        poe(s, 1.0 / (1.0 + i), troca), poe(s, std::uint8_t(i % 251), troca);
    }
    for (int f = 0; f < faces; ++f) {
        std::vector<std::int32_t> v = {f, f + 1, f + 2};
        if (face) face(f, v);
        // The count follows the vector's size, so a callback that adds or removes a corner also
        // changes the record's length: 13 bytes for a triangle, 17 for a quad, 9 for two corners.
        // Later faces then no longer lie at multiples of 13.
        poe(s, std::uint8_t(v.size()), troca);
        for (const std::int32_t c : v) poe(s, c, troca);
    }
    return s;
}

// A case with `recusa` null must be read and give `triangulos` triangles; otherwise both readers
// must refuse it with a message that starts that way.
struct Caso {
    const char* nome;
    bool troca;
    EstragaVertice estraga;
    std::size_t corta = 0;  // bytes cut from the file's end
    const char* recusa = nullptr;  // the start of its refusal
    EstragaFace face = {};
    std::size_t triangulos = VERTICES - 2;  // read, when it is not refused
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
    std::string texto = ply(GetParam().troca, GetParam().estraga, GetParam().face);
    // Only the data is cut; the header goes on promising the full counts.
    texto.resize(texto.size() - GetParam().corta);
    EntradaTexto fluxo(texto);
    const auto um = le_pontos(fluxo);
    const PastaTemporaria pasta("ply_paralelo");
    const std::string caminho = pasta / "m.ply";
    // The temporary stream closes at the end of this statement, so the file is complete on disk
    // before it is opened for reading.
    std::ofstream(caminho, std::ios::binary) << texto;
    for (const bool opcionais : {false, true})
        for (const int tarefas : {4, 3, 1}) {
            std::FILE* f = std::fopen(caminho.c_str(), "rb");
            ASSERT_NE(f, nullptr);
            EntradaArquivo e(f, caminho);
            const auto varios = le_pontos(e, opcionais, tarefas);
            // Closed before the assertions, because a failing ASSERT returns from the test and
            // would leave the file open.
            std::fclose(f);
            // Both must be points or both a refusal before std::get is used, since it throws on
            // the wrong alternative.
            ASSERT_EQ(varios.index(), um.index()) << tarefas << " threads";
            if (const auto* erro = std::get_if<std::string>(&um)) {
                // The whole message must match, so the threads have to agree on which fault is
                // reported, not just that there is one.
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
        // Searching backwards from position 0 can only match at the start, which makes this a
        // prefix test.
        EXPECT_EQ(std::get<std::string>(um).rfind(GetParam().recusa, 0), 0u) << std::get<std::string>(um);
    } else {
        ASSERT_TRUE(std::holds_alternative<PontosLidos>(um)) << std::get<std::string>(um);
        const PontosLidos& lidos = std::get<PontosLidos>(um);
        EXPECT_EQ(lidos.posicoes.size(), std::size_t(VERTICES));
        // A quad counts as two triangles: one among 69999 faces gives 70000, the VERTICES - 1 of
        // its case. The ASSERT also guards the indexing below.
        ASSERT_EQ(lidos.triangulos.size(), GetParam().triangulos);
        // (the strip's own triangles before any face changed)
        for (const std::size_t f : {std::size_t(0), std::size_t(12345)}) EXPECT_EQ(lidos.triangulos[f], (std::array<std::int64_t, 3>{std::int64_t(f), std::int64_t(f) + 1, std::int64_t(f) + 2}));
    }
}

const float NAN_ = std::numeric_limits<float>::quiet_NaN(), INF = std::numeric_limits<float>::infinity();
// Bytes per record as `ply` writes them: 25 for a vertex (four floats, a double, a byte) and 13
// for a triangle. The case that ends inside the vertices drops all the faces, three whole vertices
// and 5 bytes more, so vertex 69997 keeps 20 of its 25 bytes.
const std::size_t REGISTRO = 4 * 4 + 8 + 1, FACE = 1 + 3 * 4;

INSTANTIATE_TEST_SUITE_P(
    Arquivos, ScorerReadsPlyVerticesInParallel,
    testing::Values(Caso{"Clean", false, [](int, float&, float&, float&) {}},
                    Caso{"BigEndian", true, [](int, float&, float&, float&) {}},
                    Caso{"NaNInALateRange", false, [](int i, float&, float& y, float&) { if (i == 60000) y = NAN_; }, 0, "vertex 60000"},
                    Caso{"EarliestOfTwoFaults", true,
                         [](int i, float& x, float&, float& z) {
                             // The fault written first here comes later in the file. A thread on a
                             // late range may meet it before another reaches vertex 30000, yet the
                             // smaller index must be reported.
                             if (i == 69000) x = NAN_;
                             if (i == 30000) z = INF;
                         },
                         0, "vertex 30000"},
                    Caso{"TwoFaultsInOneRecord", false, [](int i, float&, float& y, float& z) { if (i == 17501) y = INF, z = NAN_; }, 0, "vertex 17501"},
                    Caso{"EndsInsideTheVertices", false, [](int, float&, float&, float&) {}, (VERTICES - 2) * FACE + REGISTRO * 3 + 5, "vertex "},
                    Caso{"EndsInsideTheFaces", false, [](int, float&, float&, float&) {}, 7, "face "},
                    // faces: triangles read at their offsets up to a record of another count, read on in order from there
                    Caso{"AQuadFarIn", false, [](int, float&, float&, float&) {}, 0, nullptr,
                         [](int f, std::vector<std::int32_t>& v) { if (f == 50000) v.push_back(f + 3); }, VERTICES - 1},
                    Caso{"QuadsAndABadCornerAfterThem", true, [](int, float&, float&, float&) {}, 0, "face 60000 names the vertex 70001",
                         [](int f, std::vector<std::int32_t>& v) {
                             // Quads at 19999, 39999 and 59999 each add 4 bytes, so face 60000
                             // starts 12 bytes past 60000 * 13. Its refusal is right only if
                             // reading went on in order after the first quad.
                             if (f % 20000 == 19999) v.push_back(f + 3);
                             // Indices run from 0 to 70000, so VERTICES is the first one out of
                             // range.
                             if (f == 60000) v[1] = VERTICES;
                         }},
                    Caso{"ABadCornerBeforeAQuad", false, [](int, float&, float&, float&) {}, 0, "face 10000 names the vertex -1",
                         [](int f, std::vector<std::int32_t>& v) {
                             // The bad corner comes before the quad that changes the record
                             // length, so its refusal must win over whatever a range beyond face
                             // 40000 finds.
                             if (f == 10000) v[2] = -1;
                             if (f == 40000) v.push_back(f + 3);
                         }},
                    Caso{"EarliestOfTwoBadCorners", false, [](int, float&, float&, float&) {}, 0, "face 30000 names the vertex 70001,",
                         [](int f, std::vector<std::int32_t>& v) {
                             // Again the later face is bad too, and the earlier one must be named.
                             if (f == 69000) v[0] = -5;
                             if (f == 30000) v[0] = VERTICES;
                         }},
                    Caso{"ATwoCornerFace", false, [](int, float&, float&, float&) {}, 0, "face 45000 has 2 corners",
                         [](int f, std::vector<std::int32_t>& v) { if (f == 45000) v.pop_back(); }},
                    Caso{"AFaceBadAfterAVertexFault", false, [](int i, float& x, float&, float&) { if (i == 5) x = NAN_; }, 0, "vertex 5",
                         [](int f, std::vector<std::int32_t>& v) { if (f == 7) v[0] = VERTICES; }}),
    [](const testing::TestParamInfo<Caso>& i) { return std::string(i.param.nome); });

// Of a file with positions, the columns asked for alone, with the values of a read that keeps
// them all; a file without positions keeps every column (its rows are counted by them).
TEST(ScorerKeepsTheColumnsAskedFor, OnEveryPath)
{
    struct Lido {
        const char* nome;
        std::string texto;
        bool opcionais;
        int tarefas;  // more than one: read from a regular file, at its offsets
    };
    const std::string binario = ply(true, [](int, float&, float&, float&) {});
    // The NaN in k shows why the columns are compared by their bits: NaN is unequal to itself.
    const std::string ascii = "ply\nformat ascii 1.0\nelement vertex 2\nproperty float a\nproperty float x\nproperty float y\nproperty float z\n"
                              "property float k\nelement face 1\nproperty list uchar int vertex_indices\nend_header\n1 0 0 0 5\n2 1 1 1 nan\n3 0 1 1\n";
    // Without y there are no positions. The three octal escapes are the single record: x = 1, z =
    // 2, k = 3.
    const std::string sem_y = "ply\nformat binary_little_endian 1.0\nelement vertex 1\nproperty uchar x\nproperty uchar z\nproperty uchar k\nend_header\n\1\2\3";
    const Lido lidos[] = {{"binary, in parallel", binario, false, 4}, {"binary, in order", binario, false, 1},
                          {"binary, estimates", binario, true, 3},    {"ascii", ascii, false, 1},
                          {"no positions", sem_y, true, 2}};
    const PastaTemporaria pasta("ply_colunas");
    const std::string caminho = pasta / "c.ply";
    for (const Lido& c : lidos) {
        // The path is reused for each file, so truncation matters: the short ASCII text must not
        // keep the tail of the long binary one.
        std::ofstream(caminho, std::ios::binary | std::ios::trunc) << c.texto;
        const auto le = [&](const GuardaColuna& guarda) {
            std::FILE* f = std::fopen(caminho.c_str(), "rb");
            EntradaArquivo e(f, caminho);
            auto r = le_pontos(e, c.opcionais, c.tarefas, guarda);
            std::fclose(f);
            return r;
        };
        // An empty filter keeps all the columns. The other tests the full name, so k0 is dropped
        // although it begins with k.
        const auto todas = le({}), uma = le([](std::string_view n) { return n == "k"; });
        ASSERT_TRUE(std::holds_alternative<PontosLidos>(todas)) << c.nome << ": " << std::get<std::string>(todas);
        ASSERT_TRUE(std::holds_alternative<PontosLidos>(uma)) << c.nome << ": " << std::get<std::string>(uma);
        const PontosLidos &a = std::get<PontosLidos>(todas), &b = std::get<PontosLidos>(uma);
        EXPECT_EQ(b.posicoes, a.posicoes) << c.nome;
        EXPECT_EQ(b.triangulos, a.triangulos) << c.nome;
        if (!a.com_posicoes) {
            EXPECT_EQ(b.nomes, a.nomes) << c.nome;
            EXPECT_EQ(b.nomes, (std::vector<std::string>{"x", "z", "k"})) << c.nome;
            continue;
        }
        // If the full read held only one column, the filter would have nothing to drop and the
        // test would prove nothing.
        ASSERT_GT(a.nomes.size(), 1u) << c.nome;
        ASSERT_EQ(b.nomes, (std::vector<std::string>{"k"})) << c.nome;
        ASSERT_EQ(b.colunas.size(), 1u) << c.nome;
        const auto k = std::find(a.nomes.begin(), a.nomes.end(), "k") - a.nomes.begin();
        EXPECT_EQ(bits(b.colunas[0]), bits(a.colunas[std::size_t(k)])) << c.nome;
    }
}

}  // namespace
