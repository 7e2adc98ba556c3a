#include "surface/texto_perfil.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <vector>

#include "surface/dominio.h"
#include "surface/superficie.h"
#include "surface/texto_pontos.h"

namespace {

// cos 45 degrees, the middle weight of a quarter circle, to the nearest double.
constexpr double PESO_QUARTO = 0.70710678118654757;

bool espaco(char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r'; }

std::string numero(double x)
{
    if (x == 0) return "0";  // no "-0"
    char b[40];
    for (int digitos = 1; digitos <= 17; ++digitos) {
        std::snprintf(b, sizeof b, "%.*g", digitos, x);
        if (std::strtod(b, nullptr) == x) break;
    }
    return b;
}

std::string quantos(int n, const char* um, const char* varios) { return std::to_string(n) + " " + (n == 1 ? um : varios); }

class Leitor {
public:
    explicit Leitor(std::string_view t) : p_(t.data()), fim_(t.data() + t.size()) {}

    std::variant<Perfil, std::string> cadeia()
    {
        std::vector<Segmento> segmentos;
        pula();
        if (p_ == fim_) return std::string("the profile is empty: give a chain of points or a preset");
        for (;;) {
            const int s = int(segmentos.size()) + 1;
            Segmento g;
            int pontos = 0;
            for (;;) {
                pula();
                if (p_ == fim_ || *p_ == ';') break;
                double v[3];
                int n = 0;
                const std::string onde = "point " + std::to_string(pontos + 1) + " of segment " + std::to_string(s);
                for (;;) {
                    pula();
                    const char* resto = fim_do_numero(p_, fim_);
                    if (resto == p_) return onde + ": expected a number at '" + resto_do_texto() + "'";
                    if (n == 3) return onde + " has more than three numbers: a point is x,y or x,y,w";
                    v[n++] = std::strtod(std::string(p_, resto).c_str(), nullptr);
                    p_ = resto;
                    pula();
                    if (p_ == fim_ || *p_ != ',') break;
                    ++p_;
                }
                if (n < 2) return onde + " has one number: a point is x,y or x,y,w";
                for (int c = 0; c < 2; ++c)
                    if (!std::isfinite(v[c]) || std::fabs(v[c]) > LIMITE_COORDENADA)
                        return onde + ": every coordinate must be a finite number within +-1e6";
                const double w = n == 3 ? v[2] : 1.0;
                if (!(std::isfinite(w) && w > 0)) return onde + ": a weight must be a finite number greater than 0";
                if (pontos == 4) return "segment " + std::to_string(s) + " has more than 4 points: a segment has 2 to 4 (degree 1 to 3)";
                g.x[std::size_t(pontos)] = v[0];
                g.y[std::size_t(pontos)] = v[1];
                g.w[std::size_t(pontos)] = w;
                ++pontos;
            }
            if (pontos < 2)
                return "segment " + std::to_string(s) + " has " + quantos(pontos, "point", "points") +
                       ": a segment has 2 to 4 (degree 1 to 3)";
            g.grau = pontos - 1;
            if (!segmentos.empty()) {
                const Segmento& a = segmentos.back();
                const std::size_t n = std::size_t(a.grau);
                if (a.x[n] != g.x[0] || a.y[n] != g.y[0])
                    return "segment " + std::to_string(s) + " starts at (" + numero(g.x[0]) + ", " + numero(g.y[0]) +
                           "), not where segment " + std::to_string(s - 1) + " ends, (" + numero(a.x[n]) + ", " + numero(a.y[n]) +
                           "): each segment's first point repeats the last one's";
            }
            segmentos.push_back(g);
            if (p_ == fim_) break;
            ++p_;  // ';'
            pula();
            if (p_ == fim_) return "the profile ends with ';': a segment is missing after it";
        }
        Perfil p(std::move(segmentos), "");
        p.nomeia(texto_da_cadeia(p), "");
        return p;
    }

    // The parameters of a preset: exactly `n` finite numbers separated by commas, and nothing
    // else (whether the preset's points keep within the limit is nomeado's question).
    bool parametros(int n, double* v)
    {
        for (int i = 0; i < n; ++i) {
            pula();
            if (i > 0) {
                if (p_ == fim_ || *p_ != ',') return false;
                ++p_;
                pula();
            }
            const char* resto = fim_do_numero(p_, fim_);
            if (resto == p_) return false;
            v[i] = std::strtod(std::string(p_, resto).c_str(), nullptr);
            if (!std::isfinite(v[i])) return false;
            p_ = resto;
        }
        pula();
        return p_ == fim_;
    }

private:
    void pula()
    {
        while (p_ != fim_ && espaco(*p_)) ++p_;
    }
    // The text from here, as a message quotes it: at most 20 characters, each control
    // character (a line end, a NUL) shown as '?', so the message stays one line.
    std::string resto_do_texto() const
    {
        std::string r(p_, std::min<std::size_t>(std::size_t(fim_ - p_), 20));
        for (char& c : r)
            if (static_cast<unsigned char>(c) < 0x20 || c == 0x7f) c = '?';
        return fim_ - p_ > 20 ? r + "..." : r;
    }
    const char* p_;
    const char* fim_;
};

Segmento quarto(double x0, double y0, double x1, double y1, double x2, double y2)
{
    Segmento g;
    g.grau = 2;
    g.x = {x0, x1, x2, 0};
    g.y = {y0, y1, y2, 0};
    g.w = {1, PESO_QUARTO, 1, 1};
    return g;
}

// The preset's chain, or why its parameters cannot make one: its points must lie within the
// coordinates every chain keeps to.
std::variant<Perfil, std::string> nomeado(std::vector<Segmento> segmentos, const std::string& nome)
{
    for (const Segmento& g : segmentos)
        for (int i = 0; i <= g.grau; ++i)
            if (std::fabs(g.x[std::size_t(i)]) > LIMITE_COORDENADA || std::fabs(g.y[std::size_t(i)]) > LIMITE_COORDENADA)
                return nome + ": its points must lie within +-1e6";
    Perfil p(std::move(segmentos), "", nome);
    p.nomeia(texto_da_cadeia(p), nome);
    return p;
}

// A name followed by ':' and parameters, or "padrao"; nothing when the text is no preset's
// form (it starts with no letter).
std::optional<std::variant<Perfil, std::string>> predefinido(std::string_view texto)
{
    std::size_t i = 0;
    while (i < texto.size() && espaco(texto[i])) ++i;
    std::size_t f = i;
    while (f < texto.size() && ((texto[f] >= 'a' && texto[f] <= 'z') || (texto[f] >= 'A' && texto[f] <= 'Z'))) ++f;
    if (f == i) return std::nullopt;
    const std::string nome(texto.substr(i, f - i));
    std::string_view resto = texto.substr(f);
    while (!resto.empty() && espaco(resto.back())) resto.remove_suffix(1);
    using R = std::variant<Perfil, std::string>;
    if (nome == "padrao") {
        if (!resto.empty()) return R(std::string("the preset padrao takes no parameters"));
        Perfil p = perfil_de(ctrlpoints);
        p.nomeia(texto_da_cadeia(p), "padrao");
        return R(std::move(p));
    }
    const char* forma = nome == "esfera" ? "esfera:R" : nome == "toro" ? "toro:R,r" : nome == "elipsoide" ? "elipsoide:a,c" : nullptr;
    if (!forma) return R("unknown preset '" + nome + "': the presets are esfera:R, toro:R,r, elipsoide:a,c and padrao");
    const int n = nome == "esfera" ? 1 : 2;
    double v[2] = {0, 0};
    if (resto.empty() || resto.front() != ':' || !Leitor(resto.substr(1)).parametros(n, v))
        return R("the preset " + nome + " is written " + forma + ", with finite numbers");
    const std::string chamado = nome + ":" + numero(v[0]) + (n == 2 ? "," + numero(v[1]) : "");
    if (nome == "esfera") {
        const double R_ = v[0];
        if (!(R_ > 0)) return R(std::string("esfera:R needs R > 0"));
        return nomeado({quarto(0, -R_, R_, -R_, R_, 0), quarto(R_, 0, R_, R_, 0, R_)}, chamado);
    }
    if (nome == "elipsoide") {
        const double a = v[0], c = v[1];
        if (!(a > 0 && c > 0)) return R(std::string("elipsoide:a,c needs a > 0 and c > 0"));
        return nomeado({quarto(0, -c, a, -c, a, 0), quarto(a, 0, a, c, 0, c)}, chamado);
    }
    const double Rt = v[0], r = v[1];
    if (!(r > 0 && Rt > r)) return R(std::string("toro:R,r needs R > r > 0 (a tube of radius r about a circle of radius R)"));
    return nomeado({quarto(Rt + r, 0, Rt + r, r, Rt, r), quarto(Rt, r, Rt - r, r, Rt - r, 0), quarto(Rt - r, 0, Rt - r, -r, Rt, -r),
                    quarto(Rt, -r, Rt + r, -r, Rt + r, 0)},
                   chamado);
}

}  // namespace

std::variant<Perfil, std::string> le_perfil(std::string_view texto)
{
    if (auto p = predefinido(texto)) return std::move(*p);
    return Leitor(texto).cadeia();
}

std::string texto_da_cadeia(const Perfil& p)
{
    std::string t;
    for (int j = 0; j < p.segmentos(); ++j) {
        const Segmento& g = p.segmento(j);
        if (j > 0) t += "; ";
        for (int i = 0; i <= g.grau; ++i) {
            const std::size_t u = std::size_t(i);
            if (i > 0) t += ' ';
            t += numero(g.x[u]) + "," + numero(g.y[u]);
            if (g.w[u] != 1) t += "," + numero(g.w[u]);
        }
    }
    return t;
}
