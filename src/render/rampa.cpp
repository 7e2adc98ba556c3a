#include "render/rampa.h"

#include <cmath>

Cor cor_rampa(float valor, float menor, float intervalo)
{
    float cor = (valor - menor) / intervalo;
    if (!std::isfinite(cor)) cor = 0.5f;  // zero range: 0/0 or x/0
    if (cor < 0.0f) cor = 0.0f;
    if (cor > 1.0f) cor = 1.0f;
    if (cor < 0.5f) return {1.0f - 2.0f * cor, 2.0f * cor, 0.0f};
    return {0.0f, 1.0f - 2.0f * (cor - 0.5f), 2.0f * (cor - 0.5f)};
}
