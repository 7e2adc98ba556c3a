// The exact answer an estimate is scored against: per point (a grid's vertex, in the order the
// export writes them, or a file's point, in its order) its exact curvatures, its position as
// the files write it and the two areas an integrated estimate may have been multiplied by;
// a grid's (ring, sample) lookup is a layer over the points. A grid is produced a parallel at
// a time, so that scoring a large one holds a few parallels, not the mesh.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "surface/grade.h"
#include "surface/ponto.h"
#include "surface/superficie.h"
#include "surface/tabela.h"

// The quantities an estimate may give are the four of surface/ponto.h, reported in the order
// of QUANTIDADES, each in the column, property or array (and JSON key) nome_de names,
// case-sensitive: K in 1/units^2, the rest in 1/units. Signs are against the drawn normal: a
// cylinder of radius R has K = 0, H = -1/(2R), k1 = 0, k2 = -1/R.

// One vertex of the mesh being scored.
struct Exato {
    int indice = 0;         // ring: i with --grade, j on the viewer's grid
    int k = 0;              // sample along the profile (of points that are no grid's: as given)
    bool interior = false;  // false on a pole, on the t = 0 and t = 1 parallels, on the axis
    std::array<double, QUANTIDADES.size()> valor{};  // indexed by Quantidade
    double t = 0;                           // where on the profile
    std::array<float, 3> posicao{};         // as every file writes it (32-bit floats)
    // The vertex's share of its triangles' areas, in units^2: a third of each (barycentric)
    // and the mixed Voronoi area of Meyer, Desbrun, Schroeder and Barr (2003). 0: not known
    // (the integrated-value diagnoses are then not tried).
    double area_baricentrica = 0, area_mista = 0;
};

// The exact answer at a point from its analysis (surface/ponto.h): the four quantities in
// double, t, the position rounded to float; the areas not known (0).
template <class W>
Exato exato_de(const Analise<W>& p, int indice, int k, bool interior)
{
    Exato e{indice, k, interior, {}, double(p.t), {}, 0, 0};
    for (const Quantidade q : QUANTIDADES) e.valor[std::size_t(q)] = double(valor_de(p, q));
    for (std::size_t c = 0; c < 3; ++c) e.posicao[c] = static_cast<float>(p.position[c]);
    return e;
}

// How a grid's files name its vertices: the ring and the sample, and the vertex each pair
// is. A layer over the points of a grid; points that are no grid's (located from a file)
// have none.
class ChavesDaGrade {
public:
    virtual ~ChavesDaGrade() = default;
    // The vertex with ring `anel` and sample `k`, or -1 when there is none.
    virtual std::int64_t indice_de(int anel, int k) const = 0;
    // How the ring index is named in this mesh's files: "j" on the viewer's grid, else "i".
    virtual std::string_view nome_do_anel() const = 0;
};

// The exact answer for a list of points: each point, in the order given, with its exact
// values; looked up one at a time; consecutive lookups are cheap, scattered ones may cost a
// parallel's analysis each (on a grid produced as it is walked).
class Verdade {
public:
    virtual ~Verdade() = default;
    virtual std::int64_t vertices() const = 0;
    // How many of them are interior.
    virtual std::int64_t interiores() const = 0;
    // Vertex v, 0 <= v < vertices(); the reference holds until the next call.
    virtual const Exato& vertice(std::int64_t v) = 0;
    // The grid's (ring, sample) lookup over these points, or nullptr when they are no grid's.
    virtual const ChavesDaGrade* chaves() const { return nullptr; }
    // chaves()'s name of the ring, or "i" without a grid.
    std::string_view nome_do_anel() const
    {
        const ChavesDaGrade* c = chaves();
        return c ? c->nome_do_anel() : std::string_view("i");
    }
    // The points in a few words, e.g. "the viewer's 36 x 30 grid" or "--grade 9,5, tremor 0.3, seed 7".
    virtual std::string descricao() const = 0;
    // The same mesh's command-line options ("" for the viewer's grid, "--grade 9,5 ...").
    virtual std::string opcoes() const = 0;
    // Another walk of the same points, for another thread.
    virtual std::unique_ptr<Verdade> copia() const = 0;
    // The first vertex at or after v (at most vertices()) where a walk starts at no cost for
    // what lies before it: a parallel's first on a grid produced as it is walked, else v.
    virtual std::int64_t corte(std::int64_t v) const { return v; }
};

// Points given one by one, with no grid over them (Exato::indice and k as given, not looked up).
std::unique_ptr<Verdade> verdade_dos_pontos(Tabela<Exato> pontos, std::string descricao);

// A grid given vertex by vertex (ring, sample pairs unique); names the ring "i" unless told.
std::unique_ptr<Verdade> verdade_da_tabela(std::vector<Exato> vertices, std::string descricao = "the given vertices",
                                           std::string nome_do_anel = "i");

// The viewer's grid of `s`, built from profile `p`: ring j by ring, sample k along each (id
// j * 30 + k), K, H, k1 and k2 as the store holds them. The interior is every vertex off the
// t = 0 parallel (where a profile that starts on the axis has its pole; of a closed chain,
// every vertex) and off a joint of `p` where a curvature jumps; the grid has no t = 1
// parallel. The areas are those of the PLY's triangles.
std::unique_ptr<Verdade> verdade_do_visualizador(const Superficie& s, const Perfil& p);
// The same as a table.
std::vector<Exato> exatos_do_visualizador(const Superficie& s, const Perfil& p);

// The --grade mesh `m` (kept by reference), tremor included; the interior is Malha::interior's
// (off rims, poles and joints where a curvature jumps).
std::unique_ptr<Verdade> verdade_da_grade(const Malha& m);
// The whole mesh as a table.
std::vector<Exato> exatos_da_grade(const Malha& m);

// Adds each corner's share of triangle (a, b, c) to the two areas of `pa`, `pb`, `pc`.
// Positions in units.
void soma_areas(const std::array<double, 3>& a, const std::array<double, 3>& b, const std::array<double, 3>& c,
                Exato& pa, Exato& pb, Exato& pc);
