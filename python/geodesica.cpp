#include <cmath>
#include <string>

#include "cli/opcoes_dados.h"
#include "matrizes.h"
#include "perfil.h"
#include "registro.h"
#include "surface/geodesica.h"

namespace {

py::dict geodesica(const PerfilPython& perfil, double t, double theta, double angulo, double comprimento, double passo)
{
    for (const auto& [nome, x] : {std::pair{"t", t}, {"theta", theta}, {"angulo", angulo}, {"comprimento", comprimento}, {"passo", passo}})
        if (!std::isfinite(x)) throw py::value_error(std::string(nome) + " must be finite");
    if (!(t >= 0 && t <= 1)) throw py::value_error("t must lie on the profile, 0 <= t <= 1");
    if (!(comprimento > 0 && comprimento <= MAX_COMPRIMENTO_GEODESICA))
        throw py::value_error("the length must be greater than 0 and at most 1e4");
    if (!(passo > 0)) throw py::value_error("the step must be greater than 0");
    if (passo > comprimento) throw py::value_error("the step must not be longer than the geodesic");
    if (comprimento / passo > MAX_PASSOS_GEODESICA) throw py::value_error("at most 1e7 steps: comprimento / passo is larger");
    Geodesica g;
    {
        py::gil_scoped_release livre;
        g = traca_geodesica(perfil.perfil, {t, theta, angulo, comprimento, passo});
    }
    const py::ssize_t n = py::ssize_t(g.pontos.size());
    Reais s = novo({n}), tt = novo({n}), th = novo({n}), psi = novo({n}), p = novo({n, 3});
    double *ps = s.mutable_data(), *pt = tt.mutable_data(), *pth = th.mutable_data(), *ppsi = psi.mutable_data(), *pp = p.mutable_data();
    for (std::size_t x = 0; x < g.pontos.size(); ++x) {
        const PontoGeodesica& q = g.pontos[x];
        ps[x] = q.s;
        pt[x] = q.t;
        pth[x] = q.theta;
        ppsi[x] = q.psi;
        pp[3 * x] = q.x;
        pp[3 * x + 1] = q.y;
        pp[3 * x + 2] = q.z;
    }
    const char* fins[] = {"comprimento", "borda", "degenerada"};
    py::dict r;
    r["s"] = s;
    r["t"] = tt;
    r["theta"] = th;
    r["psi"] = psi;
    r["p"] = p;
    r["clairaut"] = g.clairaut;
    r["deriva_maxima"] = g.deriva_maxima;
    r["fim"] = fins[static_cast<int>(g.fim)];
    return r;
}

}  // namespace

void registra_geodesica(py::module_& m)
{
    m.def("geodesica", &geodesica, py::arg("perfil"), py::arg("t"), py::arg("theta"), py::arg("angulo"), py::arg("comprimento"),
          py::arg("passo") = PASSO_GEODESICA, R"(A geodesic on the surface, the same path as the command's --geodesica.

geodesica(perfil, t, theta, angulo, comprimento, passo=1e-3) -> dict
    t in [0, 1] and theta (radians) the start; angulo (radians) the direction from the
    meridian: 0 along it towards growing t, pi/2 along the parallel towards growing theta;
    comprimento the arc length, in (0, 1e4] units; passo the fixed step of the fourth-order
    Runge-Kutta in arc length, in (0, comprimento], at most 1e7 steps. The command takes
    degrees: numpy.radians of its numbers gives its path, bit for bit.
Returns a dict:
    's', 't', 'theta', 'psi'  float64 (n,): arc length (units), profile parameter, angle
                              about +Y (radians, unwrapped), angle from the meridian
    'p'                       float64 (n, 3): the points, units
    'clairaut'                float: Clairaut's r sin psi at the start (units), constant on
                              the true path
    'deriva_maxima'           float: the largest |r sin psi - clairaut| along it
    'fim'                     'comprimento' (traced whole), 'borda' (stopped at an open rim),
                              'degenerada' (a step gave a non-finite value)
A non-finite or out-of-range argument raises ValueError. The GIL is released while tracing.)");
}
