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
                r += "\\u00";
                r += "0123456789abcdef"[c >> 4];
                r += "0123456789abcdef"[c & 15];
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
        if (com_elemento_.back() == '1') texto_ += ',';
        com_elemento_.back() = '1';
    }
}

Json& Json::abre_objeto()
{
    antes_do_valor();
    texto_ += '{';
    com_elemento_.push_back('0');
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
    com_elemento_.push_back('0');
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

namespace {

struct Leitor {
    std::string_view t;
    std::size_t i = 0;

    void espacos()
    {
        while (i < t.size() && (t[i] == ' ' || t[i] == '\t' || t[i] == '\n' || t[i] == '\r')) ++i;
    }
    bool le(char c)
    {
        espacos();
        if (i < t.size() && t[i] == c) {
            ++i;
            return true;
        }
        return false;
    }
    static void utf8(std::string& r, unsigned u)
    {
        if (u < 0x80) {
            r += char(u);
        } else if (u < 0x800) {
            r += char(0xC0 | (u >> 6));
            r += char(0x80 | (u & 0x3F));
        } else {
            r += char(0xE0 | (u >> 12));
            r += char(0x80 | ((u >> 6) & 0x3F));
            r += char(0x80 | (u & 0x3F));
        }
    }
    std::optional<std::string> cadeia()
    {
        if (!le('"')) return std::nullopt;
        std::string r;
        while (i < t.size() && t[i] != '"') {
            const char c = t[i++];
            if (static_cast<unsigned char>(c) < 0x20) return std::nullopt;
            if (c != '\\') {
                r += c;
                continue;
            }
            if (i >= t.size()) return std::nullopt;
            switch (const char e = t[i++]) {
            case '"': case '\\': case '/': r += e; break;
            case 'n': r += '\n'; break;
            case 'r': r += '\r'; break;
            case 't': r += '\t'; break;
            case 'b': r += '\b'; break;
            case 'f': r += '\f'; break;
            case 'u': {
                if (i + 4 > t.size()) return std::nullopt;
                unsigned u = 0;
                for (int k = 0; k < 4; ++k) {
                    const char h = t[i++];
                    const int d = h >= '0' && h <= '9' ? h - '0' : h >= 'a' && h <= 'f' ? h - 'a' + 10 : h >= 'A' && h <= 'F' ? h - 'A' + 10 : -1;
                    if (d < 0) return std::nullopt;
                    u = u * 16 + unsigned(d);
                }
                utf8(r, u);
                break;
            }
            default: return std::nullopt;
            }
        }
        if (i >= t.size()) return std::nullopt;
        ++i;
        return r;
    }
};

}  // namespace

std::optional<ObjetoPlano> le_objeto_plano(std::string_view json)
{
    Leitor l{json};
    ObjetoPlano r;
    if (!l.le('{')) return std::nullopt;
    if (!l.le('}')) {
        do {
            auto nome = l.cadeia();
            if (!nome || !l.le(':')) return std::nullopt;
            auto valor = l.cadeia();
            if (!valor || valor_de(r, *nome)) return std::nullopt;
            r.emplace_back(std::move(*nome), std::move(*valor));
        } while (l.le(','));
        if (!l.le('}')) return std::nullopt;
    }
    l.espacos();
    if (l.i != json.size()) return std::nullopt;
    return r;
}

const std::string* valor_de(const ObjetoPlano& o, std::string_view nome)
{
    for (const auto& [n, v] : o)
        if (n == nome) return &v;
    return nullptr;
}
