// The page's strtod: the C grammar scanned here, the decimal value left to the browser's own
// correctly rounded Number() (the same double as the C library's round-to-nearest). The C
// library's strtod works in software 128-bit long double, which a page would download for
// nothing. Linked into the page only; every caller of strtod there (profile text, the scorer's
// numbers) gets this one.
#include <emscripten/emscripten.h>

#include <cerrno>
#include <cfloat>
#include <cmath>
#include <cstdint>
#include <cstdlib>

namespace {

// The double of the n ASCII bytes at p, a decimal number by the grammar scanned below.
EM_JS(double, numero_decimal, (const char* p, int n), {
    return Number(String.fromCharCode.apply(null, HEAPU8.subarray(p, p + n)));
});

bool digito(char c) { return c >= '0' && c <= '9'; }
int hexa(char c)
{
    if (digito(c)) return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
}
char minuscula(char c) { return c >= 'A' && c <= 'Z' ? char(c - 'A' + 'a') : c; }
// Whether s starts with the lower-case word w, in any case.
bool comeca(const char* s, const char* w)
{
    for (; *w; ++s, ++w)
        if (minuscula(*s) != *w) return false;
    return true;
}

// A hexadecimal float after its "0x": up to 64 bits of mantissa, later nonzero digits kept as
// a sticky bit so that the one conversion to double rounds as the exact value would.
double hexadecimal(const char* q, const char** fim)
{
    std::uint64_t m = 0;
    long expoente = 0;
    bool algum = false, pegajoso = false;
    int bits = 0;
    auto toma = [&](int d, bool fracao) {
        algum = true;
        if (bits < 64 - 4 || (m == 0)) {
            m = m * 16 + std::uint64_t(d);
            if (m != 0) bits += 4;
            if (fracao) expoente -= 4;
        } else {
            pegajoso |= d != 0;
            if (!fracao) expoente += 4;
        }
    };
    for (; hexa(*q) >= 0; ++q) toma(hexa(*q), false);
    if (*q == '.')
        for (++q; hexa(*q) >= 0; ++q) toma(hexa(*q), true);
    if (!algum) return NAN;  // not a number: the caller reads "0"
    if (*q == 'p' || *q == 'P') {
        const char* e = q + 1;
        const bool menos = *e == '-';
        if (*e == '+' || *e == '-') ++e;
        if (digito(*e)) {
            long n = 0;
            for (; digito(*e); ++e) n = n < 100000 ? n * 10 + (*e - '0') : n;
            expoente += menos ? -n : n;
            q = e;
        }
    }
    *fim = q;
    if (pegajoso) m |= 1;
    return std::ldexp(double(m), int(std::fmax(-100000.0, std::fmin(100000.0, double(expoente)))));
}

}  // namespace

extern "C" double strtod(const char* s, char** fim)
{
    const char* p = s;
    while (*p == ' ' || (*p >= '\t' && *p <= '\r')) ++p;
    const bool menos = *p == '-';
    const char* q = p + (*p == '+' || *p == '-' ? 1 : 0);
    auto termina = [&](const char* f, double x) {
        if (fim) *fim = const_cast<char*>(f);
        return menos ? -x : x;
    };
    if (comeca(q, "inf")) return termina(q + (comeca(q + 3, "inity") ? 8 : 3), INFINITY);
    if (comeca(q, "nan")) {
        const char* f = q + 3;
        if (*f == '(') {
            const char* g = f + 1;
            while (digito(*g) || (minuscula(*g) >= 'a' && minuscula(*g) <= 'z') || *g == '_') ++g;
            if (*g == ')') f = g + 1;
        }
        return termina(f, NAN);
    }
    if (q[0] == '0' && (q[1] == 'x' || q[1] == 'X')) {
        const char* f = nullptr;
        const double x = hexadecimal(q + 2, &f);
        if (std::isnan(x)) return termina(q + 1, 0.0);  // "0x" with no digit: the 0
        if (std::isinf(x)) errno = ERANGE;
        return termina(f, x);
    }
    const char* f = q;
    bool algum = false, nao_zero = false;
    for (; digito(*f); ++f) algum = true, nao_zero |= *f != '0';
    if (*f == '.')
        for (++f; digito(*f); ++f) algum = true, nao_zero |= *f != '0';
    if (!algum) {
        if (fim) *fim = const_cast<char*>(s);
        return 0.0;
    }
    if (*f == 'e' || *f == 'E') {
        const char* e = f + 1;
        if (*e == '+' || *e == '-') ++e;
        if (digito(*e)) {
            while (digito(*e)) ++e;
            f = e;
        }
    }
    const double x = numero_decimal(q, int(f - q));
    if (std::isinf(x) || (nao_zero && std::fabs(x) < DBL_MIN)) errno = ERANGE;  // overflow, underflow
    return termina(f, x);
}

// The rest of what the C library's strtod.o defines that libc++'s std::stof and std::stold
// name (the program calls neither): through the double, so that strtod.o stays out of the link.
extern "C" float strtof(const char* s, char** fim) { return float(strtod(s, fim)); }
extern "C" long double strtold(const char* s, char** fim) { return strtod(s, fim); }
