#include "scoring/angulos.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <limits>
#include <numbers>

namespace {

// The three columns named prefixo + x, y, z, or nothing.
std::optional<std::array<const Tabela<double>*, 3>> vetor(std::span<const std::string> nomes, std::span<const Tabela<double>> colunas,
                                                               const std::string& prefixo)
{
    std::array<const Tabela<double>*, 3> r{};
    for (int e = 0; e < 3; ++e) {
        const auto p = std::find(nomes.begin(), nomes.end(), prefixo + char('x' + e));
        if (p == nomes.end()) return std::nullopt;
        r[std::size_t(e)] = &colunas[std::size_t(p - nomes.begin())];
    }
    return r;
}

// The prefixes of the vectors' columns: the normal, d1, d2.
constexpr std::string_view PREFIXOS[3] = {"n", "d1", "d2"};

// The angles of the estimate's vectors to the exact ones; `absoluto`: modulo 180 degrees;
// `fora`: points left out (nullptr: none); `por_ponto` (nullptr: not kept): each point's
// angle, NaN where left out or missing.
ErroAngular angulos(const std::array<const Tabela<double>*, 3>& c, std::span<const V3> exatos, bool absoluto,
                    const std::vector<bool>* fora, std::vector<double>* por_ponto)
{
    ErroAngular r;
    double soma = 0, soma2 = 0;
    if (por_ponto) por_ponto->assign(exatos.size(), std::numeric_limits<double>::quiet_NaN());
    for (std::size_t i = 0; i < exatos.size(); ++i) {
        if (fora && (*fora)[i]) continue;
        const V3 e = {(*c[0])[i], (*c[1])[i], (*c[2])[i]};
        const double norma = std::sqrt(e[0] * e[0] + e[1] * e[1] + e[2] * e[2]);
        if (!(norma > 0) || !std::isfinite(norma)) {
            ++r.faltando;
            continue;
        }
        // atan2 of the cross product's length and the dot product: exact to rounding at 0 and
        // 180 degrees, where acos of the cosine loses half the digits.
        const V3& d = exatos[i];
        const double cx = e[1] * d[2] - e[2] * d[1], cy = e[2] * d[0] - e[0] * d[2], cz = e[0] * d[1] - e[1] * d[0];
        double ponto = e[0] * d[0] + e[1] * d[1] + e[2] * d[2];
        if (absoluto) ponto = std::abs(ponto);
        const double a = std::atan2(std::sqrt(cx * cx + cy * cy + cz * cz), ponto) * 180 / std::numbers::pi;
        if (por_ponto) (*por_ponto)[i] = a;
        ++r.n;
        soma += a;
        soma2 += a * a;
        if (a > r.maximo || r.onde < 0) r.maximo = a, r.onde = std::int64_t(i);
    }
    if (r.n > 0) r.media = soma / double(r.n), r.rms = std::sqrt(soma2 / double(r.n));
    return r;
}

std::string numero(double x)
{
    char b[40];
    std::snprintf(b, sizeof b, "%.17g", x);
    return b;
}

std::string linha(const char* nome, const ErroAngular& e)
{
    char b[256];
    if (e.n == 0) {
        std::snprintf(b, sizeof b, "%-22s n 0, missing %zu\n", nome, e.faltando);
        return b;
    }
    std::snprintf(b, sizeof b, "%-22s n %zu, missing %zu: RMS angle %.5g deg, mean %.5g deg, largest %.5g deg at point %lld\n", nome, e.n,
                  e.faltando, e.rms, e.media, e.maximo, static_cast<long long>(e.onde));
    return b;
}

std::string json(const ErroAngular& e)
{
    const bool nada = e.n == 0;
    return "{\"n\": " + std::to_string(e.n) + ", \"missing\": " + std::to_string(e.faltando) + ", \"rms_angle\": " +
           (nada ? "null" : numero(e.rms)) + ", \"mean_angle\": " + (nada ? "null" : numero(e.media)) + ", \"max_angle\": " +
           (nada ? "null" : numero(e.maximo)) + ", \"max_at\": " + (nada ? "null" : std::to_string(e.onde)) + "}";
}

}  // namespace

