// Scoring a curvature estimate against the exact values: reads a CSV of estimates and gives,
// per quantity, the absolute and relative errors over all vertices and over the interior.
// Pure: the caller reads the file and supplies the exact values; nothing here does I/O.
#pragma once

#include <array>
#include <cstddef>
#include <span>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

#include "surface/grade.h"
#include "surface/perfil.h"
#include "surface/ponto.h"
#include "surface/superficie.h"

// The quantities an estimate may give are the four of surface/ponto.h, reported in the order
// of QUANTIDADES, each in the CSV column (and JSON key) nome_de names, case-sensitive. Signs
// are against the drawn normal: a cylinder of radius R has K = 0, H = -1/(2R), k1 = 0, k2 = -1/R.

// One vertex of the mesh being scored, in the order the export writes them.
struct Exato {
    int indice = 0;         // ring: i with --grade, j on the viewer's grid
    int k = 0;              // sample along the profile
    bool interior = false;  // false on a pole, on the t = 0 and t = 1 parallels, on the axis
    std::array<double, QUANTIDADES.size()> valor{};  // indexed by Quantidade
};

// The errors e = estimate - exact of one quantity over a set of vertices. With n = 0 the
// other fields are meaningless (reported as null / "-").
struct Estatisticas {
    std::size_t n = 0;
    double rms = 0;          // sqrt(mean of e^2)
    double mediana = 0;      // median of |e| (the mean of the middle two when n is even)
    double maximo = 0;       // largest |e|
    double rel_mediana = 0;  // median of |e| / max(|exact|, 1e-12)
    double rel_maximo = 0;   // largest of the same
};

struct AvaliacaoQuantidade {
    Quantidade quantidade;
    Estatisticas todos, interior;
};

struct Avaliacao {
    std::vector<AvaliacaoQuantidade> quantidades;  // those the header names, in QUANTIDADES order
    std::size_t vertices = 0;
    bool por_indice = false;  // rows matched by their index columns, not by their order
};

// The exact values of the viewer's grid `s`, in the order its CSV has them
// (ring j by ring, sample k along each), index (j, k): K, H, k1 and k2 as the store holds
// them (the same analysis with float working values). The interior is every vertex off
// the t = 0 parallel (where a profile that starts on the axis has its pole; of a closed
// chain, every vertex) and off a joint of `p` where a curvature jumps; the grid has no t = 1
// parallel. `p` is the profile the store was built from.
std::vector<Exato> exatos_do_visualizador(const Superficie& s, const Perfil& p);

// The exact values of the --grade mesh `m` at its vertices (tremor included), in its vertex
// order, index (i, k). The interior is every vertex off the t = 0 and t = 1 parallels, which
// holds every pole.
std::vector<Exato> exatos_da_grade(const Malha& m);

// Reads `csv` (a header line, then one row per vertex; commas, optional spaces around fields,
// LF or CRLF line ends, header names optionally in double quotes) and scores its columns K, H,
// k1, k2 against `exatos`; other columns are ignored. The rows are the vertices in the order
// of `exatos`, unless the header names both `nome_indice` ("i" or "j") and "k": then each row
// is the vertex with that index pair, in any order. Either way there is exactly one row per
// vertex. Every estimate must be a finite number of magnitude at most MAIOR_ESTIMATIVA, so
// that every error, its square summed over the mesh and its relative size are finite.
//
// Returns the scores, or one sentence starting "line N: " naming the first line at fault: no
// header or no known column, a repeated column, only one of the index columns, a row with a
// different number of fields, a non-number, an index that is not an integer or names no
// vertex or one already given, too many or too few rows (the line after the last then).
inline constexpr double MAIOR_ESTIMATIVA = 1e100;  // 1/units^2 or 1/units
std::variant<Avaliacao, std::string> avalia(std::string_view csv, std::span<const Exato> exatos,
                                            std::string_view nome_indice);

// Scores estimates already read: estimativas[q] holds one value of quantity QUANTIDADES[q] per
// vertex, in the order of `exatos` (exatos.size() of them), or is nullptr where that quantity
// is not given. Each value must be finite and at most MAIOR_ESTIMATIVA in magnitude (the
// caller checks). por_indice is false.
Avaliacao avalia_estimativas(std::span<const Exato> exatos, const std::array<const double*, QUANTIDADES.size()>& estimativas);

// The scores as a text table, one row per quantity and vertex set, with a title line.
std::string texto_avaliacao(const Avaliacao& a);

// The scores as JSON: {"K": {"n": .., "rms": .., "median": .., "max": .., "rel_median": ..,
// "rel_max": .., "interior": {the same keys}}, ...} for the quantities given, numbers with 17
// significant digits, null where n = 0; a final newline.
std::string json_avaliacao(const Avaliacao& a);
