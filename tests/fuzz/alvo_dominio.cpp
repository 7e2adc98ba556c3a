// The domain check and the builder on any eight floats (the input's first 32 bytes, native
// byte order, shorter inputs padded with zero bytes): an accepted profile gives a store that
// is finite everywhere, a refused one leaves the store exactly as it was and says why.
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <memory>

#include "surface/dominio.h"
#include "surface/superficie.h"

namespace {

// A store whose every byte is known: each float slot holds the bit pattern 0x7fc0dead, a
// NaN the builder never writes, so an accepted build must overwrite all of them.
void marca(Superficie& s)
{
    const std::uint32_t marca = 0x7fc0deadu;
    unsigned char* b = reinterpret_cast<unsigned char*>(&s);
    for (std::size_t i = 0; i + sizeof marca <= sizeof s; i += sizeof marca) std::memcpy(b + i, &marca, sizeof marca);
}

bool tudo_finito(const Superficie& s)
{
    static_assert(sizeof(Superficie) % sizeof(float) == 0, "the store is four-byte slots only");
    const float* f = reinterpret_cast<const float*>(&s);
    for (std::size_t i = 0; i < sizeof s / sizeof(float); ++i)
        if (!std::isfinite(f[i])) return false;
    return true;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* dados, std::size_t tamanho)
{
    float numeros[8] = {};
    std::memcpy(numeros, dados, tamanho < sizeof numeros ? tamanho : sizeof numeros);
    float pontos[4][3];
    for (int i = 0; i < 4; ++i) {
        pontos[i][0] = numeros[2 * i];
        pontos[i][1] = numeros[2 * i + 1];
        pontos[i][2] = 0.0f;
    }

    static const auto s = std::make_unique<Superficie>();
    static const auto antes = std::make_unique<Superficie>();
    marca(*s);
    std::memcpy(antes.get(), s.get(), sizeof(Superficie));
    if (const auto recusa = constroi_se_aceito(pontos, *s)) {
        if (recusa->texto.empty()) std::abort();
        if (std::memcmp(antes.get(), s.get(), sizeof(Superficie)) != 0) std::abort();  // refused, yet written
    } else if (!tudo_finito(*s)) {
        std::abort();  // accepted, yet some value is not finite (or was never written)
    }
    return 0;
}
