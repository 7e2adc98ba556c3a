// revolucao.Perfil: a profile the surface builder accepts, as the other parts take it.
#pragma once

#include <string>

#include "surface/perfil.h"

struct PerfilPython {
    Perfil perfil;      // the model's profile, a chain of S segments
    std::string texto;  // its preset's name or its chain text: le_perfil reads it back
};
