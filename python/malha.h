// revolucao.malha's result: the mesh of a --grade grid with its exact values as read-only
// numpy arrays, and the model's mesh it came from (which the scorer reads).
#pragma once

#include <pybind11/numpy.h>

#include <memory>

#include "perfil.h"
#include "surface/grade.h"

struct MalhaPython {
    PerfilPython perfil;
    std::shared_ptr<const Malha> malha;
    pybind11::array V, F, t, theta, i, k, s, normal, d1, d2, K, H, k1, k2, interior;
    pybind11::dict convencoes;
};
