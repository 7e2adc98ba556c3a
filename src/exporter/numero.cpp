#include "exporter/numero.h"

#include <charconv>
#include <cmath>
#include <cstdio>
#include <cstring>

namespace {

__extension__ typedef unsigned __int128 u128;

constexpr char PARES[] =
    "00010203040506070809101112131415161718192021222324252627282930313233343536373839"
    "40414243444546474849505152535455565758596061626364656667686970717273747576777879"
    "8081828384858687888990919293949596979899";

// 5^0 .. 5^MAIOR_Q: with a float's 24-bit significand the product stays within 128 bits.
constexpr int MAIOR_Q = 44;
struct Cincos {
    u128 v[MAIOR_Q + 1];
    constexpr Cincos() : v{}
    {
        v[0] = 1;
        for (int i = 1; i <= MAIOR_Q; ++i) v[i] = v[i - 1] * 5;
    }
};
constexpr Cincos CINCOS;

// floor(m 2^e 10^q), and whether that dropped anything; exact. The result is below 2^64.
struct Corte {
    std::uint64_t inteiro;
    bool resto;
};

Corte corta(std::uint32_t m, int e, int q)
{
    if (q >= 0) {
        const int s = e + q;  // m 2^e 10^q = m 5^q 2^(e + q)
        if (q <= 17 && s < 0 && s > -64) {  // m 5^q < 2^64: the common case
            const std::uint64_t n = std::uint64_t(m) * std::uint64_t(CINCOS.v[q]);
            const int r = -s;
            return {n >> r, (n & ((std::uint64_t(1) << r) - 1)) != 0};
        }
        const u128 n = u128(m) * CINCOS.v[q];
        if (s >= 0) return {std::uint64_t(n << s), false};
        const int r = -s;
        if (r >= 128) return {0, n != 0};
        return {std::uint64_t(n >> r), (n & ((u128(1) << r) - 1)) != 0};
    }
    // m 2^e / (5^k 2^k), k = -q
    const int k = -q;
    const int s = e - k;
    const u128 num = s >= 0 ? u128(m) << s : u128(m);
    const u128 den = s >= 0 ? CINCOS.v[k] : CINCOS.v[k] << -s;
    const u128 d = num / den;
    return {std::uint64_t(d), num != d * den};
}

// The 9 significant digits of m 2^e, rounded to nearest with ties to even, as d with
// 10^8 <= d < 10^9 and the decimal exponent E of the first; false when out of range.
bool nove_digitos(std::uint32_t m, int e, std::uint64_t& d, int& E)
{
    // From the binary exponent, E is this or one more.
    E = ((e + 23) * 1233) >> 12;  // floor((e + 23) log10 2) for |e + 23| < 1700
    const int q = 9 - E;
    if (q > MAIOR_Q || -q > MAIOR_Q) return false;
    const Corte c = corta(m, e, q);  // 10 digits, or 11 when E is one more
    if (c.inteiro < 1000000000u || c.inteiro >= 100000000000u) return false;
    std::uint64_t caiu, metade;
    if (c.inteiro >= 10000000000u) {
        d = c.inteiro / 100;
        caiu = c.inteiro - d * 100;
        metade = 50;
        ++E;
    } else {
        d = c.inteiro / 10;
        caiu = c.inteiro - d * 10;
        metade = 5;
    }
    if (caiu > metade || (caiu == metade && (c.resto || (d & 1)))) ++d;
    if (d == 1000000000u) {
        d = 100000000u;
        ++E;
    }
    return true;
}

// printf's %.9g, which std::to_chars with precision 9 is defined to match (and which every
// C library has, where a C++ library may lack to_chars for floats).
char* via_biblioteca(char* p, float x)
{
    char b[MAIOR_NUMERO + 8];
    const int n = std::snprintf(b, sizeof b, "%.9g", static_cast<double>(x));
    std::memcpy(p, b, std::size_t(n));
    return p + n;
}

}  // namespace

char* escreve_float(char* p, float x)
{
    if (!std::isfinite(x)) return via_biblioteca(p, x);
    std::uint32_t bits;
    std::memcpy(&bits, &x, sizeof bits);
    const int expoente = int((bits >> 23) & 0xff);
    if (expoente == 0) {  // zero or subnormal
        if ((bits & 0x7fffff) != 0) return via_biblioteca(p, x);
        if (bits >> 31) *p++ = '-';
        *p++ = '0';
        return p;
    }
    // |x| = m 2^e exactly.
    const std::uint32_t m = (bits & 0x7fffff) | 0x800000;
    const int e = expoente - 150;
    std::uint64_t d;
    int E;
    if (!nove_digitos(m, e, d, E)) return via_biblioteca(p, x);
    if (bits >> 31) *p++ = '-';
    // The 9 digits, and constant-size copies that may write past the end but within the
    // MAIOR_NUMERO characters the caller provides.
    char digitos[24] = {};
    std::uint32_t resto = std::uint32_t(d);
    digitos[8] = char('0' + resto % 10);
    resto /= 10;
    for (int i = 6; i >= 0; i -= 2) {
        std::memcpy(digitos + i, PARES + 2 * (resto % 100), 2);
        resto /= 100;
    }
    int n = 9;  // significant digits without the trailing zeros
    while (digitos[n - 1] == '0') --n;
    if (E < -4 || E >= 9) {
        p[0] = digitos[0];
        p[1] = '.';
        std::memcpy(p + 2, digitos + 1, 8);
        p += n > 1 ? n + 1 : 1;
        p[0] = 'e';
        p[1] = E < 0 ? '-' : '+';
        std::memcpy(p + 2, PARES + 2 * (E < 0 ? -E : E), 2);
        return p + 4;
    }
    if (E >= 0) {
        const int inteiros = E + 1;
        std::memcpy(p, digitos, 9);
        std::memcpy(p + inteiros + 1, digitos + inteiros, 8);
        p[inteiros] = '.';
        return p + (n > inteiros ? n + 1 : inteiros);
    }
    const int zeros = -E - 1;  // 0..3
    std::memcpy(p, "0.000", 5);
    std::memcpy(p + 2 + zeros, digitos, 9);
    return p + 2 + zeros + n;
}

char* escreve_float_sem_zero_negativo(char* p, float x) { return escreve_float(p, x == 0 ? 0.0f : x); }

char* escreve_double(char* p, double x) { return std::to_chars(p, p + MAIOR_NUMERO, x, std::chars_format::general, 17).ptr; }

char* escreve_double_sem_zero_negativo(char* p, double x) { return escreve_double(p, x == 0 ? 0.0 : x); }

char* escreve_inteiro(char* p, std::int64_t n)
{
    // Most integers written are indices below 10^4: by pairs of digits.
    if (n >= 0 && n < 10000) {
        const unsigned u = unsigned(n);
        if (u < 10) {
            *p = char('0' + u);
            return p + 1;
        }
        if (u < 100) {
            std::memcpy(p, PARES + 2 * u, 2);
            return p + 2;
        }
        if (u < 1000) {
            *p = char('0' + u / 100);
            std::memcpy(p + 1, PARES + 2 * (u % 100), 2);
            return p + 3;
        }
        std::memcpy(p, PARES + 2 * (u / 100), 2);
        std::memcpy(p + 2, PARES + 2 * (u % 100), 2);
        return p + 4;
    }
    return std::to_chars(p, p + MAIOR_NUMERO, n).ptr;
}
