#include "matrizes.h"

#include <cmath>

Reais reais(py::handle objeto, const char* nome)
{
    const py::array a = py::module_::import("numpy").attr("asarray")(objeto);
    const char tipo = a.dtype().kind();
    if (tipo != 'i' && tipo != 'u' && tipo != 'f')
        throw py::type_error(std::string(nome) + " takes real numbers (integers or floats), not dtype " +
                             py::str(a.dtype()).cast<std::string>());
    // numpy's own cast: pybind11's (Reais::ensure) refuses long double and returns a null handle.
    return a.attr("astype")("float64", py::arg("order") = "C", py::arg("copy") = false).cast<Reais>();
}

std::string indice_de(std::size_t n, const std::vector<py::ssize_t>& forma)
{
    if (forma.empty()) return "";
    std::vector<py::ssize_t> i(forma.size());
    for (std::size_t d = forma.size(); d-- > 0;) {
        i[d] = py::ssize_t(n % std::size_t(forma[d]));
        n /= std::size_t(forma[d]);
    }
    std::string t = "[";
    for (std::size_t d = 0; d < i.size(); ++d) t += (d ? ", " : "") + std::to_string(i[d]);
    return t + "]";
}

std::string numero(double x) { return py::repr(py::float_(x)).cast<std::string>(); }

std::vector<py::ssize_t> forma_de(const py::array& a) { return {a.shape(), a.shape() + a.ndim()}; }

std::string texto_da_forma(const std::vector<py::ssize_t>& forma)
{
    std::string t = "(";
    for (std::size_t d = 0; d < forma.size(); ++d) t += (d ? ", " : "") + std::to_string(forma[d]);
    return t + (forma.size() == 1 ? ",)" : ")");
}

void exige_finitos(const Reais& a, const char* nome)
{
    const double* v = a.data();
    for (std::size_t n = 0; n < std::size_t(a.size()); ++n)
        if (!std::isfinite(v[n]))
            throw py::value_error(std::string(nome) + indice_de(n, forma_de(a)) + " = " + numero(v[n]) +
                                  " is not finite");
}

void so_leitura(py::array& a) { a.attr("flags").attr("writeable") = false; }
