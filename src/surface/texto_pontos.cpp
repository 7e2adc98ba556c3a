#include "surface/texto_pontos.h"

#include <charconv>
#include <cmath>

namespace {

bool espaco(char c) { return c == ' ' || c == '\t'; }

}  // namespace

std::optional<std::array<float, 8>> le_pontos(std::string_view texto)
{
    std::array<float, 8> v{};
    const char* p = texto.data();
    const char* const fim = p + texto.size();
    for (std::size_t i = 0; i < v.size(); ++i) {
        if (i > 0) {
            if (p == fim || *p != ',') return std::nullopt;
            ++p;
        }
        while (p != fim && espaco(*p)) ++p;
        double x = 0;
        const auto [resto, erro] = std::from_chars(p, fim, x, std::chars_format::general);
        if (erro != std::errc() || !std::isfinite(x)) return std::nullopt;
        const float f = static_cast<float>(x);
        if (!std::isfinite(f)) return std::nullopt;
        v[i] = f;
        p = resto;
        while (p != fim && espaco(*p)) ++p;
    }
    if (p != fim) return std::nullopt;
    return v;
}

void pontos_de(const std::array<float, 8>& numeros, float pontos[4][3])
{
    for (int i = 0; i < 4; ++i) {
        pontos[i][0] = numeros[2 * i];
        pontos[i][1] = numeros[2 * i + 1];
        pontos[i][2] = 0.0f;
    }
}
