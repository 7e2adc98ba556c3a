#include "surface/texto_pontos.h"

#include <cmath>
#include <cstdlib>
#include <string>

namespace {

bool espaco(char c) { return c == ' ' || c == '\t'; }
bool digito(char c) { return c >= '0' && c <= '9'; }

}  // namespace

// Spelled out rather than left to strtod, which also takes a sign '+', hexadecimal, "inf" and
// "nan"; std::from_chars for double is missing from some standard libraries (Emscripten's
// libc++).
const char* fim_do_numero(const char* p, const char* fim)
{
    const char* q = p;
    if (q != fim && *q == '-') ++q;
    const char* inteiros = q;
    while (q != fim && digito(*q)) ++q;
    bool tem_digitos = q != inteiros;
    if (q != fim && *q == '.') {
        const char* fracao = ++q;
        while (q != fim && digito(*q)) ++q;
        tem_digitos = tem_digitos || q != fracao;
    }
    if (!tem_digitos) return p;
    if (q != fim && (*q == 'e' || *q == 'E')) {
        const char* e = q + 1;
        if (e != fim && (*e == '+' || *e == '-')) ++e;
        const char* expoente = e;
        while (e != fim && digito(*e)) ++e;
        if (e != expoente) q = e;
    }
    return q;
}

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
        const char* const resto = fim_do_numero(p, fim);
        if (resto == p) return std::nullopt;
        const double x = std::strtod(std::string(p, resto).c_str(), nullptr);
        if (!std::isfinite(x)) return std::nullopt;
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
