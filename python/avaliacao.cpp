#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <variant>
#include <vector>

#include "cli/opcoes_dados.h"
#include "scoring/angulos.h"
#include "scoring/avaliacao.h"
#include "scoring/estimativas.h"
#include "scoring/pontos_localizados.h"
#include "scoring/verdade.h"
#include "surface/amostra.h"
#include "malha.h"
#include "matrizes.h"
#include "perfil.h"
#include "pontos.h"
#include "registro.h"

namespace {

// `V`, the positions the estimate was made at, as an n x 3 float64 array.
Reais posicoes_de(const py::object& V, std::size_t n)
{
    Reais p = reais(V, "V");
    const auto forma = forma_de(p);
    if (forma != std::vector<py::ssize_t>{py::ssize_t(n), 3})
        throw py::value_error("V has shape " + texto_da_forma(forma) + ": the positions of the mesh's vertices are shape (" + std::to_string(n) +
                              ", 3)");
    exige_finitos(p, "V");
    return p;
}

// Refuses triangles `F` other than the mesh's (what positions cannot tell: --diagonais).
void confere_triangulos(const MalhaPython& m, const py::object& F, const std::string& descricao)
{
    const py::module_ np = py::module_::import("numpy");
    const py::array dados = np.attr("asarray")(F);
    if (dados.dtype().kind() != 'i' && dados.dtype().kind() != 'u')
        throw py::type_error("F takes integer vertex indices, not dtype " + py::str(dados.dtype()).cast<std::string>());
    const auto forma = forma_de(dados), esperada = forma_de(m.F);
    if (forma != esperada)
        throw py::value_error("F has shape " + texto_da_forma(forma) + ": the mesh's triangles are shape " + texto_da_forma(esperada));
    const py::array diferentes = np.attr("flatnonzero")(np.attr("any")(np.attr("not_equal")(dados, m.F), 1));
    if (diferentes.size() > 0) {
        const auto f = diferentes.attr("__getitem__")(0).cast<py::ssize_t>();
        throw py::value_error("F[" + std::to_string(f) + "] = " + py::str(dados.attr("__getitem__")(f).attr("tolist")()).cast<std::string>() +
                              ", where the mesh's triangle is " + py::str(m.F.attr("__getitem__")(f).attr("tolist")()).cast<std::string>() +
                              ": the estimate was made on another mesh than " + descricao);
    }
}

// The estimates of K, H, k1, k2 given (None: not given), each checked and taken as float64.
struct Escalares {
    std::array<Reais, QUANTIDADES.size()> arrays;
    std::array<const double*, QUANTIDADES.size()> ponteiros{};  // null where not given
    std::array<bool, QUANTIDADES.size()> dadas{};
};

// Each of `dados` one estimate per element (`elemento`: "vertex" or "point"; `cada`: the
// sentence's "vertex of the mesh" or "point"): shape (n,), NaN or finite within MAIOR_ESTIMATIVA;
// at least one given unless `nenhum_basta` (vectors are scored besides).
Escalares escalares(const py::object (&dados)[QUANTIDADES.size()], std::size_t n, const std::string& elemento, const std::string& cada,
                    bool nenhum_basta = false)
{
    Escalares r;
    for (std::size_t g = 0; g < QUANTIDADES.size(); ++g) {
        if (dados[g].is_none()) continue;
        const std::string nome(nome_de(QUANTIDADES[g]));
        r.arrays[g] = reais(dados[g], nome.c_str());
        const auto forma = forma_de(r.arrays[g]);
        if (forma != std::vector<py::ssize_t>{py::ssize_t(n)})
            throw py::value_error(nome + " has shape " + texto_da_forma(forma) + ": one estimate per " + cada + " is shape (" + std::to_string(n) +
                                  ",)");
        const double* x = r.arrays[g].data();
        for (std::size_t v = 0; v < n; ++v)
            if (std::isinf(x[v]) || std::abs(x[v]) > MAIOR_ESTIMATIVA)
                throw py::value_error(nome + "[" + std::to_string(v) + "] = " + numero(x[v]) +
                                      (std::isinf(x[v]) ? " is not finite (NaN marks a " + elemento + " with no estimate)"
                                                        : std::string(" is larger in magnitude than 1e100")));
        r.ponteiros[g] = x;
        r.dadas[g] = true;
    }
    if (!nenhum_basta && std::none_of(r.dadas.begin(), r.dadas.end(), [](bool d) { return d; }))
        throw py::value_error("avalia needs at least one of K, H, k1, k2");
    return r;
}

// The estimates scored at every vertex of `verdade`, in vertex order (the exact values made
// once, a parallel at a time), each vertex's position p[3 v..3 v + 2] checked first when `p`
// is given: the scores, or the first vertex at another position. Without the GIL.
std::variant<Avaliacao, std::int64_t> pontua(Verdade& verdade, const Escalares& e, const double* p)
{
    py::gil_scoped_release livre;
    Pontuacao pontuacao(verdade, e.dadas);
    const std::int64_t n = verdade.vertices();
    for (std::int64_t v = 0; v < n; ++v) {
        if (p && !pontuacao.mesma_posicao(v, p + 3 * v)) return v;
        for (std::size_t g = 0; g < QUANTIDADES.size(); ++g)
            if (e.ponteiros[g]) pontuacao.soma(QUANTIDADES[g], v, e.ponteiros[g][std::size_t(v)]);
    }
    return pontuacao.conclui(false, p != nullptr, tarefas_de_leitura());
}

// The scores' JSON as a dict, with 'errors': per quantity given, estimate - exact(g, v) at
// each of the n vertices (NaN where not given), float64, read-only.
template <class Exatos>
py::dict resultado(const std::string& json, const Escalares& e, std::size_t n, Exatos exato)
{
    py::dict r = py::module_::import("json").attr("loads")(json);
    py::dict erros;
    for (std::size_t g = 0; g < QUANTIDADES.size(); ++g) {
        if (!e.ponteiros[g]) continue;
        py::array a = novo({py::ssize_t(n)});
        double* d = static_cast<double*>(a.mutable_data());
        for (std::size_t v = 0; v < n; ++v) d[v] = e.ponteiros[g][v] - exato(g, v);
        so_leitura(a);
        erros[py::str(std::string(nome_de(QUANTIDADES[g])))] = a;
    }
    r["errors"] = erros;
    return r;
}

// The scores of `--avalia --json` on this mesh, as the same JSON read into a dict (the same
// keys and figures whatever the scorer comes to report), and the errors at each vertex.
py::object avalia_malha(const MalhaPython& m, const py::object& K, const py::object& H, const py::object& k1, const py::object& k2,
                        const py::object& V, const py::object& F)
{
    const std::size_t n = std::size_t(m.malha->vertices());
    const Escalares e = escalares({K, H, k1, k2}, n, "vertex", "vertex of the mesh");
    const std::unique_ptr<Verdade> verdade = verdade_da_grade(*m.malha);
    const bool com_posicoes = !V.is_none();
    const Reais posicoes = com_posicoes ? posicoes_de(V, n) : Reais();
    if (!F.is_none()) confere_triangulos(m, F, verdade->descricao());

    auto notas = pontua(*verdade, e, com_posicoes ? posicoes.data() : nullptr);
    if (const auto* outra = std::get_if<std::int64_t>(&notas)) {
        const double* p = posicoes.data() + 3 * *outra;
        const Exato& x = verdade->vertice(*outra);
        throw py::value_error("V[" + std::to_string(*outra) + "] = (" + numero(p[0]) + ", " + numero(p[1]) + ", " + numero(p[2]) +
                              "), where the mesh's (i, k) = (" + std::to_string(x.indice) + ", " + std::to_string(x.k) + ") is at (" +
                              numero(x.posicao[0]) + ", " + numero(x.posicao[1]) + ", " + numero(x.posicao[2]) +
                              "): the estimate was made on another mesh than " + verdade->descricao());
    }
    // estimate - exact at each vertex, from the exact doubles the mesh holds.
    const py::array* exatos[QUANTIDADES.size()] = {&m.K, &m.H, &m.k1, &m.k2};
    return resultado(json_avaliacao(std::get<Avaliacao>(notas)), e, n,
                     [&](std::size_t g, std::size_t v) { return static_cast<const double*>(exatos[g]->data())[v]; });
}

// `triangulos` (None: a point cloud) as F x 3 indices into the n points.
std::vector<std::array<std::int64_t, 3>> triangulos_de(const py::object& dados, std::size_t n)
{
    std::vector<std::array<std::int64_t, 3>> r;
    if (dados.is_none()) return r;
    const py::array a = py::module_::import("numpy").attr("asarray")(dados);
    if (a.dtype().kind() != 'i' && a.dtype().kind() != 'u')
        throw py::type_error("triangulos takes integer point indices, not dtype " + py::str(a.dtype()).cast<std::string>());
    const auto forma = forma_de(a);
    if (forma.size() != 2 || forma[1] != 3) throw py::value_error("triangulos must have shape (F, 3), not " + texto_da_forma(forma));
    // Any index beyond int64 is beyond the points too: uint64 values wrap to negatives here.
    const py::array_t<std::int64_t, py::array::c_style> indices = a.attr("astype")("int64");
    const std::int64_t* x = indices.data();
    r.resize(std::size_t(forma[0]));
    for (std::size_t f = 0; f < r.size(); ++f)
        for (std::size_t c = 0; c < 3; ++c) {
            const std::int64_t i = x[3 * f + c];
            if (i < 0 || std::uint64_t(i) >= n)
                throw py::value_error("triangulos[" + std::to_string(f) + "] = " + py::str(a.attr("__getitem__")(f).attr("tolist")()).cast<std::string>() +
                                      " names point " + py::str(a.attr("__getitem__")(py::make_tuple(f, c))).cast<std::string>() +
                                      ", but pontos has " + std::to_string(n) + " points (indices 0 to " + std::to_string(std::int64_t(n) - 1) + ")");
            r[f][c] = i;
        }
    return r;
}

// The vectors of normals n and directions d1, d2 given (None: not given) as the command's
// named columns nx, ny, nz, d1x ... d2z: shape (n, 3), NaN or finite.
void vetores(const py::object (&dados)[3], std::size_t n, std::vector<std::string>& nomes, std::vector<Tabela<double>>& colunas)
{
    const char* prefixos[3] = {"n", "d1", "d2"};
    for (int v = 0; v < 3; ++v) {
        if (dados[v].is_none()) continue;
        const Reais a = reais(dados[v], prefixos[v]);
        const auto forma = forma_de(a);
        if (forma != std::vector<py::ssize_t>{py::ssize_t(n), 3})
            throw py::value_error(std::string(prefixos[v]) + " has shape " + texto_da_forma(forma) + ": one vector per point is shape (" +
                                  std::to_string(n) + ", 3)");
        const double* x = a.data();
        for (std::size_t i = 0; i < 3 * n; ++i)
            if (std::isinf(x[i]))
                throw py::value_error(std::string(prefixos[v]) + indice_de(i, forma) + " = " + numero(x[i]) +
                                      " is not finite (NaN marks a point with no estimate)");
        for (std::size_t c = 0; c < 3; ++c) {
            nomes.push_back(std::string(prefixos[v]) + char('x' + c));
            Tabela<double>& coluna = colunas.emplace_back(n);
            for (std::size_t i = 0; i < n; ++i) coluna[i] = x[3 * i + c];
        }
    }
}

// The scores of `--avalia ESTIMATES --de FILE --json` on these points (and triangles), as
// the same JSON read into a dict, with the errors and the distance at each point.
py::object avalia_pontos(const PerfilPython& perfil, const py::object& pontos, const py::object& triangulos, const py::object& K,
                         const py::object& H, const py::object& k1, const py::object& k2, const py::object& n, const py::object& d1,
                         const py::object& d2, const std::string& eixo_nome, const py::object& tolerancia_dada)
{
    const Eixo eixo = eixo_de(eixo_nome);
    const Reais q = reais(pontos, "pontos");
    const auto forma = forma_de(q);
    if (forma.size() != 2 || forma[1] != 3) throw py::value_error("pontos must have shape (N, 3), not " + texto_da_forma(forma));
    if (forma[0] == 0) throw py::value_error("pontos has no points: shape (0, 3)");
    exige_finitos(q, "pontos");
    const std::size_t N = std::size_t(forma[0]);
    const std::vector<std::array<std::int64_t, 3>> tri = triangulos_de(triangulos, N);
    std::vector<std::string> nomes;
    std::vector<Tabela<double>> colunas;
    vetores({n, d1, d2}, N, nomes, colunas);
    // Vectors alone are scored, as the command scores a file of them with no curvature.
    if (colunas.empty() && K.is_none() && H.is_none() && k1.is_none() && k2.is_none())
        throw py::value_error("avalia needs at least one of K, H, k1, k2, n, d1, d2");
    const Escalares e = escalares({K, H, k1, k2}, N, "point", "point", !colunas.empty());
    std::optional<double> tolerancia;
    if (!tolerancia_dada.is_none()) {
        const Reais t = reais(tolerancia_dada, "tolerancia");
        if (t.ndim() != 0) throw py::value_error("tolerancia is one distance, not an array of shape " + texto_da_forma(forma_de(t)));
        tolerancia = *t.data();
        if (!(*tolerancia > 0) || !std::isfinite(*tolerancia))
            throw py::value_error("tolerancia is a finite distance greater than 0 (units), not " + numero(*tolerancia));
    }

    static_assert(sizeof(V3) == 3 * sizeof(double), "a point is its three coordinates, unpadded");
    const std::span<const V3> posicoes(reinterpret_cast<const V3*>(q.data()), N);
    PontosLocalizados localizados;
    std::optional<RecusaDosPontos> recusa;
    double limite = 0;
    const int tarefas = tarefas_de_leitura();
    {
        py::gil_scoped_release livre;
        const Localizador l(perfil.perfil);
        localizados = localiza_para_pontuar(l, posicoes, eixo, tarefas);
        limite = tolerancia ? *tolerancia : tolerancia_padrao(perfil.perfil);
        recusa = recusa_dos_pontos(l, posicoes, localizados.lonjuras, eixo, limite, tarefas);
    }
    if (recusa && !recusa->longe) sem_ponto_unico(recusa->ponto, recusa->empate);
    if (recusa) {
        const V3& x = posicoes[recusa->ponto];
        std::string t = "pontos[" + std::to_string(recusa->ponto) + "] = (" + numero(x[0]) + ", " + numero(x[1]) + ", " + numero(x[2]) + ") is " +
                        numero(recusa->distancia) + " from the surface, beyond the tolerance " + numero(limite) +
                        (tolerancia ? "" : " (1% of the surface's bounding box diagonal; tolerancia sets it)");
        if (recusa->outro_eixo)
            t += std::string("; the points fit the surface turned about ") + nome_do_eixo(*recusa->outro_eixo) + ": give eixo='" +
                 nome_do_eixo(*recusa->outro_eixo) + "'";
        throw py::value_error(t);
    }

    AngulosPorPonto por_ponto;
    const AvaliacaoAngulos angulos = angulos_nos_pontos(nomes, colunas, localizados, &por_ponto, tarefas);
    const std::unique_ptr<Verdade> verdade = verdade_dos_localizados(localizados, posicoes, tri, "the " + std::to_string(N) + " points given", tarefas);
    // Each point's own position: always its own, checked so that float32 positions earn the
    // scorer's warning as a file's do.
    auto notas = pontua(*verdade, e, q.data());
    py::dict r = resultado(json_com_angulos(std::get<Avaliacao>(notas), &angulos), e, N,
                           [&](std::size_t g, std::size_t v) { return verdade->vertice(std::int64_t(v)).valor[g]; });
    py::dict erros = r["errors"];
    const std::pair<const char*, const std::vector<double>*> vetores_dados[] = {
        {"n_unoriented", &por_ponto.normal}, {"n_oriented", &por_ponto.normal_orientada}, {"d1", &por_ponto.d1}, {"d2", &por_ponto.d2}};
    for (const auto& [chave, a] : vetores_dados) {
        if (a->empty()) continue;
        py::array x = novo({py::ssize_t(N)});
        std::copy(a->begin(), a->end(), static_cast<double*>(x.mutable_data()));
        so_leitura(x);
        erros[chave] = x;
    }
    py::array distancia = novo({py::ssize_t(N)});
    double* d = static_cast<double*>(distancia.mutable_data());
    std::copy(localizados.distancias.begin(), localizados.distancias.end(), d);
    so_leitura(distancia);
    r["distancia"] = distancia;
    return r;
}

}  // namespace

