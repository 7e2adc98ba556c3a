// numpy in and out for the module: inputs checked and taken as float64, refusals raised as
// Python exceptions (TypeError for a wrong kind of value, ValueError for a wrong shape or
// value), never a crash.
#pragma once

#include <pybind11/numpy.h>
#include <pybind11/pybind11.h>

#include <cstddef>
#include <string>
#include <vector>

namespace py = pybind11;

using Reais = py::array_t<double, py::array::c_style>;

// `objeto` (an array, a sequence or a scalar) as a C-contiguous float64 array, copied only
// when it is not one already. Integers (signed or unsigned) and floats of any width are
// taken, rounded to the nearest double (a long double beyond a double's range: infinite);
// anything else (bool, complex, str, object) raises TypeError naming `nome`.
Reais reais(py::handle objeto, const char* nome);

// "[2, 3]": the index of flat position `n` in an array of shape `forma`; "" for a scalar.
std::string indice_de(std::size_t n, const std::vector<py::ssize_t>& forma);

// x as Python writes it: "0.1", "1e+101", "inf", "nan".
std::string numero(double x);

// The shape of `a`.
std::vector<py::ssize_t> forma_de(const py::array& a);

// "(2, 3)": a shape as Python writes it.
std::string texto_da_forma(const std::vector<py::ssize_t>& forma);

// Raises ValueError naming `nome` and the index of the first value that is not finite.
void exige_finitos(const Reais& a, const char* nome);

// A new array of shape `forma`, uninitialised, to be written in place: memory of its own,
// freed with the array, in ordinary pages (numpy's allocator asks for huge pages for a large
// array, and their faults stall the filling threads on a busy machine).
template <class T>
py::array_t<T> novo_de(const std::vector<py::ssize_t>& forma)
{
    std::size_t n = 1;
    for (const py::ssize_t d : forma) n *= std::size_t(d);
    T* dados = new T[n == 0 ? 1 : n];
    const py::capsule dono(dados, [](void* p) { delete[] static_cast<T*>(p); });
    return py::array_t<T>(forma, dados, dono);
}

// A new float64 array, as above.
inline Reais novo(const std::vector<py::ssize_t>& forma) { return novo_de<double>(forma); }

// Makes the array read-only: the values a mesh returns are the exact ones, not a buffer.
void so_leitura(py::array& a);
