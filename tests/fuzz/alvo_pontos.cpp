// The profile parser on any text: whatever it accepts is eight finite floats, and writing
// them back out (shortest round-trip form, spaces around the commas) reads back the same.
#include <charconv>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>

#include "surface/texto_pontos.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* dados, std::size_t tamanho)
{
    const std::string_view texto(reinterpret_cast<const char*>(dados), tamanho);
    const auto numeros = le_pontos(texto);
    if (!numeros) return 0;
    std::string escrito;
    for (float x : *numeros) {
        if (!std::isfinite(x)) std::abort();
        char t[64];
        const auto r = std::to_chars(t, t + sizeof t, x);
        if (!escrito.empty()) escrito += " , ";
        escrito.append(t, r.ptr);
    }
    const auto de_novo = le_pontos(escrito);
    if (!de_novo) std::abort();
    for (std::size_t i = 0; i < 8; ++i)
        if ((*de_novo)[i] != (*numeros)[i]) std::abort();
    return 0;
}
