// Any points of space as the points an estimate is scored at: each located on the exact surface
// (surface/pontos_exatos.h) and analysed at its nearest point, the set refused when a point is
// beyond a tolerance or has no single nearest point, and then the exact answer
// (scoring/verdade.h) the estimate's values and vectors are scored against, by the points'
// order; triangles over them, when there are any, give each point's areas.
//
// Units: the points', which are the profile's; positions, normals and directions in the
// points' frame (`eixo`, surface/pontos_exatos.h).
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "scoring/angulos.h"
#include "scoring/verdade.h"
#include "surface/perfil.h"
#include "surface/pontos_exatos.h"
#include "surface/tabela.h"

// The default tolerance as a fraction of the diagonal of the surface's bounding box: a mesh
// remeshed from a 144 x 120 grid lies within a few 1e-4 of it.
inline constexpr double TOLERANCIA_RELATIVA = 1e-2;

// TOLERANCIA_RELATIVA times the diagonal of the bounding box of `p`'s solid (units).
double tolerancia_padrao(const Perfil& p);

// Every point of `q` located and analysed, on `linhas` threads (one for few points).
Tabela<PontoExato> localiza_todos(const Localizador& l, std::span<const V3> q, Eixo eixo, int linhas);

// How far a set of located points lies from the surface, and where a point has no single
// nearest surface point: what a refusal needs.
struct Lonjuras {
    std::size_t mais_longe = 0;  // the farthest point from the surface (the first of equals)
    double distancia = -1;       // its |distancia|, units; -1: no points
    std::optional<std::size_t> empatado;  // the first point with no single nearest surface point
    Empate empate = Empate::nenhum;       // why
    double distancia_do_empatado = 0;     // its |distancia|
};

// The Lonjuras of points located one by one.
Lonjuras lonjuras_de(std::span<const PontoExato> exatos);

// Points located for scoring: per point what its scores need of its nearest surface point,
// not the whole analysis (about 190 bytes a point).
struct PontosLocalizados {
    // Point i's exact answer (Exato): indice i, k 0, the four quantities and t of its nearest
    // point, the point's own position (as a float32, what a position is checked against) and
    // whether it is interior (verdade_dos_localizados); no areas yet.
    Tabela<Exato> exatos;
    Tabela<V3> normais, d1, d2;  // at the nearest point, unit, in the points' frame
    Tabela<double> distancias;   // signed along the normal (localiza.h), units
    Lonjuras lonjuras;
};

// Every point of `q` (in the frame of `eixo`) located on the surface of `p` and given its exact
// answer, on `tarefas` threads (the same bits on any number).
PontosLocalizados localiza_para_pontuar(const Localizador& l, std::span<const V3> q, Eixo eixo, int tarefas);

// Why a set of located points cannot be scored: the farthest point beyond the tolerance, or
// else the first with no single nearest surface point. Worded by each face.
struct RecusaDosPontos {
    bool longe = false;      // true: beyond the tolerance; false: a tie (`empate`)
    std::size_t ponto = 0;   // its index, from 0
    double distancia = 0;    // |distancia| of the farthest point, units
    std::optional<Eixo> outro_eixo;  // longe: an axis about which every point is within it
    Empate empate = Empate::nenhum;
};

// The refusal of points `q`, located about `eixo` with Lonjuras `e`, with `tolerancia` (units)
// the largest |distancia| accepted; nothing when they can be scored. The other axes are tried,
// x, y, z in order, only for a point beyond the tolerance.
std::optional<RecusaDosPontos> recusa_dos_pontos(const Localizador& l, std::span<const V3> q, const Lonjuras& e, Eixo eixo, double tolerancia,
                                                 int tarefas);

// "x", "y" or "z".
const char* nome_do_eixo(Eixo e);

// How a face's refusal names the settings that change it: the one that sets the tolerance
// (e.g. "--tolerancia D") and the one that names the points' axis (e.g. "--eixo"); empty: the
// sentence names none.
struct NomesDosAjustes {
    std::string_view tolerancia, eixo;
};

// Refusal `r` of the point at `q` in one sentence, numbers to 6 significant digits: "point N
// at (x, y, z) is D from the surface, beyond the tolerance T (1% of ...)" (that parenthesis
// when `padrao`: the tolerance is tolerancia_padrao's), "; the points fit the surface turned
// about A" and what to give; or "point N at (x, y, z) has no single nearest surface point
// (why): its exact values are not defined".
std::string frase_da_recusa(const RecusaDosPontos& r, const V3& q, double tolerancia, bool padrao, const NomesDosAjustes& nomes);

// The exact answer at the points `q` located as `localizados` (its exatos moved here): a point
// is interior unless its nearest surface point lies, within 1e-5 of the surface's bounding box
// diagonal, on an open profile's first or last parallel (a rim or a pole), on the axis, or on a
// joint where a curvature jumps (as a grid's vertices there are not: the values there are
// one-sided); each triangle's corner shares of its area added to the points' barycentric and
// mixed areas, in the triangles' order (no triangles: none, and the integrated-value diagnoses
// are not tried), on `tarefas` threads. Every index of `triangulos` must be below q.size().
std::unique_ptr<Verdade> verdade_dos_localizados(PontosLocalizados& localizados, std::span<const V3> q,
                                                 std::span<const std::array<std::int64_t, 3>> triangulos, std::string descricao, int tarefas);

// The estimate's normals and directions (scoring/angulos.h's named columns) scored against
// the exact ones at the located points (before verdade_dos_localizados takes their exatos);
// each point's angles into `por_ponto` when given.
AvaliacaoAngulos angulos_nos_pontos(std::span<const std::string> nomes, std::span<const Tabela<double>> colunas,
                                    const PontosLocalizados& localizados, AngulosPorPonto* por_ponto = nullptr, int tarefas = 1);
