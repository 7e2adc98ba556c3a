// Scoring a curvature estimate against the exact values: per quantity, the absolute and
// relative errors over all vertices and over the interior, where the largest is, how many
// vertices the estimate left out, and the usual mistakes the estimate looks like.
// Pure: the values come in as numbers (scoring/estimativas.h reads them from files).
#pragma once

#include <array>
#include <memory>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

#include "scoring/verdade.h"

// Where a largest error is: the vertex, its ring and sample, and t on the profile.
struct Lugar {
    std::int64_t vertice = -1;
    int anel = 0, k = 0;
    double t = 0;
};

// The errors e = estimate - exact of one quantity over a set of vertices. With n = 0 the
// other fields are meaningless (reported as null / "-").
struct Estatisticas {
    std::size_t n = 0;
    double rms = 0;          // sqrt(mean of e^2)
    double mediana = 0;      // median of |e| (the mean of the middle two when n is even)
    double maximo = 0;       // largest |e|
    // Relative errors |e| / max(|exact|, 1e-3 s), s the quantity's scale: the RMS of its exact
    // values over every vertex given one (where they are all 0, the absolute error).
    double rel_mediana = 0;  // median of the relative errors
    double rel_maximo = 0;   // largest of the same
    std::size_t faltando = 0;  // vertices of the set the estimate gave no value for
    Lugar lugar_do_maximo;     // where |e| is largest (the first such vertex)
    // The figures curvature papers print, over the same set. Relative to the set's largest
    // exact |value| m: max |e| / m and mean |e| / m (NaN where m = 0: every exact value 0).
    double maximo_sobre_maior = 0, media_sobre_maior = 0;
    // PCPNet's (Guerrero et al. 2018) normalised error per vertex L = |e| / max(|exact|, 1),
    // the 1 in the quantity's units (1/units^2 for K, 1/units else): its mean and its RMS.
    double pcpnet_L = 0, pcpnet_rms = 0;
};

struct AvaliacaoQuantidade {
    Quantidade quantidade;
    Estatisticas todos, interior;
};

// A usual mistake the estimate of one quantity looks like: its RMS error as given and with the
// mistake undone, over the interior (over every vertex when the interior is empty).
struct Diagnostico {
    std::string nome;      // one of the names below
    Quantidade quantidade;     // the quantity whose values look mistaken
    double rms_antes = 0, rms_depois = 0;
    // The other diagnoses of the quantity that undo it as well (RMS within 25%, or both at
    // rounding): on this mesh they cannot be told apart (on the unit sphere -H is K).
    std::vector<std::string> iguais;
};

// The mistakes tried, by name; each is named when undoing it leaves at most a quarter of the
// RMS error, and that error is over 1e-6 of the values' scale (the larger RMS of the exact
// values and of the estimate; finer is rounding):
//   "other normal":  H, k1, k2 measured against the other normal: H given as -H, k1 as -k2,
//                    k2 as -k1 (negated, so k1 and k2 exchanged);
//   "k1 and k2 exchanged": k1 given as k2 and k2 as k1 (k1 <= k2);
//   "magnitudes":    H, k1 or k2 given as |H|, |k| (no value below 0);
//   "doubled":       H given as k1 + k2 (a Laplacian's length not halved);
//   "halved":        K given as K / 2;
//   "K and H exchanged": K given as H and H as K;
//   "integrated, barycentric area" and "integrated, mixed Voronoi area": the value times the
//                    vertex's area (a third of its triangles', or Meyer et al.'s mixed area),
//                    undone by dividing by it; the mixed reading only where it undoes more
//                    and not as well (Diagnostico::iguais), else the barycentric one.
inline constexpr double DIAGNOSTICO_FATOR = 0.25;

struct Avaliacao {
    std::vector<AvaliacaoQuantidade> quantidades;  // those the file gives, in QUANTIDADES order
    std::size_t vertices = 0;
    bool por_indice = false;       // rows matched by their index columns, not by their order
    bool posicoes_conferidas = false;  // the file's positions were checked against the mesh
    std::string malha;             // the mesh scored against, as Verdade::descricao says it
    std::string nome_do_anel = "i";
    bool com_grade = true;  // the mesh has (ring, k) keys (Verdade::chaves): places are named by them
    std::vector<Diagnostico> diagnosticos;
    // Sentences on what limits the scores: positions at float32 precision (every one given is
    // a float32, or its text to 9 digits) while some quantity's interior RMS error is within a
    // factor of 10 of what their rounding alone moves a discrete curvature by on this mesh: about
    // d / A in 1/units and d (|k1| + |k2|) / A for K, d = 2^-24 of the vertex's largest
    // |coordinate|, A its barycentric area (edge length squared), RMS over the interior;
    // not for an estimate within a few float32 roundings of the exact values (a median
    // relative error under 1e-6), which nothing limits.
    std::vector<std::string> avisos;
    // With Pontuacao::guarda: per quantity in Quantidade order, the estimate at each vertex as
    // given (NaN where not given); empty otherwise.
    std::array<std::vector<double>, QUANTIDADES.size()> estimativas;
};

// Every estimate must be finite and of magnitude at most MAIOR_ESTIMATIVA, so that every
// error, its square summed over the mesh and its relative size are finite.
inline constexpr double MAIOR_ESTIMATIVA = 1e100;  // 1/units^2 or 1/units

