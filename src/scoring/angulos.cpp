/*
 * Scores estimated normals and principal directions by their angle to the exact ones, then renders
 * the figures as text lines or JSON members. The estimate arrives as named columns; a vector is
 * scored when its x, y and z columns are all found. Points are summed in blocks on several threads
 * and the blocks are merged in index order, so the thread count does not change the figures. For
 * directions, the umbilic limit has to be computed first, because the test that leaves points out
 * reads it. A vector that was not scored stays an empty optional, which the writers skip.
 */
#include "scoring/angulos.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <limits>
#include <numbers>

#include "scoring/em_paralelo.h"

namespace {

// The three columns named prefixo + x, y, z, or nothing.
std::optional<std::array<const Tabela<double>*, 3>> vetor(std::span<const std::string> nomes, std::span<const Tabela<double>> colunas,
                                                               const std::string& prefixo)
{
    // Names and columns are parallel: a name's position selects its column. The pointers refer to
    // the caller's tables, so these must outlive the result. If a name is repeated, the first one
    // is used.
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
// `fora(i)`: point i is left out; `por_ponto` (nullptr: not kept): each point's angle, NaN
// where left out or missing. In blocks on `tarefas` threads, their sums joined in order.
template <class Fora>
ErroAngular angulos(const std::array<const Tabela<double>*, 3>& c, std::span<const V3> exatos, bool absoluto, const Fora& fora,
                    std::vector<double>* por_ponto, int tarefas)
{
    const std::size_t n = exatos.size(), blocos = blocos_de(n);
    // Filling with NaN first lets the loop below skip a point without writing to it, and discards
    // whatever the vector held before.
    if (por_ponto) por_ponto->assign(n, std::numeric_limits<double>::quiet_NaN());
    struct Parte {
        ErroAngular e;
        double soma = 0, soma2 = 0;
    };
    std::vector<Parte> partes(blocos);
    em_threads(blocos, tarefas, [&](std::size_t b) {
        Parte r;  // (here, not in the shared vector the threads' parts sit side by side in)
        for (std::size_t i = b * POR_BLOCO; i < std::min(n, (b + 1) * POR_BLOCO); ++i) {
            if (fora(i)) continue;
            const V3 e = {(*c[0])[i], (*c[1])[i], (*c[2])[i]};
            const double norma = std::sqrt(e[0] * e[0] + e[1] * e[1] + e[2] * e[2]);
            // Written as a negation so that a NaN length, which fails every comparison, counts as
            // missing along with zero. The second test catches infinite lengths.
            if (!(norma > 0) || !std::isfinite(norma)) {
                ++r.e.faltando;
                continue;
            }
            // atan2 of the cross product's length and the dot product: exact to rounding at 0 and
            // 180 degrees, where acos of the cosine loses half the digits.
            const V3& d = exatos[i];
            // The estimate needs no normalising: the cross and dot products both scale with its
            // length, which cancels in atan2. For e = (0,0,2) and d = (0,0,-1) the cross product
            // is 0 and the dot product -2, giving 180 degrees, or 0 when `absoluto` flips the
            // sign.
            const double cx = e[1] * d[2] - e[2] * d[1], cy = e[2] * d[0] - e[0] * d[2], cz = e[0] * d[1] - e[1] * d[0];
            double ponto = e[0] * d[0] + e[1] * d[1] + e[2] * d[2];
            if (absoluto) ponto = std::abs(ponto);
            const double a = std::atan2(std::sqrt(cx * cx + cy * cy + cz * cz), ponto) * 180 / std::numbers::pi;
            if (por_ponto) (*por_ponto)[i] = a;
            ++r.e.n;
            r.soma += a;
            r.soma2 += a * a;
            // Testing `onde` < 0 lets the first scored point in even at angle 0. The strict
            // comparison keeps the lowest index on ties.
            if (a > r.e.maximo || r.e.onde < 0) r.e.maximo = a, r.e.onde = std::int64_t(i);
        }
        // Each block writes its own slot, so no lock is needed.
        partes[b] = r;
    });
    ErroAngular r;
    double soma = 0, soma2 = 0;
    // Floating-point addition depends on order, so the parts are added by block index and not as
    // threads finish.
    for (const Parte& p : partes) {
        r.n += p.e.n, r.faltando += p.e.faltando;
        soma += p.soma, soma2 += p.soma2;
        if (p.e.onde >= 0 && (p.e.maximo > r.maximo || r.onde < 0)) r.maximo = p.e.maximo, r.onde = p.e.onde;
    }
    // With nothing scored the figures keep their zeros, and readers must check `n` first. Angles 0
    // and 2 give mean 1 and RMS sqrt(4 / 2) = 1.41.
    if (r.n > 0) r.media = soma / double(r.n), r.rms = std::sqrt(soma2 / double(r.n));
    return r;
}

std::string numero(double x)
{
    // 17 significant digits let a double be read back unchanged; the longest such text has 24
    // characters.
    char b[40];
    std::snprintf(b, sizeof b, "%.17g", x);
    return b;
}

std::string linha(const char* nome, const ErroAngular& e)
{
    char b[256];
    // Printing the zeros of an empty score would look like a perfect one, so only the counts are
    // shown.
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
    // As in the text line, an empty score must not show zeros: its figures become null.
    const bool nada = e.n == 0;
    return "{\"n\": " + std::to_string(e.n) + ", \"missing\": " + std::to_string(e.faltando) + ", \"rms_angle\": " +
           (nada ? "null" : numero(e.rms)) + ", \"mean_angle\": " + (nada ? "null" : numero(e.media)) + ", \"max_angle\": " +
           (nada ? "null" : numero(e.maximo)) + ", \"max_at\": " + (nada ? "null" : std::to_string(e.onde)) + "}";
}

}  // namespace

AvaliacaoAngulos avalia_angulos(std::span<const std::string> nomes, std::span<const Tabela<double>> colunas, std::span<const V3> normais,
                                std::span<const V3> d1, std::span<const V3> d2, std::span<const Exato> exatos, AngulosPorPonto* por_ponto,
                                int tarefas)
{
    AvaliacaoAngulos r;
    auto guarda = [&](std::vector<double> AngulosPorPonto::*v) { return por_ponto ? &(por_ponto->*v) : nullptr; };
    const auto nenhum = [](std::size_t) { return false; };
    if (const auto n = vetor(nomes, colunas, std::string(PREFIXOS[0]))) {
        // Both normal scores are set together; the writers test `normal` alone before
        // dereferencing `normal_orientada`.
        r.normal = angulos(*n, normais, true, nenhum, guarda(&AngulosPorPonto::normal), tarefas);
        r.normal_orientada = angulos(*n, normais, false, nenhum, guarda(&AngulosPorPonto::normal_orientada), tarefas);
    }
    const auto e1 = vetor(nomes, colunas, std::string(PREFIXOS[1])), e2 = vetor(nomes, colunas, std::string(PREFIXOS[2]));
    if (e1 || e2) {
        const auto k = [&](std::size_t i, Quantidade q) { return exatos[i].valor[std::size_t(q)]; };
        const std::size_t n = exatos.size(), blocos = blocos_de(n);
        std::vector<double> s2(blocos);
        em_threads(blocos, tarefas, [&](std::size_t b) {
            double soma = 0;
            for (std::size_t i = b * POR_BLOCO; i < std::min(n, (b + 1) * POR_BLOCO); ++i)
                soma += (k(i, Quantidade::k1) * k(i, Quantidade::k1) + k(i, Quantidade::k2) * k(i, Quantidade::k2)) / 2;
            s2[b] = soma;
        });
        double soma = 0;
        for (const double x : s2) soma += x;
        // With k1 = 3 and k2 = 1 at every point, the mean is (9 + 1) / 2 = 5, s is 2.236 and the
        // limit 0.002236, so a difference of 2 is kept. The max avoids 0 / 0 when there are no
        // points.
        r.limite_umbilico = UMBILICO * std::sqrt(soma / double(std::max<std::size_t>(n, 1)));
        const auto fora = [&](std::size_t i) { return std::abs(k(i, Quantidade::k1) - k(i, Quantidade::k2)) < r.limite_umbilico; };
        // Counted here because `angulos` skips these points without tallying them. For each
        // direction, scored, missing and umbilic points add up to the total.
        for (std::size_t i = 0; i < n; ++i) r.umbilicos += fora(i);
        if (e1) r.d1 = angulos(*e1, d1, true, fora, guarda(&AngulosPorPonto::d1), tarefas);
        if (e2) r.d2 = angulos(*e2, d2, true, fora, guarda(&AngulosPorPonto::d2), tarefas);
    }
    return r;
}

std::string texto_angulos(const AvaliacaoAngulos& a)
{
    std::string t;
    if (a.normal) t += linha("normal, unoriented", *a.normal) + linha("normal, oriented", *a.normal_orientada);
    if (a.d1) t += linha("d1 (mod 180 deg)", *a.d1);
    if (a.d2) t += linha("d2 (mod 180 deg)", *a.d2);
    // Both directions share one set of umbilic points, so it is reported once.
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
        // The umbilic members always close the object, which is why d1 and d2 can each end in a
        // comma whichever of them is present.
        t += "\"umbilics_left_out\": " + std::to_string(a.umbilicos) + ", \"umbilic_below\": " + numero(a.limite_umbilico) + "}";
    }
    return t;
}

std::string json_com_angulos(const Avaliacao& a, const AvaliacaoAngulos* angulos)
{
    std::string json = json_avaliacao(a);
    // The last brace closes the outermost object, so the new members land at top level, after the
    // existing ones. If no vector was scored, the inserted text is empty.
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
