// The module's parts, each adding its classes and functions to the module `revolucao`.
#pragma once

#include <pybind11/pybind11.h>

void registra_perfil(pybind11::module_& m);     // Perfil, Perfil.analisa, zeros
void registra_malha(pybind11::module_& m);      // malha and its arrays
void registra_avaliacao(pybind11::module_& m);  // avalia
void registra_geodesica(pybind11::module_& m);  // geodesica
void registra_pontos(pybind11::module_& m);     // verdade, amostra
