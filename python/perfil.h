// revolucao.Perfil: a profile the surface builder accepts, as the other parts take it.
#pragma once

#include <string>

#include "surface/perfil.h"

struct PerfilPython {
    Perfil perfil;       // the model's profile
    std::string texto;   // the profile as text, read back as the same profile
    bool fechado = false;
    int segmentos = 1;
};
