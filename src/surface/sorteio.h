// Pseudo-random numbers that are the same bits on every IEEE-754 platform: integer mixing
// (SplitMix64) and, for the normal deviates, only arithmetic and square roots, with a
// logarithm of its own (the library's need not round alike everywhere). Pure functions of
// their seeds, so draws keyed by an item's number come out the same in any order or thread.
#pragma once

#include <cmath>
#include <cstdint>

// SplitMix64's finaliser: a well-mixed 64-bit value from any 64-bit input.
inline std::uint64_t mistura(std::uint64_t x)
{
    x += 0x9e3779b97f4a7c15ull;
    x = (x ^ (x >> 30)) * 0xbf58476d1ce4e5b9ull;
    x = (x ^ (x >> 27)) * 0x94d049bb133111ebull;
    return x ^ (x >> 31);
}

// The natural logarithm of a finite x > 0, to within a few ulps, from the exponent (frexp is
// exact) and the series 2 atanh(z), z = (m - 1) / (m + 1), |z| < 0.172.
inline double logaritmo(double x)
{
    int e;
    double m = std::frexp(x, &e);
    if (m < 0.70710678118654752) m *= 2, --e;
    const double z = (m - 1) / (m + 1), z2 = z * z;
    double soma = 0, termo = z;
    for (int k = 1; k <= 41; k += 2, termo *= z2) soma += termo / k;
    return 2 * soma + e * 0.69314718055994531;
}

// A stream of draws from one seed.
class Sorteio {
public:
    explicit Sorteio(std::uint64_t semente) : estado_(mistura(semente)) {}

    std::uint64_t proximo() { return mistura(estado_ += 0x9e3779b97f4a7c15ull); }
    // Uniform in [0, 1), 53 bits.
    double uniforme() { return double(proximo() >> 11) * 0x1.0p-53; }
    // Standard normal (Marsaglia's polar method).
    double normal()
    {
        for (;;) {
            const double a = 2 * uniforme() - 1, b = 2 * uniforme() - 1, s = a * a + b * b;
            if (s > 0 && s < 1) return a * std::sqrt(-2 * logaritmo(s) / s);
        }
    }

private:
    std::uint64_t estado_;
};
