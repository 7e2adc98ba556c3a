#include <algorithm>
#include <array>
#include <cmath>
#include <memory>
#include <string>
#include <vector>

#include "scoring/avaliacao.h"
#include "exporter/esteira.h"
#include "scoring/verdade.h"
#include "malha.h"
#include "matrizes.h"
#include "registro.h"

namespace {

// The scores of `--avalia --json` on this mesh, as the same JSON read into a dict: the same
// keys and figures whatever the scorer comes to report.
py::object avalia_malha(const MalhaPython& m, const py::object& K, const py::object& H, const py::object& k1, const py::object& k2)
{
    const std::size_t n = std::size_t(m.malha->vertices());
    const py::object dados[QUANTIDADES.size()] = {K, H, k1, k2};
    std::array<Reais, QUANTIDADES.size()> estimativas;
    std::array<const double*, QUANTIDADES.size()> ponteiros{};
    std::array<bool, QUANTIDADES.size()> dadas{};
    for (std::size_t g = 0; g < QUANTIDADES.size(); ++g) {
        if (dados[g].is_none()) continue;
        const std::string nome(nome_de(QUANTIDADES[g]));
        estimativas[g] = reais(dados[g], nome.c_str());
        const auto forma = forma_de(estimativas[g]);
        if (forma != std::vector<py::ssize_t>{py::ssize_t(n)})
            throw py::value_error(nome + " has shape " + texto_da_forma(forma) + ": one estimate per vertex of the mesh is shape (" +
                                  std::to_string(n) + ",)");
        const double* x = estimativas[g].data();
        for (std::size_t v = 0; v < n; ++v)
            if (std::isinf(x[v]) || std::abs(x[v]) > MAIOR_ESTIMATIVA)
                throw py::value_error(nome + "[" + std::to_string(v) + "] = " + py::repr(py::float_(x[v])).cast<std::string>() +
                                      (std::isinf(x[v]) ? " is not finite (NaN marks a vertex with no estimate)" : " is larger in magnitude than 1e100"));
        ponteiros[g] = x;
        dadas[g] = true;
    }
    if (std::none_of(dadas.begin(), dadas.end(), [](bool d) { return d; })) throw py::value_error("avalia needs at least one of K, H, k1, k2");

    std::string json;
    {
        py::gil_scoped_release livre;
        const std::unique_ptr<Verdade> verdade = verdade_da_grade(*m.malha);
        Pontuacao pontuacao(*verdade, dadas);
        for (std::size_t v = 0; v < n; ++v)  // in vertex order: the exact values made once, a parallel at a time
            for (std::size_t g = 0; g < QUANTIDADES.size(); ++g)
                if (ponteiros[g]) pontuacao.soma(QUANTIDADES[g], std::int64_t(v), ponteiros[g][v]);
        json = json_avaliacao(pontuacao.conclui(false, false, linhas_de_formatacao()));
    }
    return py::module_::import("json").attr("loads")(json);
}

}  // namespace

void registra_avaliacao(py::module_& m)
{
    m.def("avalia", &avalia_malha, py::arg("malha"), py::kw_only(), py::arg("K") = py::none(), py::arg("H") = py::none(),
          py::arg("k1") = py::none(), py::arg("k2") = py::none(), R"(Scores curvature estimates against the mesh's exact values.

avalia(malha, K=None, H=None, k1=None, k2=None) -> dict
    malha: a Malha from revolucao.malha; K, H, k1, k2: the estimates to score, each an
    array of shape (V,) of any real dtype, one per vertex in the mesh's order, with the
    signs against the mesh's normal (k1 >= k2); at least one. NaN marks a vertex the
    estimator gives no value for (counted as missing); every other value finite and at
    most 1e100 in magnitude.
Returns the same keys and figures as `revolucao_dados --grade N,M ... --avalia FILE --json`
on the same mesh, from the same scorer: per quantity given, {'n', 'rms', 'median', 'max',
'rel_median', 'rel_max', 'missing', 'max_at': {'vertex', 'i', 'k', 't'}, 'interior': {the
same over the interior vertices}}, errors estimate - exact in 1/units^2 (K) or 1/units, the
relative ones against max(|exact|, 1e-12), None where n = 0; 'diagnoses', the usual
mistakes the estimate looks like (the other normal, k1 and k2 exchanged, magnitudes, K and H
exchanged, values integrated over an area), each {'name', 'quantity', 'rms_before',
'rms_after'}; 'mesh', the mesh in words; 'positions_checked' (False: no positions given).
A wrong shape or an infinite value raises ValueError naming it, a non-real dtype TypeError.)");
}
