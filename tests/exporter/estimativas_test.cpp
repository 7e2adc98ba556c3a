// The estimate readers in process: hand-made PLY, VTK and CSV files of the odd kinds
// estimators write, scored to the same figures as the same values given as numbers; and every
// way a file can be at fault, refused with its place.
#include <gtest/gtest.h>

#include <algorithm>
#include <bit>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <functional>
#include <limits>
#include <map>
#include <string>
#include <variant>
#include <vector>

#include "comum/pasta_temporaria.h"
#include "scoring/avaliacao.h"
#include "scoring/estimativas.h"
#include "scoring/mapa_erros.h"
#include "scoring/verdade.h"
#include "surface/grade.h"
#include "surface/perfil.h"
#include "surface/superficie.h"

namespace {

// The viewer's profile on 4 rings by 2 steps: a pole and two parallels, 9 vertices, 12 triangles.
const Malha& malha()
{
    // The static local is built on the first call and shared by the callers after it, so
    // references into it stay valid for the whole run. The grid has 4 × 2 + 1 = 9 vertices, the 9
    // that the fixtures write into their headers and loops; another Grade here would mean changing
    // those literals too.
    static const Malha m(perfil_de(ctrlpoints), Grade{4, 2});
    return m;
}

// The exact values in the mesh's vertex order. The fixtures use the position in this vector as the
// vertex number v, so the order of rows and records in a file without indices comes from here.
const std::vector<Exato>& exatos()
{
    static const std::vector<Exato> e = exatos_da_grade(malha());
    return e;
}

// Gathers the mesh's faces strip by strip: tira fills t for strip k, and t is then appended to r.
// The face fixtures write one record for each element returned, and their headers say 12, so the
// two counts have to agree.
std::vector<Triangulo> triangulos()
{
    std::vector<Triangulo> r, t;
    for (int k = 0; k < malha().passos(); ++k) {
        malha().tira(k, t);
        r.insert(r.end(), t.begin(), t.end());
    }
    return r;
}

constexpr double NAN_ = std::numeric_limits<double>::quiet_NaN();
// The readers' longest line (scoring/leitura.h), stated again: a change of the bound shows here.
constexpr std::size_t MAIOR_LINHA_DE_TESTE = std::size_t(64) << 20;

// The estimate of quantity g at vertex v: the exact value plus an offset, rounded to float so
// that every format carries it exactly; NaN where `falta` says so.
using Falta = std::function<bool(std::size_t v, std::size_t g)>;
// The offset runs through 0 to 4 thousandths, so neighbouring vertices and quantities get
// different errors and a swapped row or column would change the figures. For v = 4, g = 1 it is (4
// + 2) % 5 = 1, so 0.001 is added; for v = 0, g = 0 it is 0.
double estimativa(std::size_t v, std::size_t g, const Falta& falta = {})
{
    // An empty std::function throws when called, so the test for a set `falta` has to come first;
    // by default nothing is missing.
    if (falta && falta(v, g)) return NAN_;
    return double(float(exatos()[v].valor[g] + 1e-3 * double((v + 2 * g) % 5)));
}

// Seventeen significant digits bring a double back unchanged when the text is parsed again, so a
// text file carries the same value that referencia gives to the scorer.
std::string g17(double x)
{
    // The C library may print a NaN with a sign or a payload; a fixed spelling keeps the files the
    // same on each platform.
    if (std::isnan(x)) return "nan";
    // The longest result of this format is 24 characters, as in -1.7976931348623157e+308, so 40
    // bytes hold it with its terminator.
    char b[40];
    std::snprintf(b, sizeof b, "%.17g", x);
    return b;
}

// The figures the same values give as numbers, straight to the scorer.
Avaliacao referencia(const std::vector<std::size_t>& gs, const Falta& falta = {})
{
    // A truth is built afresh for each scoring, here and in le, so that one scoring leaves nothing
    // behind for the next. The exact values come from the same mesh on both sides.
    auto v = verdade_da_grade(malha());
    // One flag for each quantity, set for those in gs; the braces start them all as false. The
    // scorer is told at its construction which quantities will come.
    std::array<bool, QUANTIDADES.size()> dadas{};
    for (auto g : gs) dadas[g] = true;
    Pontuacao p(*v, dadas);
    for (std::size_t i = 0; i < exatos().size(); ++i)
        for (auto g : gs) p.soma(Quantidade(g), std::int64_t(i), estimativa(i, g, falta));
    return p.conclui(false, true);
}

// Runs the text reader on a file held in memory. The result is either the figures or a sentence
// saying why the file was refused, so a test has to check which of the two it holds before taking
// it out.
std::variant<Avaliacao, std::string> le(const std::string& texto, const std::vector<Campo>& campos = {})
{
    auto v = verdade_da_grade(malha());
    EntradaTexto e(texto);
    return avalia_estimativas(e, *v, campos);
}

// Binary pieces in either byte order.
template <class T>
void poe(std::string& s, T x, bool grande)
{
    // The bytes are copied in the host's own order and reversed for `grande`, so the names fit a
    // little-endian host: the int32 1 goes out as 01 00 00 00, or as 00 00 00 01 when reversed.
    // Going through memcpy lets one template serve integers and floats alike.
    char b[sizeof(T)];
    std::memcpy(b, &x, sizeof b);
    if (grande) std::reverse(b, b + sizeof b);
    s.append(b, sizeof b);
}

// Builds the header alone. `faces_primeiro` decides which element is declared first, and the
// caller must write the body in that same order, since a PLY body follows its header. Each line in
// `propriedades` must bring its own line end, because the next element or end_header is joined
// straight on.
std::string cabecalho_ply(const char* formato, const std::string& propriedades, bool faces_primeiro)
{
    const std::string vertices = "element vertex 9\n" + propriedades;
    const std::string faces = "element face 12\nproperty list uchar int vertex_indices\n";
    return std::string("ply\nformat ") + formato + " 1.0\ncomment made by hand\n" + (faces_primeiro ? faces + vertices : vertices + faces) + "end_header\n";
}

// Each face takes 13 bytes: a one-byte count of 3 and three 4-byte indices, 12 × 13 = 156 bytes in
// all. The refusal cases that cut or overwrite the end of the file count back in these 13-byte
// steps.
std::string faces_binarias(bool grande)
{
    std::string s;
    for (const auto& t : triangulos()) {
        s += char(3);
        for (auto i : {t.a, t.b, t.c}) poe(s, std::int32_t(i), grande);
    }
    return s;
}

// ---- Files that are read

struct CasoLido {
    // This becomes the name of the test, so it must be unique within its table and made of letters
    // and digits, as googletest asks of parameter names.
    const char* nome;
    std::function<std::string()> arquivo;
    // Pairs a name used in the file with the quantity it stands for, as --campo does. When empty,
    // the reader has to find the quantities by their own names K, H, k1 and k2.
    std::vector<Campo> campos;
    std::vector<std::size_t> quantidades;  // what it gives, in QUANTIDADES order
    // The test calls this directly to count the missing values, so it must hold a function even
    // when nothing is missing; nenhuma() is there for that.
    Falta falta;
    // Whether the reader is expected to say that it checked positions against the mesh: true for
    // the files that carry x, y and z.
    bool posicoes;
};
// googletest finds this overload by its argument type and prints the name in a failure, in place
// of the bytes of the struct.
void PrintTo(const CasoLido& c, std::ostream* os) { *os << c.nome; }

Falta nenhuma() { return [](std::size_t, std::size_t) { return false; }; }

// Each entry holds a function and not a text, so a file is built when its own test runs, and one
// that fails to build harms that test alone.
const CasoLido LIDOS[] = {
    {"PlyAsciiQualityFieldWithASegmentColumnAndNan",
     [] {
         // The integer s stands between the positions and the estimate, so the reader must take
         // values by the header's order of properties. The name quality means nothing by itself;
         // the entry's --campo pair ties it to K.
         std::string t = cabecalho_ply("ascii", "property float x\nproperty float y\nproperty float z\nproperty int s\nproperty float quality\n", false);
         for (std::size_t v = 0; v < 9; ++v) {
             const auto& p = exatos()[v].posicao;
             // The double space and the CR LF ends are deliberate oddities: the header and the
             // faces end in LF alone, so both kinds of line end meet in one file. Vertex 4 is
             // written as nan and must be counted as missing, not refused.
             t += g17(p[0]) + " " + g17(p[1]) + "  " + g17(p[2]) + " 0 " + g17(estimativa(v, 0, [](std::size_t u, std::size_t) { return u == 4; })) + "\r\n";
         }
         for (const auto& f : triangulos()) t += "3 " + std::to_string(f.a) + " " + std::to_string(f.b) + " " + std::to_string(f.c) + "\n";
         // A blank line after the last face is no extra data and must be accepted;
         // PlyMoreTextThanCounted shows the other side, where a real record follows.
         return t + "\n";
     },
     {{"quality", Quantidade::K}}, {0}, [](std::size_t v, std::size_t) { return v == 4; }, true},
    {"PlyBigEndianDoublesAfterTheFaces",
     [] {
         // The vertices come after the faces, so the reader must step through 12 lists to reach
         // them. The mean curvature is named by --campo, while k1 and k2 are found by their own
         // names in the same file.
         std::string t = cabecalho_ply("binary_big_endian",
                                       "property double x\nproperty double y\nproperty double z\nproperty uchar flags\n"
                                       "property double scalar_Mean_Curvature\nproperty float k1\nproperty float k2\n",
                                       true);
         t += faces_binarias(true);
         for (std::size_t v = 0; v < 9; ++v) {
             for (float x : exatos()[v].posicao) poe(t, double(x), true);
             // This single byte puts the doubles and floats after it at odd offsets. A record is
             // 24 + 1 + 8 + 4 + 4 = 41 bytes, and a reader that assumed aligned fields would take
             // the wrong bytes.
             poe(t, std::uint8_t(7), true);
             // Stored as a double where k1 and k2 are floats. The value was already rounded to
             // float by estimativa, so either width gives the same number back.
             poe(t, estimativa(v, 1), true);
             poe(t, float(estimativa(v, 2)), true);
             poe(t, float(estimativa(v, 3)), true);
         }
         return t;
     },
     {{"scalar_Mean_Curvature", Quantidade::H}}, {1, 2, 3}, nenhuma(), true},
    {"PlyLittleEndianNoPositionsNanAtThePole",
     [] {
         // There are no positions here, so the file is scored without the check against the mesh.
         // K and H stand apart, with a short between them and a list after them, and each record
         // is 4 + 2 + 4 + 2 + 2 × 4 = 20 bytes.
         std::string t = "ply\nformat binary_little_endian 1.0\nobj_info from a test\nelement vertex 9\nproperty float K\nproperty short sk\n"
                         "property float H\nproperty list ushort uint neighbours\nend_header\n";
         for (std::size_t v = 0; v < 9; ++v) {
             poe(t, float(estimativa(v, 0, [](std::size_t u, std::size_t) { return u == 0; })), false);
             poe(t, std::int16_t(-3), false);
             poe(t, float(estimativa(v, 1)), false);
             // The list count, then its two entries. The reader has to use the count to find where
             // the next vertex starts, though it wants nothing from the list.
             poe(t, std::uint16_t(2), false);
             poe(t, std::uint32_t(1), false);
             poe(t, std::uint32_t(5), false);
         }
         return t;
     },
     {}, {0, 1}, [](std::size_t v, std::size_t g) { return v == 0 && g == 0; }, false},
    {"VtkWithOffsetsCellDataFieldArraysAndMetadata",
     [] {
         std::string t = "# vtk DataFile Version 5.1\nfrom a test\nASCII\nDATASET POLYDATA\nPOINTS 9 double\n";
         for (std::size_t v = 0; v < 9; ++v) {
             const auto& p = exatos()[v].posicao;
             // Three points to a line, the break falling after v = 2, 5 and 8: in this format the
             // values are a stream of words, and a line need not hold one vertex.
             t += g17(p[0]) + " " + g17(p[1]) + " " + g17(p[2]) + (v % 3 == 2 ? "\n" : " ");
         }
         // In this layout the 13 is the number of offsets, one more than the 12 polygons, and the
         // 36 is the number of corner indices. The offsets run 0, 3, ..., 36, so the last one
         // equals the second count.
         t += "METADATA\nINFORMATION 0\n\nPOLYGONS 13 36\nOFFSETS vtktypeint64\n";
         for (int i = 0; i <= 12; ++i) t += std::to_string(3 * i) + " ";
         t += "\nCONNECTIVITY vtktypeint64\n";
         for (const auto& f : triangulos()) t += std::to_string(f.a) + " " + std::to_string(f.b) + " " + std::to_string(f.c) + "\n";
         // A decoy: an array named K that belongs to the cells. If it were taken for the vertices'
         // K, the 99s would ruin the figures, or its 12 values would not fit the 9 vertices.
         t += "CELL_DATA 12\nSCALARS K float 1\nLOOKUP_TABLE default\n";
         for (int i = 0; i < 12; ++i) t += "99 ";
         t += "\nPOINT_DATA 9\nNORMALS normal float\n";
         for (int i = 0; i < 9; ++i) t += "0 1 0\n";
         t += "SCALARS Gauss_Curvature double 1\nLOOKUP_TABLE default\n";
         for (std::size_t v = 0; v < 9; ++v) t += g17(estimativa(v, 0)) + "\n";
         t += "FIELD FieldData 2\nH 1 9 double\n";
         for (std::size_t v = 0; v < 9; ++v) t += g17(estimativa(v, 1, [](std::size_t u, std::size_t) { return u == 8; })) + " ";
         // The METADATA block stands between two arrays of one FIELD and ends at its blank line.
         // The reader must get past it and still read s as the second of the two arrays announced.
         t += "\nMETADATA\nCOMPONENT_NAMES\nH\n\ns 1 9 int\n0 0 0 0 0 0 0 0 0\n";
         return t;
     },
     {{"Gauss_Curvature", Quantidade::K}}, {0, 1}, [](std::size_t v, std::size_t g) { return v == 8 && g == 1; }, true},
    {"CsvWithExtraColumnsEmptyFieldsAndPositions",
     [] {
         std::string t = "s,x,y,z,k2,note\n";
         for (std::size_t v = 0; v < 9; ++v) {
             const auto& p = exatos()[v].posicao;
             // Vertex 3 leaves its k2 field empty, which is a missing value and not a fault. The
             // note column holds text, so a column that is not asked for must not be parsed as a
             // number.
             t += "0," + g17(p[0]) + "," + g17(p[1]) + "," + g17(p[2]) + "," + (v == 3 ? std::string() : g17(estimativa(v, 3))) + ",text\n";
         }
         return t;
     },
     {}, {3}, [](std::size_t v, std::size_t) { return v == 3; }, true},
    // What numpy.savetxt and spreadsheets write: nan for a missing value, a byte-order mark,
    // the positions after the quantities.
    {"CsvWithAByteOrderMarkNanAndPositionsLast",
     [] {
         // The mark is three bytes stuck to the first column's name. Unless it is dropped, that
         // name is no longer H and the quantity is not found.
         std::string t = "\xEF\xBB\xBFH,k1,x,y,z\n";
         for (std::size_t v = 0; v < 9; ++v) {
             const auto& p = exatos()[v].posicao;
             t += g17(estimativa(v, 1)) + "," + (v == 5 ? "nan" : g17(estimativa(v, 2))) + "," + g17(p[0]) + "," + g17(p[1]) + "," + g17(p[2]) + "\n";
         }
         return t;
     },
     {}, {1, 2}, [](std::size_t v, std::size_t g) { return v == 5 && g == 2; }, true},
    // The dataset's own field data before the points, as vtkPolyDataWriter writes a TimeValue.
    {"VtkWithTheDatasetsFieldData",
     [] {
         // This K belongs to the dataset, with 2 components and 1 tuple, and comes before the
         // points. It must be passed over, and the K under POINT_DATA scored.
         std::string t = "# vtk DataFile Version 5.1\nvtk output\nASCII\nDATASET POLYDATA\nFIELD FieldData 2\nTimeValue 1 1 double\n0.5\n"
                         "K 2 1 float\n7 7\nPOINTS 9 float\n";
         for (std::size_t v = 0; v < 9; ++v) {
             const auto& p = exatos()[v].posicao;
             t += g17(p[0]) + " " + g17(p[1]) + " " + g17(p[2]) + "\n";
         }
         t += "POINT_DATA 9\nFIELD FieldData 1\nK 1 9 double\n";
         for (std::size_t v = 0; v < 9; ++v) t += g17(estimativa(v, 0)) + "\n";
         return t;
     },
     {}, {0}, nenhuma(), true},
};

class ScorerReads : public testing::TestWithParam<CasoLido> {};

TEST_P(ScorerReads, TheSameFiguresAsTheValuesGivenAsNumbers)
{
    const auto& c = GetParam();
    const auto r = le(c.arquivo(), c.campos);
    // The streamed message is evaluated only when the assertion fails, which is why it can take
    // the string out of the variant without throwing in the good case.
    ASSERT_TRUE(std::holds_alternative<Avaliacao>(r)) << std::get<std::string>(r);
    const auto& a = std::get<Avaliacao>(r);
    // The same values go to the scorer with no file in between, so a difference below comes from
    // the reading and not from the scoring.
    const auto esperado = referencia(c.quantidades, c.falta);
    EXPECT_EQ(a.posicoes_conferidas, c.posicoes);
    ASSERT_EQ(a.quantidades.size(), esperado.quantidades.size());
    for (std::size_t q = 0; q < a.quantidades.size(); ++q) {
        const auto& x = a.quantidades[q];
        const auto& y = esperado.quantidades[q];
        EXPECT_EQ(x.quantidade, y.quantidade);
        // Pointers are paired so that the list does not copy the figures. The comparisons are
        // exact, with no tolerance: the texts and binary fields bring back the very doubles that
        // referencia passes.
        for (const auto& [e, f] : {std::pair{&x.todos, &y.todos}, std::pair{&x.interior, &y.interior}}) {
            EXPECT_EQ(e->n, f->n);
            EXPECT_EQ(e->faltando, f->faltando);
            EXPECT_EQ(e->rms, f->rms);
            EXPECT_EQ(e->mediana, f->mediana);
            EXPECT_EQ(e->maximo, f->maximo);
            EXPECT_EQ(e->lugar_do_maximo.vertice, f->lugar_do_maximo.vertice);
        }
    }
    // The expected count is made from `falta` alone, without the scorer. Comparing with `esperado`
    // would not show a miscount that both sides share; this would. In the first case it is 1:
    // vertex 4, one quantity.
    std::size_t faltam = 0;
    for (std::size_t v = 0; v < 9; ++v)
        for (auto g : c.quantidades) faltam += c.falta(v, g);
    std::size_t faltando = 0;
    for (const auto& g : a.quantidades) faltando += g.todos.faltando;
    EXPECT_EQ(faltando, faltam);
}

INSTANTIATE_TEST_SUITE_P(Scorer, ScorerReads, testing::ValuesIn(LIDOS),
                         [](const testing::TestParamInfo<CasoLido>& i) { return std::string(i.param.nome); });

// ---- Files that are refused

// A valid ASCII PLY of K (with positions), changed by `estraga`.
std::string ply_valido()
{
    std::string t = "ply\nformat ascii 1.0\ncomment revolucao_final: solid of revolution of the cubic Bezier P0..P3 = (0, 0) (6, 0) (-1, 4) (3, 4)\n"
                    "comment grid: --grade 4,2: rings; tremor 0.25, seed 9\nelement vertex 9\nproperty float x\nproperty float y\n"
                    "property float z\nproperty float K\nelement face 1\nproperty list uchar int vertex_indices\nend_header\n";
    for (std::size_t v = 0; v < 9; ++v) {
        const auto& p = exatos()[v].posicao;
        t += g17(p[0]) + " " + g17(p[1]) + " " + g17(p[2]) + " " + g17(estimativa(v, 0)) + "\n";
    }
    return t + "3 0 1 2\n";
}

std::string ply_binario()
{
    // Each vertex is 8 bytes, K then H, followed by the 12 faces of 13 bytes each. The cases find
    // the body 11 bytes after the start of "end_header\n" and count from there, so the records
    // must keep these sizes.
    std::string t = "ply\nformat binary_little_endian 1.0\nelement vertex 9\nproperty float K\nproperty float H\nelement face 12\n"
                    "property list uchar int vertex_indices\nend_header\n";
    for (std::size_t v = 0; v < 9; ++v) poe(t, float(estimativa(v, 0)), false), poe(t, float(estimativa(v, 1)), false);
    return t + faces_binarias(false);
}

std::string vtk_valido()
{
    std::string t = "# vtk DataFile Version 3.0\nrevolucao_final: solid of revolution of the cubic Bezier P0..P3 = (0, 0) (6, 0) (-1, 4) (3, 4)\n"
                    "ASCII\nDATASET POLYDATA\nPOINTS 9 float\n";
    for (std::size_t v = 0; v < 9; ++v) {
        const auto& p = exatos()[v].posicao;
        t += g17(p[0]) + " " + g17(p[1]) + " " + g17(p[2]) + "\n";
    }
    t += "POINT_DATA 9\nSCALARS K float 1\nLOOKUP_TABLE default\n";
    for (std::size_t v = 0; v < 9; ++v) t += g17(estimativa(v, 0)) + "\n";
    return t;
}

// A VTU of the 9 vertices without points, whose K array has `formato` and the text `dados`.
std::string vtu_valido(const std::string& formato, const std::string& dados)
{
    return "<?xml version=\"1.0\"?>\n<VTKFile type=\"UnstructuredGrid\" version=\"1.0\" byte_order=\"LittleEndian\" header_type=\"UInt64\">\n"
           "<UnstructuredGrid><Piece NumberOfPoints=\"9\" NumberOfCells=\"0\"><PointData><DataArray type=\"Float32\" Name=\"K\" format=\"" +
           formato + "\">" + dados + "</DataArray></PointData></Piece></UnstructuredGrid></VTKFile>\n";
}

// Replaces the first occurrence only. A text that is not found fails the test at once; otherwise a
// changed fixture would pass through unedited and the case would no longer try its fault. EXPECT
// is used because ASSERT cannot return from a function that gives back a string.
std::string troca(std::string t, const std::string& de, const std::string& para)
{
    const auto p = t.find(de);
    EXPECT_NE(p, std::string::npos) << de;
    return p == std::string::npos ? t : t.replace(p, de.size(), para);
}

// Line n (1-based) of t replaced.
std::string linha(const std::string& t, int n, const std::string& nova)
{
    // Each step moves past one line end, so after n - 1 steps `ini` is the start of line n. The
    // old line end is kept, so `nova` comes without one. Line n must exist and end in a newline: a
    // search that finds nothing gives npos, and adding 1 wraps it to 0.
    std::size_t ini = 0;
    for (int i = 1; i < n; ++i) ini = t.find('\n', ini) + 1;
    return t.substr(0, ini) + nova + t.substr(t.find('\n', ini));
}

// The first n lines of t.
std::string primeiras(const std::string& t, int n)
{
    // The last line kept still has its line end, so the file is cut between records and not inside
    // one. For ply_valido, 20 lines are the header and vertices 0 to 7, and vertex 8 is the first
    // one missing.
    std::size_t fim = 0;
    for (int i = 0; i < n; ++i) fim = t.find('\n', fim) + 1;
    return t.substr(0, fim);
}

// Line n of t with its last word replaced (or dropped, with "").
std::string ultimo(const std::string& t, int n, const std::string& novo)
{
    std::size_t ini = 0;
    for (int i = 1; i < n; ++i) ini = t.find('\n', ini) + 1;
    const std::size_t fim = t.find('\n', ini);
    // The last space at or before the line end starts the last word. The line must hold a space,
    // or the search would run back into an earlier line.
    const std::size_t espaco = t.rfind(' ', fim);
    // With a new word the space stays; with "" it goes too, so "a b c" becomes "a b", a record one
    // value short with no blank at its end.
    return t.substr(0, novo.empty() ? espaco : espaco + 1) + novo + t.substr(fim);
}

// A valid CSV of K with positions, by order, or by index (i, k first) with its rows reversed.
std::string csv_valido(bool por_indice)
{
    std::string t = por_indice ? "i,k,x,y,z,K\n" : "x,y,z,K\n";
    for (std::size_t i = 0; i < 9; ++i) {
        const std::size_t v = por_indice ? 8 - i : i;
        const auto& p = exatos()[v].posicao;
        if (por_indice) t += std::to_string(exatos()[v].indice) + "," + std::to_string(exatos()[v].k) + ",";
        t += g17(p[0]) + "," + g17(p[1]) + "," + g17(p[2]) + "," + g17(estimativa(v, 0)) + "\n";
    }
    return t;
}

// Line n of a CSV with its fields from the `de`-th (0-based) on replaced by `novos`.
std::string campos_de(const std::string& t, int n, std::size_t de, const std::string& novos)
{
    std::size_t ini = 0;
    for (int i = 1; i < n; ++i) ini = t.find('\n', ini) + 1;
    std::size_t p = ini;
    // Skips `de` commas from the start of the line. The rest of the line is replaced whole, so
    // `novos` must give all the fields that remain: with de = 2 on a row by index, i and k stay
    // and x, y, z and K are new.
    for (std::size_t i = 0; i < de; ++i) p = t.find(',', p) + 1;
    return t.substr(0, p) + novos + t.substr(t.find('\n', ini));
}

struct CasoRecusado {
    const char* nome;
    std::function<std::string()> arquivo;
    std::vector<Campo> campos;
    const char* lugar;   // how the sentence starts
    // An empty piece is found in any sentence, so a case that gives its whole sentence as the
    // start leaves this empty.
    const char* trecho;  // and a piece of it
};
void PrintTo(const CasoRecusado& c, std::ostream* os) { *os << c.nome; }

// Each case makes its fault by editing a valid fixture or writing a tiny file, and the place named
// follows from the layout. For instance, 11 + 8 * 5 + 3 bytes past the start of end_header leave
// five whole vertices and 3 bytes of a sixth, so vertex 5 is named; cutting 5 bytes off the end
// falls inside the last 13-byte face, so face 11 is named.
const CasoRecusado RECUSADOS[] = {
    {"PlyTruncatedAsciiBody", [] { return primeiras(ply_valido(), 20); }, {}, "vertex 8: ", "the file ends here; the header counts 9 vertices"},
    {"PlyTruncatedBinaryVertex", [] { return ply_binario().substr(0, ply_binario().find("end_header\n") + 11 + 8 * 5 + 3); }, {}, "vertex 5: ", "ends inside this record"},
    {"PlyTruncatedBinaryFaces", [] { return ply_binario().substr(0, ply_binario().size() - 5); }, {}, "face 11: ", "ends inside this record"},
    {"PlyMoreBinaryThanCounted", [] { return ply_binario() + "x"; }, {}, "after the last element", "goes on past"},
    {"PlyMoreTextThanCounted", [] { return ply_valido() + "3 1 2 3\n"; }, {}, "line 23: ", "more data than"},
    {"PlyHeaderCountsFewerVertices", [] { return troca(ply_valido(), "element vertex 9", "element vertex 7"); }, {}, "line 5: ",
     "the file has 7 vertices; --grade 4,2 has 9; its header describes --pontos 0,0,6,0,-1,4,3,4 --grade 4,2 --tremor 0.25 --semente 9"},
    {"PlyHeaderCountsMoreFaces", [] { return troca(ply_valido(), "element face 1", "element face 2"); }, {}, "face 1: ", "ends here"},
    {"PlyUnknownType", [] { return troca(ply_valido(), "property float K", "property real K"); }, {}, "line 9: ", "'real' is not a PLY type"},
    {"PlyListWhereAScalarShouldBe", [] { return troca(ply_valido(), "property float K", "property list uchar float K"); }, {}, "line 9: ", "a list where a scalar should be"},
    {"PlyFieldNamesNoProperty", [] { return ply_valido(); }, {{"quality", Quantidade::K}}, "line 5: ", "no property 'quality' for --campo quality=K"},
    {"PlyNoQuantity", [] { return troca(ply_valido(), "property float K", "property float curv"); }, {}, "line 5: ", "--campo PROPERTY=QUANTITY"},
    {"PlyInfinity", [] { return ultimo(ply_valido(), 16, "inf"); }, {}, "line 16: (vertex 3: ", "K = 'inf' is not a finite number"},
    {"PlyBinaryInfinity", [] {
         std::string t = ply_binario();
         // Past the header's end come two records of 8 bytes and then the 4 bytes of K, so p lands
         // on the H of vertex 2, 20 bytes into the body.
         const std::size_t p = t.find("end_header\n") + 11 + 8 * 2 + 4;
         const float inf = std::numeric_limits<float>::infinity();
         std::memcpy(t.data() + p, &inf, 4);
         return t;
     }, {}, "vertex 2: ", "H = 'inf'"},
    {"PlyHuge", [] { return ultimo(ply_valido(), 14, "-2e101"); }, {}, "line 14: (vertex 1: ", "larger in magnitude than 1e100"},
    {"PlyNotANumber", [] { return ultimo(ply_valido(), 15, "abc"); }, {}, "line 15: (vertex 2: ", "K = 'abc' is not a number"},
    {"PlyShortRecord", [] { return ultimo(ply_valido(), 15, ""); }, {}, "line 15: (vertex 2: ", "ends before its property 'K'"},
    {"PlyNoEndHeader", [] { return ply_valido().substr(0, ply_valido().find("end_header")); }, {}, "line 12: ", "before end_header"},
    {"PlyUnknownFormat", [] { return troca(ply_valido(), "format ascii", "format utf8"); }, {}, "line 2: ", "'utf8' is none of"},
    {"PlyUnknownKeyword", [] { return troca(ply_valido(), "element face 1", "elemento face 1"); }, {}, "line 10: ", "not a PLY header keyword"},
    {"PlyOtherPositions", [] { return linha(ply_valido(), 17, "9 9 9 0"); }, {}, "line 17: (vertex 4: ",
     "another mesh than --grade 4,2; its header describes --pontos 0,0,6,0,-1,4,3,4 --grade 4,2 --tremor 0.25 --semente 9"},
    {"VtkTruncatedPoints", [] { return vtk_valido().substr(0, vtk_valido().find("POINT_DATA") - 30); }, {}, "line ", "ends inside POINTS, at vertex 8"},
    {"VtkTruncatedArray", [] { return primeiras(vtk_valido(), 24); }, {}, "line ", "ends inside the array 'K', at vertex 7"},
    {"VtkPointsOfAnotherCount", [] { return troca(vtk_valido(), "POINTS 9", "POINTS 8"); }, {}, "line 5: ", "the file has 8 vertices; --grade 4,2 has 9; its header describes --pontos"},
    {"VtkPointDataOfAnotherCount", [] { return troca(vtk_valido(), "POINT_DATA 9", "POINT_DATA 10"); }, {}, "line 15: ", "POINT_DATA 10"},
    {"VtkVectorNamedAsAQuantity", [] { return troca(vtk_valido(), "SCALARS K float 1", "SCALARS K float 3"); }, {}, "line 16: ", "3 components: a list where a scalar should be"},
    {"VtkInfinity", [] { return linha(vtk_valido(), 20, "-inf"); }, {}, "line 20: (vertex 2: ", "not a finite number"},
    {"VtkNotANumber", [] { return linha(vtk_valido(), 21, "1,5"); }, {}, "line 21: (vertex 3: ", "K = '1,5' is not a number"},
    {"VtkBinary", [] { return troca(vtk_valido(), "\nASCII\n", "\nBINARY\n"); }, {}, "line 3: ", "only ASCII"},
    {"VtkMisspeltLookupTable", [] { return troca(vtk_valido(), "LOOKUP_TABLE default", "LOOKUP default"); }, {}, "line 17: (vertex 0: ", "K = 'LOOKUP' is not a number"},
    {"VtkUnknownKeyword", [] { return troca(vtk_valido(), "POINT_DATA 9", "POINT_DATUM 9"); }, {}, "line 15: ", "'POINT_DATUM' is not a legacy VTK keyword"},
    {"VtkFieldNamesNoArray", [] { return vtk_valido(); }, {{"Mean_Curvature", Quantidade::H}}, "line ", "no point data array 'Mean_Curvature'"},
    {"VtkOtherPositions", [] { return linha(vtk_valido(), 7, "0 0 0"); }, {}, "line 7: (vertex 1: ", "another mesh than --grade 4,2; its header describes --pontos 0,0,6,0,-1,4,3,4"},
    {"CsvFieldNamesNoColumn", [] { return std::string("K\n1\n"); }, {{"curv", Quantidade::H}}, "line 1: ", "no column 'curv' for --campo curv=H"},
    {"CsvOtherPositions", [] { return std::string("x,y,z,K\n1,2,3,0\n"); }, {}, "line 2: ", "another mesh than --grade 4,2"},
    {"CsvPositionNotANumber", [] { return std::string("x,y,z,K\n0,0,a,0\n"); }, {}, "line 2: ", "z = 'a' is not a finite number"},
    {"CsvOtherPositionsAfterTheQuantities", [] { return std::string("K,x,y,z\n0,1,2,3\n"); }, {}, "line 2: ", "another mesh than --grade 4,2"},
    {"CsvNanPosition", [] { return std::string("K,x,y,z\n0,nan,0,0\n"); }, {}, "line 2: ", "x = 'nan' is not a finite number"},
    // An index past int's range, which a cast would wrap onto a real vertex (2^32 + 1 to 1).
    {"CsvRingIndexOf2To32", [] { return std::string("i,k,K\n4294967297,0,1\n"); }, {}, "line 2: ", "the index i = '4294967297' is not an integer"},
    {"CsvSampleIndexOf2To32", [] { return std::string("i,k,K\n0,4294967296,1\n"); }, {}, "line 2: ", "the index k = '4294967296' is not an integer"},
    {"PlyNegativeListCount", [] { return troca(ply_valido(), "3 0 1 2\n", "-1 0 1 2\n"); }, {}, "line 22: (face 0: ", "the list 'vertex_indices' has the count '-1'"},
    {"PlyNonIntegerListCount", [] { return troca(ply_valido(), "3 0 1 2\n", "1.5 0 1 2\n"); }, {}, "line 22: (face 0: ", "has the count '1.5'"},
    {"PlyBinaryNegativeListCount", [] {
         // char and uchar have the same size, so the body still fits its header and the count
         // alone changes meaning: the byte written below reads as -1 where uchar would give 255.
         std::string t = troca(ply_binario(), "property list uchar int", "property list char int");
         // A face is 13 bytes with its count first, so the last face starts 13 bytes before the
         // end of the file.
         t[t.size() - 13] = char(-1);  // the last face's count
         return t;
     }, {}, "face 11: ", "has a negative count"},
    {"PlyNegativeElementCount", [] { return troca(ply_valido(), "element face 1", "element face -1"); }, {}, "line 10: ", "with a count from 0 to 2^31"},
    {"PlyNonIntegerElementCount", [] { return troca(ply_valido(), "element vertex 9", "element vertex 9.0"); }, {}, "line 5: ", "with a count from 0 to 2^31"},
    {"PlyVersionOtherThanOne", [] { return troca(ply_valido(), "format ascii 1.0", "format ascii 1.1"); }, {}, "line 2: ", "must be 'format TYPE 1.0'"},
    {"VtkScalarsOfFiveComponents", [] { return troca(vtk_valido(), "SCALARS K float 1", "SCALARS K float 5"); }, {}, "line 16: ", "has 5 components (1 to 4)"},
    {"VtkFieldArrayOfTooManyValues", [] { return troca(vtk_valido(), "POINT_DATA 9\n", "POINT_DATA 9\nFIELD FieldData 1\nbig 1099511627776 1099511627776 float\n"); }, {},
     "line 17: ", "the array 'big' claims 1099511627776 components of 1099511627776 tuples: more than 2^40 values"},
    {"VtkDatasetFieldArrayOfTooManyValues", [] { return troca(vtk_valido(), "POINTS 9", "FIELD FieldData 1\nbig 1048577 1048576 float\nPOINTS 9"); }, {},
     "line 6: ", "more than 2^40 values"},
    // A --campo that names nothing, or no quantity named: the names there are listed.
    {"PlyFieldListsTheProperties", [] { return ply_valido(); }, {{"quality", Quantidade::K}}, "line 5: ", "; its properties: 'x', 'y', 'z', 'K'"},
    {"PlyNoQuantityListsTheProperties", [] { return troca(ply_valido(), "property float K", "property float curv"); }, {}, "line 5: ", "; its properties: 'x', 'y', 'z', 'curv'"},
    {"VtkFieldListsTheArrays", [] { return vtk_valido(); }, {{"Mean_Curvature", Quantidade::H}}, "line ", "; its point data arrays: 'K'"},
    {"VtkNoQuantityListsTheArrays", [] { return troca(vtk_valido(), "SCALARS K", "SCALARS Curv"); }, {}, "line ", "; its arrays: 'Curv'"},
    {"CsvFieldListsTheColumns", [] { return std::string("x,K\n1,1\n"); }, {{"curv", Quantidade::H}}, "line 1: ", "; its columns: 'x', 'K'"},
    {"CsvNoQuantityListsTheColumns", [] { return std::string("a, b\n1,1\n"); }, {}, "line 1: ", "none of the columns K, H, k1, k2 (name the one to score with --campo COLUMN=QUANTITY); its columns: 'a', 'b'"},
    {"XmlWithoutPiece", [] { return std::string("<?xml version=\"1.0\"?>\n<VTKFile type=\"UnstructuredGrid\" version=\"1.0\">\n"); }, {}, "line 2: ", "no Piece"},
    {"XmlOfAnotherType", [] { return std::string("\n  <VTKFile type=\"ImageData\">\n"); }, {}, "line 2: ", "a file of type 'ImageData': only UnstructuredGrid"},
    {"XmlTwoPieces", [] { return vtu_valido("ascii", "0 1 2") + "<Piece NumberOfPoints=\"9\"></Piece>"; }, {}, "line 4: ", "more than one Piece"},
    {"XmlOtherCount", [] { return troca(vtu_valido("ascii", "0 1 2"), "NumberOfPoints=\"9\"", "NumberOfPoints=\"8\""); }, {}, "line 3: ", "the file has 8 vertices; --grade 4,2 has 9"},
    {"XmlAsciiTooFew", [] { return vtu_valido("ascii", "0 1 2"); }, {}, "line 3: ", "the DataArray 'K' has 3 values where 9 are needed"},
    {"XmlAsciiNotANumber", [] { return vtu_valido("ascii", "0 1 x"); }, {}, "vertex 2: K = 'x' is not a number", ""},
    {"XmlBase64Short", [] { return vtu_valido("binary", "JAAAAAAAAAA="); }, {}, "line 3: ", "the data of the DataArray 'K' end before its 9 values"},
    {"XmlBase64NotBase64", [] { return vtu_valido("binary", "JAAA*AAAAAA="); }, {}, "line 3: ", "the data of the DataArray 'K' end before"},
    {"XmlAppendedWithoutData", [] { return vtu_valido("appended\" offset=\"0", ""); }, {}, "line 3: ", "the DataArray 'K' is appended, but the file has no AppendedData"},
    {"XmlCompressed", [] { return troca(vtu_valido("ascii", ""), "<VTKFile", "<VTKFile compressor=\"vtkLZ4DataCompressor\""); }, {}, "line 2: ", "compressed (vtkLZ4DataCompressor)"},
    {"XmlVectorNamedAsAQuantity", [] { return troca(vtu_valido("ascii", ""), "Name=\"K\"", "Name=\"K\" NumberOfComponents=\"3\""); }, {}, "line 3: ", "the array 'K' has 3 components"},
    // A wrong position and another fault: whichever comes first in the file is named (on one
    // row or record, the position, read before the values).
    {"PlyOtherPositionsBeforeABadValue", [] { return linha(ultimo(ply_valido(), 18, "abc"), 17, "9 9 9 0"); }, {}, "line 17: (vertex 4: ", "another mesh"},
    {"PlyBadValueBeforeOtherPositions", [] { return linha(ultimo(ply_valido(), 15, "abc"), 17, "9 9 9 0"); }, {}, "line 15: (vertex 2: ", "K = 'abc' is not a number"},
    {"PlyOtherPositionsBeforeATruncatedBody", [] { return primeiras(linha(ply_valido(), 14, "9 9 9 0"), 20); }, {}, "line 14: (vertex 1: ", "another mesh"},
    {"PlyOtherPositionsAndAnInfinityInOneRecord", [] { return linha(ply_valido(), 17, "9 9 9 inf"); }, {}, "line 17: (vertex 4: ", "another mesh"},
    {"PlyNanPosition", [] { return linha(ply_valido(), 17, "nan 0 0 0"); }, {}, "line 17: (vertex 4: ", "the file's vertex is at (nan, 0, 0)"},
    {"VtkOtherPositionsBeforeABadValue", [] { return linha(linha(vtk_valido(), 21, "1,5"), 7, "0 0 0"); }, {}, "line 7: (vertex 1: ", "another mesh"},
    {"VtkOtherPositionsBeforeATruncatedArray", [] { return primeiras(linha(vtk_valido(), 7, "0 0 0"), 24); }, {}, "line 7: (vertex 1: ", "another mesh"},
    {"VtkOtherPositionsBeforeAFieldThatNamesNothing", [] { return linha(vtk_valido(), 9, "0 0 0"); }, {{"Mean_Curvature", Quantidade::H}}, "line 9: (vertex 3: ", "another mesh"},
    {"CsvOtherPositionsBeforeABadValue", [] { return campos_de(campos_de(csv_valido(false), 6, 3, "abc"), 3, 0, "9,9,9,0"); }, {}, "line 3: ", "another mesh"},
    {"CsvBadValueBeforeOtherPositions", [] { return campos_de(campos_de(csv_valido(false), 6, 0, "9,9,9,0"), 3, 3, "abc"); }, {}, "line 3: ", "K = 'abc' is not a finite number"},
    {"CsvOtherPositionsAndABadValueOnOneRow", [] { return campos_de(csv_valido(false), 4, 0, "9,9,9,abc"); }, {}, "line 4: ", "another mesh"},
    {"CsvOtherPositionsBeforeTooFewRows", [] { return primeiras(campos_de(csv_valido(false), 9, 0, "9,9,9,0"), 9); }, {}, "line 9: ", "another mesh"},
    // By index, rows reversed: the first wrong position in the file, not the lowest vertex.
    {"CsvOtherPositionsByIndexFirstInTheFile", [] { return campos_de(campos_de(csv_valido(true), 8, 2, "9,9,9,0"), 4, 2, "8,8,8,0"); }, {}, "line 4: ",
     "the file's vertex is at (8, 8, 8), where the mesh's (i, k) = "},
    {"CsvOtherPositionsByIndexBeforeARepeat", [] { return campos_de(campos_de(csv_valido(true), 10, 0, "3,2,7,7,7,0"), 5, 2, "8,8,8,0"); }, {}, "line 5: ", "another mesh"},
    // A line with no end, as /dev/zero: refused at the bound, not read into memory whole.
    {"CsvHeaderLongerThanTheBound", [] { return std::string(MAIOR_LINHA_DE_TESTE + 1, 'K'); }, {}, "line 1: ", "a line longer than 64 MiB"},
    {"PlyCommentLongerThanTheBound", [] { return troca(ply_valido(), "comment revolucao", "comment " + std::string(MAIOR_LINHA_DE_TESTE, 'c')); }, {}, "line 3: ", "a line longer than 64 MiB"},
    {"VtkTitleLongerThanTheBound", [] { return linha(vtk_valido(), 2, std::string(MAIOR_LINHA_DE_TESTE, 't')); }, {}, "line 2: ", "a line longer than 64 MiB"},
};

class ScorerRefuses : public testing::TestWithParam<CasoRecusado> {};

TEST_P(ScorerRefuses, WithOneSentenceNamingThePlace)
{
    const auto& c = GetParam();
    const auto r = le(c.arquivo(), c.campos);
    ASSERT_TRUE(std::holds_alternative<std::string>(r));
    const auto& e = std::get<std::string>(r);
    // Searching backwards from position 0 can match only there, so this checks that the sentence
    // starts with the place. On failure the whole sentence is printed.
    EXPECT_EQ(e.rfind(c.lugar, 0), 0u) << e;
    EXPECT_NE(e.find(c.trecho), std::string::npos) << e;
    // The refusal must be one line, whatever text of the file it quotes.
    EXPECT_EQ(e.find('\n'), std::string::npos) << e;
}

INSTANTIATE_TEST_SUITE_P(Scorer, ScorerRefuses, testing::ValuesIn(RECUSADOS),
                         [](const testing::TestParamInfo<CasoRecusado>& i) { return std::string(i.param.nome); });

// The refusal cases edit these fixtures. If one were refused as it stands, a case could pass
// because of a fault it did not make.
TEST(ScorerReads, TheValidFixturesOfTheRefusals)
{
    for (const auto& t : {ply_valido(), ply_binario(), vtk_valido()}) {
        const auto r = le(t);
        EXPECT_TRUE(std::holds_alternative<Avaliacao>(r)) << std::get<std::string>(r);
    }
}

// Rows by index in any order: the truth is then looked up out of order, and a repeated
// vertex names the line that gave it first.
TEST(ScorerReads, RowsByIndexInAnyOrder)
{
    std::string t = "i,k,K\n";
    // The condition tests v and then lowers it, so the body sees 8 down to 0. A plain v >= 0 would
    // not end the loop, since an unsigned v is always at least 0.
    for (std::size_t v = 9; v-- > 0;) t += std::to_string(exatos()[v].indice) + "," + std::to_string(exatos()[v].k) + "," + g17(estimativa(v, 0)) + "\n";
    const auto r = le(t);
    ASSERT_TRUE(std::holds_alternative<Avaliacao>(r)) << std::get<std::string>(r);
    // Compared exactly, though the rows come in the reverse of the order in which referencia adds
    // them: the order in the file must not show in the figure.
    EXPECT_EQ(std::get<Avaliacao>(r).quantidades[0].todos.rms, referencia({0}).quantidades[0].todos.rms);
    const std::string repetida = "i,k,K\n0,0,1\n0,1,1\n1,1,1\n0,1,1\n";
    const auto e = le(repetida);
    ASSERT_TRUE(std::holds_alternative<std::string>(e));
    EXPECT_EQ(std::get<std::string>(e), "line 5: the vertex (i, k) = (0, 1) was already given on line 3");
}

// The columns read wherever they stand in a row: after more than 64 others and many bytes,
// padded with spaces and tabs, the positions after the quantities, other columns after the
// last one read; the same figures as the plain file. A row with a field too many, far past
// the last column read, refused with its count.
TEST(ScorerReads, TheColumnsWhereverTheyStand)
{
    // A layout: a row's cells from the named ones (the header's names for the header).
    using Disposicao = std::function<std::vector<std::string>(const std::map<std::string, std::string>&)>;
    // The order matters below: the positions start at index 2 and the quantities at index 5, in
    // the order of QUANTIDADES.
    const std::vector<std::string> nomes = {"i", "k", "x", "y", "z", "K", "H", "k1", "k2"};
    // Writes a whole CSV through one layout, header and rows alike, so the names and the values
    // cannot fall out of step.
    auto arquivo = [&](const Disposicao& d) {
        std::map<std::string, std::string> cabecalho;
        // In the header each name maps to itself. A layout can therefore tell which line it is
        // making: c.at("i") is "i" for the header and a number for a row.
        for (const auto& n : nomes) cabecalho[n] = n;
        auto linha = [](const std::vector<std::string>& celulas) {
            std::string t;
            for (std::size_t c = 0; c < celulas.size(); ++c) t += (c ? "," : "") + celulas[c];
            return t + "\n";
        };
        std::string t = linha(d(cabecalho));
        for (std::size_t v = 0; v < exatos().size(); ++v) {
            std::map<std::string, std::string> celula = {{"i", std::to_string(exatos()[v].indice)}, {"k", std::to_string(exatos()[v].k)}};
            for (std::size_t c = 0; c < 3; ++c) celula[nomes[2 + c]] = g17(exatos()[v].posicao[c]);
            for (std::size_t g = 0; g < QUANTIDADES.size(); ++g) celula[nomes[5 + g]] = g17(estimativa(v, g));
            t += linha(d(celula));
        }
        return t;
    };
    // The plain layout, the one the others are compared with. The layouts are declared as
    // Disposicao and not auto because each lambda has a type of its own, and the list looped over
    // below needs them all of one type.
    const Disposicao simples = [&](const auto& c) {
        std::vector<std::string> r;
        for (const auto& n : nomes) r.push_back(c.at(n));
        return r;
    };
    // With the 9 named columns this makes 70 + 9 + 6 = 85, and the first column wanted is at index
    // 70. The extra cells are numbers, so a reader that lost count would get a plausible value and
    // be caught by the figures alone.
    const Disposicao larga = [&](const auto& c) {  // 70 columns before, 6 after
        std::vector<std::string> r;
        for (int j = 0; j < 70; ++j) r.push_back(c.at("i") == "i" ? "before" + std::to_string(j) : std::to_string(j));
        for (const auto& n : nomes) r.push_back(c.at(n));
        for (int j = 0; j < 6; ++j) r.push_back(c.at("i") == "i" ? "after" + std::to_string(j) : "0.5");
        return r;
    };
    const Disposicao espacada = [&](const auto& c) {
        std::vector<std::string> r;
        // The padding changes with the column: 0 to 2 spaces before, and a tab and a space after
        // the odd ones. K, at j = 5, gets both. The header goes through here too, so names have to
        // be trimmed as well as values.
        for (std::size_t j = 0; j < nomes.size(); ++j) r.push_back(std::string(j % 3, ' ') + c.at(nomes[j]) + (j % 2 ? "\t " : ""));
        return r;
    };
    const Disposicao posicoes_depois = [&](const auto& c) {
        std::vector<std::string> r;
        // Here k comes before i and z before x, so the reader must go by name and may not expect
        // the members of a group in their usual order.
        for (const char* n : {"k2", "K", "k1", "H", "k", "i", "z", "x", "y"}) r.push_back(c.at(n));
        r.push_back(c.at("i") == "i" ? "note" : "a note long enough to pass sixteen bytes");
        return r;
    };
    const auto plano = le(arquivo(simples));
    ASSERT_TRUE(std::holds_alternative<Avaliacao>(plano)) << std::get<std::string>(plano);
    // The JSON comparison below is worth more if the plain file had its positions checked, so this
    // makes sure of it first.
    ASSERT_TRUE(std::get<Avaliacao>(plano).posicoes_conferidas);
    for (const auto& [nome, d] : {std::pair{"wide", larga}, std::pair{"padded", espacada}, std::pair{"positions after", posicoes_depois}}) {
        const auto r = le(arquivo(d));
        ASSERT_TRUE(std::holds_alternative<Avaliacao>(r)) << nome << ": " << std::get<std::string>(r);
        // Comparing the whole JSON covers the figures it writes in one step, without naming them
        // one by one.
        EXPECT_EQ(json_avaliacao(std::get<Avaliacao>(r)), json_avaliacao(std::get<Avaliacao>(plano))) << nome;
    }
    std::string demais = arquivo(larga);
    const std::size_t fim_da_5 = [&] {
        std::size_t p = 0;
        for (int l = 0; l < 5; ++l) p = demais.find('\n', p) + 1;
        return p - 1;
    }();
    // The row goes from 85 fields to 86. The extra one comes after the last column that is read,
    // so the reader has to count to the end of the row to notice it.
    demais.insert(fim_da_5, ",1");
    const auto r = le(demais);
    ASSERT_TRUE(std::holds_alternative<std::string>(r));
    EXPECT_EQ(std::get<std::string>(r), "line 5: 86 fields where the header has 85");
}

// The error map's error is the estimate as given less the exact value, in double, then rounded
// to float once: errors far below the float rounding of the values survive.
TEST(ErrorMap, TheErrorOfTheEstimateAsGivenRoundedOnce)
{
    std::string t = "K\n";
    std::vector<double> dado;
    for (std::size_t v = 0; v < 9; ++v) {
        // The offsets are 1e-10 to 9e-10. A float just above 1 moves in steps of about 1.2e-7,
        // over a hundred times the largest of them, so rounding the values before subtracting
        // could lose the error altogether.
        const std::string x = g17(exatos()[v].valor[0] + 1e-10 * double(v + 1));
        // The value is taken back from the printed text, so `dado` holds what a reader of the file
        // gets.
        dado.push_back(std::strtod(x.c_str(), nullptr));
        t += x + "\n";
    }
    auto verdade = verdade_da_grade(malha());
    EntradaTexto e(t);
    const auto r = avalia_estimativas(e, *verdade, {}, true);
    ASSERT_TRUE(std::holds_alternative<Avaliacao>(r)) << std::get<std::string>(r);
    std::string vtk;
    const auto falha = escreve_mapa_erros(std::get<Avaliacao>(r), *verdade, nullptr, malha().perfil(), &malha(), FormatoErros::vtk,
                                          [&](std::string_view b) -> std::optional<std::string> {
                                              vtk += b;
                                              return std::nullopt;
                                          });
    ASSERT_FALSE(falha) << *falha;
    // The name, 1 component, 9 tuples and the type, as a legacy VTK field array begins. The text
    // sought includes the line end, so the numbers start right after it.
    const auto p = vtk.find("K_error 1 9 float\n");
    ASSERT_NE(p, std::string::npos);
    const char* c = vtk.c_str() + p + std::strlen("K_error 1 9 float\n");
    for (std::size_t v = 0; v < 9; ++v) {
        char* fim = nullptr;
        // strtof skips the white space before a number and leaves `fim` just after it. Starting
        // the next read from there walks through the 9 values however they are spread over lines.
        const float escrito = std::strtof(c, &fim);
        // The subtraction is done in double and the cast comes last. An exact match is asked for,
        // so a second rounding on the way to the file would show.
        EXPECT_EQ(escrito, float(dado[v] - exatos()[v].valor[0])) << "vertex " << v;
        c = fim;
    }
}

// Several threads reading a CSV of many blocks: the same figures as one thread (sums to
// rounding, the rest exactly) and the same first fault, wherever the blocks fall.
struct CasoParalelo {
    const char* nome;
    // Takes the CSV by value, so a case can change its copy and leave the shared text whole for
    // the next.
    std::function<std::string(std::string)> estraga;  // from the grid's own CSV
    // Left null where the case only asks that the ways of reading agree, whether they score the
    // file or refuse it.
    const char* recusa = nullptr;  // where known: how the refusal starts
};
void PrintTo(const CasoParalelo& c, std::ostream* os) { *os << c.nome; }

class ScorerReadsInParallel : public testing::TestWithParam<CasoParalelo> {};

// A jittered grid and its CSV of estimates (positions, a text column, K, H, k1, k2 a little off).
const Malha& malha_paralela()
{
    static const Malha m(perfil_de(ctrlpoints), Grade{160, 120, Diagonais::iguais, 0.2, 3});
    return m;
}
const std::string& csv_paralelo()
{
    // Built once, on first use, and then shared, since writing this many rows for each case would
    // be slow.
    static const std::string csv = [] {
        const auto e = exatos_da_grade(malha_paralela());
        std::string t = "i,k,x,y,z,note,K,H,k1,k2\n";
        for (std::size_t v = 0; v < e.size(); ++v) {
            t += std::to_string(e[v].indice) + "," + std::to_string(e[v].k);
            for (float x : e[v].posicao) t += "," + g17(x);
            t += ",some words to make the rows long enough";
            // These values are not rounded to float. The offset runs over 13 steps of 1e-4: for v
            // = 2, g = 1 it is (14 + 1) % 13 = 2, so 2e-4.
            for (std::size_t g = 0; g < QUANTIDADES.size(); ++g) t += "," + g17(e[v].valor[g] + 1e-4 * double((v * 7 + g) % 13));
            t += "\n";
        }
        return t;
    }();
    return csv;
}

TEST_P(ScorerReadsInParallel, AsOneThreadDoes)
{
    const Malha& m = malha_paralela();
    const std::string texto = GetParam().estraga(csv_paralelo());
    // A file that fitted in one block would give the threads nothing to share, and the comparison
    // would prove nothing. This fails loudly if the fixture ever shrinks.
    ASSERT_GT(texto.size(), std::size_t(3) << 20);  // several of the 1 MiB blocks
    auto pontua = [&](int linhas) {
        auto v = verdade_da_grade(m);
        EntradaTexto e(texto);
        return avalia_estimativas(e, *v, {}, false, linhas);
    };
    const auto um = pontua(1), varios = pontua(4);
    // The same bytes in a regular file, which the threads read themselves at their blocks'
    // offsets: what the stream gives, to the last bit.
    {
        const PastaTemporaria pasta("paralelo");
        const std::string caminho = pasta / "e.csv";
        // The stream is a temporary, closed at the end of this statement, so the bytes are on file
        // before fopen below. Binary mode keeps the line ends as the case made them.
        std::ofstream(caminho, std::ios::binary) << texto;
        for (const int linhas : {4, 3}) {
            auto v = verdade_da_grade(m);
            std::FILE* f = std::fopen(caminho.c_str(), "rb");
            ASSERT_NE(f, nullptr);
            EntradaArquivo e(f, caminho);
            const auto do_arquivo = avalia_estimativas(e, *v, {}, false, linhas);
            // Closed after the scoring, which reads through f, and before the assertions, since a
            // failed ASSERT returns from the test at once.
            std::fclose(f);
            // Both must be figures or both a refusal; the std::get calls below would throw
            // otherwise.
            ASSERT_EQ(do_arquivo.index(), varios.index()) << linhas << " threads";
            if (const auto* erro = std::get_if<std::string>(&varios)) EXPECT_EQ(std::get<std::string>(do_arquivo), *erro) << linhas << " threads";
            else EXPECT_EQ(json_avaliacao(std::get<Avaliacao>(do_arquivo)), json_avaliacao(std::get<Avaliacao>(varios))) << linhas << " threads";
        }
    }
    ASSERT_EQ(um.index(), varios.index());
    // Where a case says how it is refused, agreement is not enough: one thread and four could both
    // accept the file.
    ASSERT_TRUE(!GetParam().recusa || std::holds_alternative<std::string>(um)) << "scored, where it is refused";
    if (const auto* erro = std::get_if<std::string>(&um)) {
        // The whole sentence must match, so the threads have to agree on the first fault in the
        // file and not on the first one that some thread happens to meet.
        EXPECT_EQ(*erro, std::get<std::string>(varios));
        if (std::string(GetParam().nome) == "RepeatedVertexBothOutOfPlace") {  // lines 9000 and 14000, moved up by the one removed
            EXPECT_EQ(*erro, "line 13999: the vertex (i, k) = (1, 1) was already given on line 8999");
        }
        if (GetParam().recusa) {
            EXPECT_EQ(erro->rfind(GetParam().recusa, 0), 0u) << *erro;
        }
        // A refused file has no figures to compare.
        return;
    }
    const auto& a = std::get<Avaliacao>(um);
    const auto& b = std::get<Avaliacao>(varios);
    ASSERT_EQ(a.quantidades.size(), b.quantidades.size());
    for (std::size_t q = 0; q < a.quantidades.size(); ++q)
        for (const auto& [x, y] : {std::pair{&a.quantidades[q].todos, &b.quantidades[q].todos}, std::pair{&a.quantidades[q].interior, &b.quantidades[q].interior}}) {
            EXPECT_EQ(x->n, y->n);
            EXPECT_EQ(x->faltando, y->faltando);
            // Adding the squares in blocks rounds differently from one long sum, so the rms gets a
            // relative tolerance. The counts, medians and maxima do not depend on how a sum is
            // split and are compared exactly.
            EXPECT_NEAR(x->rms, y->rms, 1e-12 * x->rms);
            EXPECT_EQ(x->mediana, y->mediana);
            EXPECT_EQ(x->rel_mediana, y->rel_mediana);
            EXPECT_EQ(x->maximo, y->maximo);
            EXPECT_EQ(x->lugar_do_maximo.vertice, y->lugar_do_maximo.vertice);
        }
    EXPECT_EQ(a.diagnosticos.size(), b.diagnosticos.size());
}

// Line n (1-based) of t replaced, or removed with "\r" (a marker no row holds).
std::string com_linha(std::string t, std::size_t n, const std::string& nova)
{
    std::size_t ini = 0;
    for (std::size_t i = 1; i < n; ++i) ini = t.find('\n', ini) + 1;
    const std::size_t fim = t.find('\n', ini);
    // A removal takes the line end too, one character more, so the later lines move up by one.
    // Replacing with "" keeps the line end and leaves a blank line, which is another case.
    return t.replace(ini, fim - ini + (nova == "\r" ? 1 : 0), nova == "\r" ? "" : nova);
}

// A row of the parallel CSV with its field n (0-based: i, k, x, y, z, note, K, ...) replaced.
std::string com_campo(std::string linha, std::size_t n, const std::string& novo)
{
    std::size_t de = 0;
    for (std::size_t i = 0; i < n; ++i) de = linha.find(',', de) + 1;
    // The last field has no comma after it, so the search gives npos and the row's length is used
    // in its place. The row must come without its line end, as texto_da_linha gives it, or the
    // last field would take the line end with it.
    return linha.replace(de, std::min(linha.find(',', de), linha.size()) - de, novo);
}
// Field 2 is x. The new value keeps the row well formed, with the right i and k, so the position
// is its only fault.
std::string com_posicao(const std::string& linha, const std::string& x) { return com_campo(linha, 2, x); }

// The text of line n (1-based) of t.
std::string texto_da_linha(const std::string& t, std::size_t n)
{
    std::size_t ini = 0;
    for (std::size_t i = 1; i < n; ++i) ini = t.find('\n', ini) + 1;
    // The line end is left out, so the result can go straight to com_linha, which keeps the one
    // already there.
    return t.substr(ini, t.find('\n', ini) - ini);
}

INSTANTIATE_TEST_SUITE_P(
    Scorer, ScorerReadsInParallel,
    testing::Values(
        CasoParalelo{"Valid", [](std::string s) { return s; }},
        CasoParalelo{"EmptyFields", [](std::string s) { return com_linha(com_linha(s, 9000, "3,74,,,,,,,,"), 15000, "1,124,,,,,,,,"); }},
        CasoParalelo{"NotANumberLateAndAnotherLater", [](std::string s) { return com_linha(com_linha(s, 17000, "1,2,3"), 12001, "0,0,0,0,0,x,abc,0,0,0"); }},
        CasoParalelo{"RepeatedVertexFarApart", [](std::string s) { return com_linha(s, 16000, texto_da_linha(s, 3)); }},
        CasoParalelo{"RepeatedVertexFirstOutOfPlace", [](std::string s) { return com_linha(s, 5000, texto_da_linha(s, 12000)); }},
        CasoParalelo{"RepeatedVertexBothOutOfPlace",
                     [](std::string s) { return com_linha(com_linha(com_linha(s, 14000, texto_da_linha(s, 4)), 9000, texto_da_linha(s, 4)), 4, "\r"); }},
        CasoParalelo{"BlankLineInside", [](std::string s) { return com_linha(s, 11111, ""); }},
        CasoParalelo{"BlankLinesAtTheEnd", [](std::string s) { return s + "\n\n  \n"; }},
        CasoParalelo{"NoLineEndAtTheEnd", [](std::string s) { return s.substr(0, s.size() - 1); }},
        CasoParalelo{"CrLfLineEnds", [](std::string s) {
                         std::string r;
                         // One byte more for each line, so the block bounds fall elsewhere than in
                         // the plain file, and a bound may fall between the CR and the LF.
                         for (const char c : s) r += c == '\n' ? std::string("\r\n") : std::string(1, c);
                         return r;
                     }},
        CasoParalelo{"LineLongerThanTheBoundAtTheEnd", [](std::string s) { return s + std::string(MAIOR_LINHA_DE_TESTE + 10, '1'); }},
        CasoParalelo{"TooFewRows", [](std::string s) { return com_linha(s, 19000, "\r"); }},
        CasoParalelo{"TooManyRows", [](std::string s) { return s + texto_da_linha(s, 2) + "\n"; }},
        CasoParalelo{"LineLongerThanTheBound", [](std::string s) { return com_linha(s, 13000, std::string(MAIOR_LINHA_DE_TESTE, '1')); }},
        CasoParalelo{"NanAsMissing", [](std::string s) { return com_linha(s, 7000, "1,55,nan,nan,nan,x,nan,nan,1,nan"); }},
        // Wrong positions far into the file, found where their rows are scored, named by their line.
        CasoParalelo{"OtherPositionFarIn", [](std::string s) { return com_linha(s, 17000, com_posicao(texto_da_linha(s, 17000), "9")); },
                     "line 17000: the file's vertex is at (9, "},
        CasoParalelo{"OtherPositionBeforeANonNumberLater",
                     [](std::string s) { return com_linha(com_linha(s, 16500, "1,2,3"), 16000, com_posicao(texto_da_linha(s, 16000), "9")); },
                     "line 16000: the file's vertex is at (9, "},
        CasoParalelo{"NonNumberBeforeAnOtherPositionLater",
                     [](std::string s) { return com_linha(com_linha(s, 16000, com_posicao(texto_da_linha(s, 16000), "9")), 3000, com_campo(texto_da_linha(s, 3000), 6, "abc")); },
                     "line 3000: K = 'abc'"},
        CasoParalelo{"OtherPositionMovedFarFromItsPlace",
                     [](std::string s) { return com_linha(com_linha(s, 18000, com_posicao(texto_da_linha(s, 3), "9")), 3, texto_da_linha(s, 18000)); },
                     "line 18000: the file's vertex is at (9, "},
        CasoParalelo{"OtherPositionOnTheEarlierOfARepeat",
                     [](std::string s) { return com_linha(com_linha(s, 15000, texto_da_linha(s, 3)), 3, com_posicao(texto_da_linha(s, 3), "9")); },
                     "line 3: the file's vertex is at (9, "}),
    [](const testing::TestParamInfo<CasoParalelo>& i) { return std::string(i.param.nome); });

// On several threads, the same file gives the same figures every time, to the last bit, on
// any number of them (however the blocks fall to the threads), and one thread's to rounding.
TEST(ScorerInParallel, SameBitsEveryTime)
{
    auto pontua = [](int linhas) {
        auto v = verdade_da_grade(malha_paralela());
        EntradaTexto e(csv_paralelo());
        auto r = avalia_estimativas(e, *v, {}, false, linhas);
        EXPECT_TRUE(std::holds_alternative<Avaliacao>(r)) << std::get<std::string>(r);
        // Moves the figures out of a local that is about to go. If the file was refused, the check
        // above reports it and this throws, which ends the test.
        return std::get<Avaliacao>(std::move(r));
    };
    const Avaliacao um = pontua(1), varios = pontua(4);
    const std::string json = json_avaliacao(varios);
    // Four threads are tried three times over because the blocks may fall to them differently on
    // each run; 2, 3 and 8 change how many there are to share them.
    for (const int linhas : {4, 4, 4, 2, 3, 8}) EXPECT_EQ(json_avaliacao(pontua(linhas)), json) << linhas << " threads";
    // The one-thread result must give the same JSON text too, while the raw rms below is held only
    // to its tolerance.
    EXPECT_EQ(json_avaliacao(um), json) << "one thread";
    ASSERT_EQ(um.quantidades.size(), varios.quantidades.size());
    for (std::size_t q = 0; q < um.quantidades.size(); ++q)
        for (const auto& [x, y] : {std::pair{&um.quantidades[q].todos, &varios.quantidades[q].todos},
                                   std::pair{&um.quantidades[q].interior, &varios.quantidades[q].interior}}) {
            EXPECT_EQ(x->n, y->n);
            // The bound is relative: for an rms of 1e-3 the two may differ by 1e-15.
            EXPECT_NEAR(x->rms, y->rms, 1e-12 * x->rms);
            EXPECT_EQ(x->mediana, y->mediana);
            EXPECT_EQ(x->maximo, y->maximo);
        }
}

}  // namespace
