// Scoring estimated normals and principal directions against the exact ones, per point, as
// angles in degrees.
//
// - Normals (nx, ny, nz): the unoriented angle acos(|n_e . n| / |n_e|), in [0, 90] (PCPNet's:
//   its RMS over the points is PCPNet's "RMS angle"), and the oriented angle
//   acos(n_e . n / |n_e|), in [0, 180], each computed as atan2(|n_e x n|, n_e . n) (exact normals
//   score 0, not the 1e-6 degrees of acos's rounding) (an estimator whose normals point the other way has
//   oriented angles near 180: the "other normal").
// - Principal directions (d1x, d1y, d1z and d2x, d2y, d2z): the angle modulo 180 degrees,
//   acos(|d_e . d| / |d_e|), in [0, 90], left out where the point is umbilic to the scale's
//   fraction UMBILICO: |k1 - k2| < UMBILICO x s, s the RMS over the points of
//   sqrt((k1^2 + k2^2) / 2) (there every tangent direction is principal).
// A point whose estimate is missing (NaN in any component) or of zero length is counted
// as missing.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "scoring/avaliacao.h"
#include "surface/tabela.h"

inline constexpr double UMBILICO = 1e-3;

struct ErroAngular {
    std::size_t n = 0, faltando = 0;
    double rms = 0, media = 0, maximo = 0;  // degrees
    std::int64_t onde = -1;                 // the point of the largest, from 0
};

struct AvaliacaoAngulos {
    std::optional<ErroAngular> normal, normal_orientada, d1, d2;
    std::size_t umbilicos = 0;  // points left out of d1 and d2
    double limite_umbilico = 0;  // |k1 - k2| below it is umbilic, 1/units
};

using V3 = std::array<double, 3>;

// Each point's angle of each vector scored (degrees), the ones the figures are made of: one
// per point, NaN where the estimate is missing and, for d1 and d2, where the point is left out
// as umbilic; empty for a vector not scored.
struct AngulosPorPonto {
    std::vector<double> normal, normal_orientada, d1, d2;
};

// `nomes`, `colunas`: the estimate's named scalars (scoring/pontos_lidos.h); the exact
// normals and directions per point and the exact values whose k1 and k2 tell the umbilics
// (the same count). Components are taken from columns nx, ny, nz, d1x ... d2z; a vector whose
// three columns are not all given is not scored. `por_ponto` (nullptr: not kept) receives
// each point's angles. On `tarefas` threads, the same figures on any number.
AvaliacaoAngulos avalia_angulos(std::span<const std::string> nomes, std::span<const Tabela<double>> colunas,
                                std::span<const V3> normais, std::span<const V3> d1, std::span<const V3> d2, std::span<const Exato> exatos,
                                AngulosPorPonto* por_ponto = nullptr, int tarefas = 1);

// Whether avalia_angulos reads the column `nome`: nx, ny, nz, d1x ... d2z.
bool coluna_de_vetor(std::string_view nome);

// A line per vector scored ("normal (unoriented) ..."), for the table.
std::string texto_angulos(const AvaliacaoAngulos& a);
// The JSON members, each with a leading ", ": "normals": {"unoriented": {"n", "missing",
// "rms_angle", "mean_angle", "max_angle", "max_at"}, "oriented": {...}}, "directions":
// {"d1": {...}, "d2": {...}, "umbilics_left_out": .., "umbilic_below": ..}; "" for none.
std::string json_angulos(const AvaliacaoAngulos& a);

// json_avaliacao(a) with json_angulos(*angulos)'s members before its closing brace; a's alone
// when `angulos` is null.
std::string json_com_angulos(const Avaliacao& a, const AvaliacaoAngulos* angulos);
// texto_avaliacao(a) followed by texto_angulos(*angulos)'s lines; a's alone when null.
std::string texto_com_angulos(const Avaliacao& a, const AvaliacaoAngulos* angulos);
