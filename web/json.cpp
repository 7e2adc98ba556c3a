#include "json.h"

#include <cmath>
#include <cstdio>

std::string texto_json(std::string_view s)
{
    std::string r = "\"";
    for (const char c : s) {
        switch (c) {
        case '"': r += "\\\""; break;
        case '\\': r += "\\\\"; break;
        case '\n': r += "\\n"; break;
        case '\r': r += "\\r"; break;
        case '\t': r += "\\t"; break;
        case '\b': r += "\\b"; break;
        case '\f': r += "\\f"; break;
        default:
            if (static_cast<unsigned char>(c) < 0x20) {
                char b[8];
                std::snprintf(b, sizeof b, "\\u%04x", static_cast<unsigned>(static_cast<unsigned char>(c)));
                r += b;
            } else {
                r += c;
            }
        }
    }
    return r + "\"";
}

void Json::antes_do_valor()
{
    if (apos_chave_) {
        apos_chave_ = false;
        return;
    }
    if (!com_elemento_.empty()) {
        if (com_elemento_.back()) texto_ += ',';
        com_elemento_.back() = true;
    }
}

Json& Json::abre_objeto()
{
    antes_do_valor();
    texto_ += '{';
    com_elemento_.push_back(false);
    return *this;
}

Json& Json::fecha_objeto()
{
    texto_ += '}';
    com_elemento_.pop_back();
    return *this;
}

Json& Json::abre_lista()
{
    antes_do_valor();
    texto_ += '[';
    com_elemento_.push_back(false);
    return *this;
}

Json& Json::fecha_lista()
{
    texto_ += ']';
    com_elemento_.pop_back();
    return *this;
}

Json& Json::chave(std::string_view nome)
{
    antes_do_valor();
    texto_ += texto_json(nome);
    texto_ += ':';
    apos_chave_ = true;
    return *this;
}

Json& Json::numero(double x, int digitos)
{
    antes_do_valor();
    if (!std::isfinite(x)) {
        texto_ += "null";
        return *this;
    }
    char b[40];
    std::snprintf(b, sizeof b, "%.*g", digitos, x);
    texto_ += b;
    return *this;
}

Json& Json::inteiro(long long n)
{
    antes_do_valor();
    texto_ += std::to_string(n);
    return *this;
}

Json& Json::logico(bool b)
{
    antes_do_valor();
    texto_ += b ? "true" : "false";
    return *this;
}

Json& Json::nulo()
{
    antes_do_valor();
    texto_ += "null";
    return *this;
}

Json& Json::texto(std::string_view s)
{
    antes_do_valor();
    texto_ += texto_json(s);
    return *this;
}

Json& Json::bruto(std::string_view json)
{
    antes_do_valor();
    texto_ += json;
    return *this;
}

Json& Json::numeros(const double* v, std::size_t n, int digitos)
{
    abre_lista();
    for (std::size_t i = 0; i < n; ++i) numero(v[i], digitos);
    return fecha_lista();
}

Json& Json::numeros(const float* v, std::size_t n, int digitos)
{
    abre_lista();
    for (std::size_t i = 0; i < n; ++i) numero(v[i], digitos);
    return fecha_lista();
}