AvaliacaoAngulos avalia_angulos(std::span<const std::string> nomes, std::span<const Tabela<double>> colunas, std::span<const V3> normais,
                                std::span<const V3> d1, std::span<const V3> d2, std::span<const double> k1, std::span<const double> k2,
                                AngulosPorPonto* por_ponto)
{
    AvaliacaoAngulos r;
    auto guarda = [&](std::vector<double> AngulosPorPonto::*v) { return por_ponto ? &(por_ponto->*v) : nullptr; };
    if (const auto n = vetor(nomes, colunas, std::string(PREFIXOS[0]))) {
        r.normal = angulos(*n, normais, true, nullptr, guarda(&AngulosPorPonto::normal));
        r.normal_orientada = angulos(*n, normais, false, nullptr, guarda(&AngulosPorPonto::normal_orientada));
    }
    const auto e1 = vetor(nomes, colunas, std::string(PREFIXOS[1])), e2 = vetor(nomes, colunas, std::string(PREFIXOS[2]));
    if (e1 || e2) {
        double s2 = 0;
        for (std::size_t i = 0; i < k1.size(); ++i) s2 += (k1[i] * k1[i] + k2[i] * k2[i]) / 2;
        r.limite_umbilico = UMBILICO * std::sqrt(s2 / double(std::max<std::size_t>(k1.size(), 1)));
        std::vector<bool> fora(k1.size());
        for (std::size_t i = 0; i < k1.size(); ++i) r.umbilicos += (fora[i] = std::abs(k1[i] - k2[i]) < r.limite_umbilico);
        if (e1) r.d1 = angulos(*e1, d1, true, &fora, guarda(&AngulosPorPonto::d1));
        if (e2) r.d2 = angulos(*e2, d2, true, &fora, guarda(&AngulosPorPonto::d2));
    }
    return r;
}

std::string texto_angulos(const AvaliacaoAngulos& a)
{
    std::string t;
    if (a.normal) t += linha("normal, unoriented", *a.normal) + linha("normal, oriented", *a.normal_orientada);
    if (a.d1) t += linha("d1 (mod 180 deg)", *a.d1);
    if (a.d2) t += linha("d2 (mod 180 deg)", *a.d2);
    if (a.d1 || a.d2) {
        char b[160];
        std::snprintf(b, sizeof b, "directions: %zu umbilic points left out (|k1 - k2| < %.3g)\n", a.umbilicos, a.limite_umbilico);
        t += b;
    }
    return t;
}

std::string json_angulos(const AvaliacaoAngulos& a)
{
    std::string t;
    if (a.normal) t += ", \"normals\": {\"unoriented\": " + json(*a.normal) + ", \"oriented\": " + json(*a.normal_orientada) + "}";
    if (a.d1 || a.d2) {
        t += ", \"directions\": {";
        if (a.d1) t += "\"d1\": " + json(*a.d1) + ", ";
        if (a.d2) t += "\"d2\": " + json(*a.d2) + ", ";
        t += "\"umbilics_left_out\": " + std::to_string(a.umbilicos) + ", \"umbilic_below\": " + numero(a.limite_umbilico) + "}";
    }
    return t;
}

std::string json_com_angulos(const Avaliacao& a, const AvaliacaoAngulos* angulos)
{
    std::string json = json_avaliacao(a);
    if (angulos) json.insert(json.rfind('}'), json_angulos(*angulos));
    return json;
}

std::string texto_com_angulos(const Avaliacao& a, const AvaliacaoAngulos* angulos)
{
    return texto_avaliacao(a) + (angulos ? texto_angulos(*angulos) : "");
}

bool coluna_de_vetor(std::string_view nome)
{
    for (const std::string_view prefixo : PREFIXOS)
        if (nome.size() == prefixo.size() + 1 && nome.starts_with(prefixo) && nome.back() >= 'x' && nome.back() <= 'z') return true;
    return false;
}