void registra_avaliacao(py::module_& m)
{
    m.def("avalia", &avalia_malha, py::arg("malha"), py::kw_only(), py::arg("K") = py::none(), py::arg("H") = py::none(),
          py::arg("k1") = py::none(), py::arg("k2") = py::none(), py::arg("V") = py::none(), py::arg("F") = py::none(),
          R"(Scores curvature estimates against the mesh's exact values.

avalia(malha, K=None, H=None, k1=None, k2=None, V=None, F=None) -> dict
    malha: a Malha from revolucao.malha; K, H, k1, k2: the estimates to score, each an
    array of shape (V,) of any real dtype, one per vertex in the mesh's order, with the
    signs against the mesh's normal (k1 >= k2); at least one. NaN marks a vertex the
    estimator gives no value for (counted as missing); every other value finite and at
    most 1e100 in magnitude.
    V: the positions the estimates were made at, float (V, 3), units; checked as the
    command checks a file's x, y, z: each coordinate within 1e-5 of the vertex's largest
    |coordinate| of the mesh's (a mesh made with another tremor, seed or grid is refused).
    F: the triangles they were made on, integer (F, 3); refused unless they are the mesh's,
    row for row (another --diagonais has the same positions).
Returns the same keys and figures as `revolucao_dados --grade N,M ... --avalia FILE --json`
on the same mesh, from the same scorer: per quantity given, {'n', 'rms', 'median', 'max',
'rel_median', 'rel_max', 'missing', 'max_at': {'vertex', 'i', 'k', 't'}, 'max_over_largest',
'mean_over_largest', 'pcpnet_L', 'pcpnet_rms', 'interior': {the same over the interior
vertices}}, errors estimate - exact in 1/units^2 (K) or 1/units, the relative ones against
max(|exact|, 1e-3 s), s the RMS of the quantity's exact values; the largest and mean |error|
over the largest exact |value| (None where every exact value is 0); PCPNet's
L = |error| / max(|exact|, 1), its mean and RMS; None where n = 0; 'diagnoses', the usual
mistakes the estimate looks like (the other normal, k1 and k2 exchanged, magnitudes, H
doubled, K halved, K and H exchanged, values integrated over an area), each {'name', 'quantity', 'rms_before', 'rms_after', 'alike':
the names of those the mesh cannot tell it apart from}; 'warnings', sentences on what
limits the scores (float32 positions V whose rounding is what the errors are made of);
'mesh', the mesh in words; 'positions_checked' (whether V was given); and beyond the command's JSON, 'errors': per
quantity given, float64 (V,), estimate - exact at each vertex (NaN where not given).
A wrong shape, an infinite value or another mesh's V or F raises ValueError naming it, a
non-real dtype TypeError.)");
    m.def("avalia", &avalia_pontos, py::arg("perfil"), py::arg("pontos"), py::arg("triangulos") = py::none(), py::kw_only(),
          py::arg("K") = py::none(), py::arg("H") = py::none(), py::arg("k1") = py::none(), py::arg("k2") = py::none(), py::arg("n") = py::none(),
          py::arg("d1") = py::none(), py::arg("d2") = py::none(), py::arg("eixo") = "y", py::arg("tolerancia") = py::none(),
          R"(Scores estimates made at any points of the surface: a mesh from another tool, a point cloud.

avalia(perfil, pontos, triangulos=None, K=None, H=None, k1=None, k2=None, n=None, d1=None,
       d2=None, eixo='y', tolerancia=None) -> dict
    perfil: the Perfil whose surface the points are of.
    pontos: (N, 3) array of any real dtype (taken as float64), finite, N >= 1, in the
    profile's units, about the axis `eixo` as verdade takes them; each is scored against the
    exact values at its nearest surface point.
    triangulos: integer (F, 3) indices into pontos, counter-clockwise as a file gives them:
    they give each point its barycentric and mixed Voronoi areas (the integrated-value
    diagnoses); None, a point cloud, scored unweighted without those diagnoses.
    K, H, k1, k2: the estimates, each (N,) of any real dtype, one per point in pontos' order,
    signed against the exact normal (k1 >= k2). NaN marks a point with no
    estimate (counted as missing); every other value finite, at most 1e100 in magnitude.
    At least one of K, H, k1, k2, n, d1, d2: vectors alone are scored with no quantity's key,
    as the command scores a file of vectors and no curvature.
    n, d1, d2: estimated normals and principal directions, (N, 3) of any real dtype, in the
    points' frame, of any length; NaN in a component (or a zero vector) marks a point with
    none; infinities are refused.
    tolerancia: the largest |distance| from the surface accepted, in units, > 0; None: 1% of
    the surface's bounding box diagonal.
Returns the same keys and figures as `revolucao_dados --perfil P --de FILE --avalia FILE --json`
for a FILE of these points and estimates, from the same code (see the other avalia for each
quantity's figures; every point counts as interior), 'mesh' saying "the N points given" and
'positions_checked' true (the points are the estimates' positions: float32 ones may earn the
precision warning); with n, 'normals': {'unoriented', 'oriented'}, each {'n', 'missing',
'rms_angle', 'mean_angle', 'max_angle' (degrees), 'max_at' (point)}, unoriented the angle to
the exact normal modulo its sign (PCPNet's RMS angle), oriented not; with d1 or d2,
'directions': {'d1', 'd2' (the same keys, angles modulo 180 degrees), 'umbilics_left_out',
'umbilic_below' (1/units)}, umbilic points left out. Beyond the command's JSON: 'errors', per
quantity of K, H, k1, k2 given, float64 (N,) estimate - exact (NaN where not given), and
each point's angles, float64 (N,) in degrees, the ones the figures are made of: with n,
'n_unoriented' (in [0, 90]) and 'n_oriented' (in [0, 180]); with d1, 'd1', with d2, 'd2'
(modulo 180 degrees, in [0, 90]); NaN where the vector's estimate is missing and, for d1
and d2, at the umbilic points left out; and
'distancia', float64 (N,), each point's distance from the surface signed along the normal,
in units.
A point beyond the tolerance (naming the farthest, and the axis the points fit about when
another one does), a point with no single nearest surface point, a triangle naming a point
pontos does not have, a wrong shape, NaN or infinity in pontos, an infinite estimate raise
ValueError naming it; a non-real dtype (a non-integer one for triangulos) TypeError.)");
}
