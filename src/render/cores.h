// The fixed colours of the grey mode, RGB in 0..1 as passed to glColor3f.
#pragma once

#include "render/rampa.h"

inline constexpr Cor CINZA_MALHA{0.3f, 0.3f, 0.3f};     // every wireframe segment in mode 'n'
inline constexpr Cor COR_NORMAL{0.0f, 1.0f, 0.0f};      // normais
inline constexpr Cor COR_TANGENTE1{1.0f, 0.0f, 0.0f};   // tangente1, along the profile
inline constexpr Cor COR_TANGENTE2{0.2f, 0.2f, 1.0f};   // tangente2, around the axis