// Scores values as they arrive, in any order (in vertex order costs the least: the exact
// values are then produced once, a parallel at a time). Memory: the errors the medians need,
// indexed by vertex, 16 bytes per scored value while every quantity of the mesh fits in 2^20
// values, else 8 (32-bit floats; the medians then have 7 significant digits); with guarda,
// 8 bytes per value more.
//
// Several threads may score at once, each through its own Parte (its own walk of the exact
// values), each given other vertices; the parts are joined before conclui.
class Pontuacao {
public:
    struct Coluna;
    // The values one thread scores.
    class Parte {
    public:
        ~Parte();
        // The estimate x of quantity g at vertex v (0 <= v < vertices, each pair once; NaN:
        // no value, counted as missing). x must be NaN or finite with |x| <= MAIOR_ESTIMATIVA.
        void soma(Quantidade g, std::int64_t v, double x);
        // Whether a file's position of vertex v is the mesh's: each coordinate within 1e-5 of
        // the vertex's largest |coordinate|, so that text with 6 significant digits passes.
        // Also notes how finely the positions are given (Avaliacao::avisos).
        bool mesma_posicao(std::int64_t v, const double p[3]);
        Verdade& verdade() { return *verdade_; }
        // What this part has scored since it was made or last taken from, as a part of its
        // own (on the scores' exact mesh, for Pontuacao::junta only); this one starts again
        // from nothing. Parts joined in a fixed order give the same sums, to the last bit.
        std::unique_ptr<Parte> retira();

    private:
        friend class Pontuacao;
        Parte(Pontuacao& p, Verdade& v, std::unique_ptr<Verdade> propria);
        Pontuacao& p_;
        std::unique_ptr<Verdade> propria_;
        Verdade* verdade_;
        std::unique_ptr<Coluna[]> colunas_;  // one per quantity
        // The positions checked: whether all are at float32 precision, and the sums of the
        // squared reach of their rounding, in H, k1, k2 and in K, over the interior.
        bool flutuantes_ = true;
        std::size_t posicoes_ = 0, alcances_ = 0;
        double alcance_k_ = 0, alcance_K_ = 0;
    };

    // `dadas`: the quantities the estimate gives. The per-vertex arrays are not written
    // before the scores: their pages are faulted in by the parts that score.
    Pontuacao(Verdade& verdade, std::array<bool, QUANTIDADES.size()> dadas, bool guarda = false);
    ~Pontuacao();
    Pontuacao(const Pontuacao&) = delete;
    Pontuacao& operator=(const Pontuacao&) = delete;

    // Adds a quantity the estimate gives, found after the start (a VTK file's arrays); not
    // while parts other than the first score.
    void ativa(Quantidade g);
    bool dada(Quantidade g) const { return dadas_[std::size_t(g)]; }
    // The first part's, on `verdade` itself.
    void soma(Quantidade g, std::int64_t v, double x) { principal_->soma(g, v, x); }
    bool mesma_posicao(std::int64_t v, const double p[3]) { return principal_->mesma_posicao(v, p); }
    const Exato& vertice(std::int64_t v) { return verdade_.vertice(v); }
    Verdade& verdade() { return verdade_; }

    // Another part, on a copy of the exact mesh (Verdade::copia), and its figures added in.
    std::unique_ptr<Parte> parte();
    void junta(const Parte& p);

    // The scores; a vertex never given a value of a quantity counts as missing. `threads`
    // threads find the medians. Once: the per-vertex errors are freed.
    Avaliacao conclui(bool por_indice, bool posicoes_conferidas, int threads = 1);

private:
    struct Armazem;
    void ativa(std::array<bool, QUANTIDADES.size()> novas);
    Verdade& verdade_;
    std::array<bool, QUANTIDADES.size()> dadas_;
    bool guarda_;
    std::unique_ptr<Armazem> armazem_;
    std::unique_ptr<Parte> principal_;
};

// The scores as a text table, one row per quantity and vertex set, with a title line, a
// second table of the papers' figures (the same rows: max and mean error over the largest
// exact |value|, PCPNet's L and RMS), the largest errors' places, a line per warning ("warning: ..."), and a line per diagnosis: "looks like ...: undone, RMS a → b"
// (diagnoses that cannot be told apart in one line: "looks like ... or ..., which this mesh
// cannot tell apart: ...").
std::string texto_avaliacao(const Avaliacao& a);

// The scores as JSON: {"K": {"n": .., "rms": .., "median": .., "max": .., "rel_median": ..,
// "rel_max": .., "missing": .., "max_at": {"vertex": .., "i": .., "k": .., "t": ..} ("i", "k" only
// on a grid),
// "max_over_largest": .., "mean_over_largest": .., "pcpnet_L": .., "pcpnet_rms": ..,
// "interior": {the same keys}}, ..., "diagnoses": [{"name": .., "quantity": .., "rms_before":
// .., "rms_after": .., "alike": [names]}, ...], "warnings": [sentences], "mesh": ..,
// "positions_checked": ..} for the quantities given,
// numbers with 17 significant digits, null where n = 0 ("max_at" too) and the figures over the
// largest exact |value| null where it is 0; a final newline.
std::string json_avaliacao(const Avaliacao& a);
