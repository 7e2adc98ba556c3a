#include "exporter/avaliacao.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <limits>

#include "exporter/estimativas.h"

namespace {

constexpr double PISO_RELATIVO = 1e-12;  // below this |exact| the relative error is taken against it
constexpr std::size_t MAIOR_EXATO = std::size_t(1) << 20;  // scored values kept as doubles, 16 MiB

template <class T>
double mediana(T* v, std::size_t n)
{
    const std::size_t meio = n / 2;
    std::nth_element(v, v + meio, v + n);
    const double alto = v[meio];
    if (n % 2 == 1) return alto;
    const double baixo = *std::max_element(v, v + meio);
    return baixo + (alto - baixo) / 2;
}

// The errors of a set, kept for the medians: the interior's from the front of one array,
// the rest from its back, so that both sets are ranges of it.
class Erros {
public:
    void prepara(std::size_t n, bool compacto)
    {
        compacto_ = compacto;
        if (compacto) abs_f_.resize(n), rel_f_.resize(n);
        else abs_d_.resize(n), rel_d_.resize(n);
        fim_ = n;
        n_ = n;
    }
    void poe(bool interior, double abs, double rel)
    {
        const std::size_t i = interior ? frente_++ : --fim_;
        if (compacto_) abs_f_[i] = float(abs), rel_f_[i] = float(rel);
        else abs_d_[i] = abs, rel_d_[i] = rel;
    }
    // The medians of the interior, then of all (the rest moved up against the interior).
    void medianas(Estatisticas& interior, Estatisticas& todos)
    {
        const std::size_t resto = n_ - fim_, total = frente_ + resto;
        auto conta = [&](auto& a, auto& r) {
            std::copy(a.begin() + std::ptrdiff_t(fim_), a.end(), a.begin() + std::ptrdiff_t(frente_));
            std::copy(r.begin() + std::ptrdiff_t(fim_), r.end(), r.begin() + std::ptrdiff_t(frente_));
            if (frente_ > 0) interior.mediana = mediana(a.data(), frente_), interior.rel_mediana = mediana(r.data(), frente_);
            if (total > 0) todos.mediana = mediana(a.data(), total), todos.rel_mediana = mediana(r.data(), total);
        };
        if (compacto_) conta(abs_f_, rel_f_);
        else conta(abs_d_, rel_d_);
    }

private:
    bool compacto_ = false;
    std::vector<float> abs_f_, rel_f_;
    std::vector<double> abs_d_, rel_d_;
    std::size_t frente_ = 0, fim_ = 0, n_ = 0;
};

// Sums over one set that every figure and diagnosis is made from.
struct Somas {
    std::size_t n = 0;
    double quadrados = 0, maximo = -1, rel_maximo = 0;
    Lugar lugar;
    // (x - s exact_p)^2 for p in Grandeza order and s = +1, -1: the exchanges and the other normal.
    std::array<double, 2 * GRANDEZAS> trocas{};
    double magnitude = 0;      // (copysign(x, exact) - exact)^2
    double minimo = std::numeric_limits<double>::infinity();
    double baricentrica = 0, mista = 0;  // (x / area - exact)^2
    bool areas = true;                   // every vertex of the set has both areas

    void soma(double x, const Exato& e, Grandeza g, std::int64_t v)
    {
        const double exato = e.valor[std::size_t(g)];
        const double erro = std::abs(x - exato), rel = erro / std::max(std::abs(exato), PISO_RELATIVO);
        ++n;
        quadrados += erro * erro;
        if (erro > maximo) maximo = erro, lugar = {v, e.indice, e.k, e.t};
        rel_maximo = std::max(rel_maximo, rel);
        for (std::size_t p = 0; p < GRANDEZAS; ++p) {
            const double a = x - e.valor[p], b = x + e.valor[p];
            trocas[2 * p] += a * a;
            trocas[2 * p + 1] += b * b;
        }
        const double m = std::copysign(x, exato) - exato;
        magnitude += m * m;
        minimo = std::min(minimo, x);
        if (e.area_baricentrica > 0 && e.area_mista > 0) {
            const double b = x / e.area_baricentrica - exato, c = x / e.area_mista - exato;
            baricentrica += b * b;
            mista += c * c;
        } else {
            areas = false;
        }
    }
    double rms(double soma) const { return std::sqrt(soma / double(n)); }
};

}  // namespace

struct Pontuacao::Coluna {
    Somas todos, interior;
    Erros erros;
    std::size_t dados = 0;
};

Pontuacao::Pontuacao(Verdade& verdade, std::array<bool, GRANDEZAS> dadas, bool guarda)
    : verdade_(verdade), dadas_(dadas), colunas_(GRANDEZAS), guarda_(guarda)
{
    dadas_.fill(false);
    for (std::size_t g = 0; g < GRANDEZAS; ++g)
        if (dadas[g]) ativa(Grandeza(g));
}

void Pontuacao::ativa(Grandeza g)
{
    if (dadas_[std::size_t(g)]) return;
    dadas_[std::size_t(g)] = true;
    // Doubles while every quantity the mesh could have fits in MAIOR_EXATO values.
    const std::size_t n = std::size_t(verdade_.vertices());
    colunas_[std::size_t(g)].erros.prepara(n, n * GRANDEZAS > MAIOR_EXATO);
    if (guarda_) guardadas_[std::size_t(g)].assign(n, std::numeric_limits<float>::quiet_NaN());
}

Pontuacao::~Pontuacao() = default;

void Pontuacao::soma(Grandeza g, std::int64_t v, double x)
{
    if (std::isnan(x)) return;
    const Exato& e = verdade_.vertice(v);
    Coluna& c = colunas_[std::size_t(g)];
    ++c.dados;
    c.todos.soma(x, e, g, v);
    if (e.interior) c.interior.soma(x, e, g, v);
    const double exato = e.valor[std::size_t(g)], erro = std::abs(x - exato);
    c.erros.poe(e.interior, erro, erro / std::max(std::abs(exato), PISO_RELATIVO));
    if (guarda_) guardadas_[std::size_t(g)][std::size_t(v)] = static_cast<float>(x);
}

bool Pontuacao::mesma_posicao(std::int64_t v, const double p[3])
{
    const Exato& e = verdade_.vertice(v);
    double tamanho = 0;
    for (const float x : e.posicao) tamanho = std::max(tamanho, std::abs(double(x)));
    for (int c = 0; c < 3; ++c)
        if (!(std::abs(p[c] - double(e.posicao[std::size_t(c)])) <= 1e-5 * tamanho)) return false;
    return true;
}

Avaliacao Pontuacao::conclui(bool por_indice, bool posicoes_conferidas)
{
    Avaliacao a;
    a.vertices = std::size_t(verdade_.vertices());
    a.por_indice = por_indice;
    a.posicoes_conferidas = posicoes_conferidas;
    a.malha = verdade_.descricao();
    a.nome_do_anel = std::string(verdade_.nome_do_anel());
    const std::size_t interiores = std::size_t(verdade_.interiores());
    for (std::size_t g = 0; g < GRANDEZAS; ++g) {
        if (!dadas_[g]) continue;
        Coluna& c = colunas_[g];
        AvaliacaoGrandeza r{static_cast<Grandeza>(g), {}, {}};
        for (auto [s, e, total] : {std::tuple{&c.todos, &r.todos, a.vertices}, std::tuple{&c.interior, &r.interior, interiores}}) {
            e->n = s->n;
            e->faltando = total - s->n;
            if (s->n == 0) continue;
            e->rms = s->rms(s->quadrados);
            e->maximo = s->maximo;
            e->rel_maximo = s->rel_maximo;
            e->lugar_do_maximo = s->lugar;
        }
        c.erros.medianas(r.interior, r.todos);
        a.grandezas.push_back(r);

        // The diagnoses, over the interior when it has any value.
        const Somas& s = c.interior.n > 0 ? c.interior : c.todos;
        if (s.n == 0) continue;
        const double antes = s.rms(s.quadrados);
        const Grandeza q = static_cast<Grandeza>(g);
        auto tenta = [&](const char* nome, double soma) {
            const double depois = s.rms(soma);
            if (antes > 0 && depois <= DIAGNOSTICO_FATOR * antes) a.diagnosticos.push_back({nome, q, antes, depois});
        };
        auto troca = [&](Grandeza p, bool negada) { return s.trocas[2 * std::size_t(p) + (negada ? 1 : 0)]; };
        switch (q) {
        case Grandeza::K: tenta("K and H exchanged", troca(Grandeza::H, false)); break;
        case Grandeza::H:
            tenta("other normal", troca(Grandeza::H, true));
            tenta("K and H exchanged", troca(Grandeza::K, false));
            break;
        case Grandeza::k1:
        case Grandeza::k2: {
            const Grandeza outra = q == Grandeza::k1 ? Grandeza::k2 : Grandeza::k1;
            tenta("other normal", troca(outra, true));
            tenta("k1 and k2 exchanged", troca(outra, false));
            if (s.minimo >= 0) tenta("magnitudes", s.magnitude);
            break;
        }
        }
        if (s.areas)  // one mistake with two readings of the area: the closer one is named
            s.baricentrica <= s.mista ? tenta("integrated, barycentric area", s.baricentrica)
                                      : tenta("integrated, mixed Voronoi area", s.mista);
    }
    if (guarda_) a.estimativas = std::move(guardadas_);
    return a;
}

std::variant<Avaliacao, std::string> avalia(std::string_view csv, std::span<const Exato> exatos, std::string_view nome_indice)
{
    auto verdade = verdade_da_tabela(std::vector<Exato>(exatos.begin(), exatos.end()), "the given vertices", std::string(nome_indice));
    EntradaTexto entrada(csv);
    return avalia_estimativas(entrada, *verdade, {});
}

namespace {

std::string formata(const char* formato, double x)
{
    char b[64];
    std::snprintf(b, sizeof b, formato, x);
    return b;
}

// "H against the other normal", ...: how the table says each diagnosis.
std::string frase(const Diagnostico& d)
{
    const std::string q(NOMES_GRANDEZAS[std::size_t(d.grandeza)]);
    const bool k = d.grandeza == Grandeza::k1 || d.grandeza == Grandeza::k2;
    const std::string outra = d.grandeza == Grandeza::k1 ? "k2" : d.grandeza == Grandeza::k2 ? "k1" : d.grandeza == Grandeza::K ? "H" : "K";
    if (d.nome == "other normal") return q + " against the other normal" + (k ? " (negated, given as -" + outra + ")" : " (negated)");
    if (d.nome == "k1 and k2 exchanged" || d.nome == "K and H exchanged") return q + " exchanged with " + outra;
    if (d.nome == "magnitudes") return q + " given as its magnitude |" + q + "|";
    if (d.nome == "integrated, barycentric area") return q + " integrated over the barycentric area (value times area)";
    if (d.nome == "integrated, mixed Voronoi area") return q + " integrated over the mixed Voronoi area (value times area)";
    return q + " " + d.nome;
}

}  // namespace

std::string texto_avaliacao(const Avaliacao& a)
{
    std::string t = "estimate against the exact values of " + a.malha + ", " + std::to_string(a.vertices) + " vertices matched by " +
                    (a.por_indice ? "index" : "row order") + "; errors in 1/units^2 (K) and 1/units (H, k1, k2)\n";
    if (!a.posicoes_conferidas)
        t += "the file gives no positions: scored as " + a.malha + ", which could not be checked\n";
    char b[256];
    std::snprintf(b, sizeof b, "%-8s  %-8s  %10s  %10s  %12s  %12s  %12s  %12s  %12s\n", "quantity", "vertices", "n", "missing", "rms",
                  "median", "max", "rel median", "rel max");
    t += b;
    for (const auto& g : a.grandezas) {
        const std::pair<const char*, const Estatisticas*> conjuntos[] = {{"all", &g.todos}, {"interior", &g.interior}};
        for (const auto& [nome, e] : conjuntos) {
            std::snprintf(b, sizeof b, "%-8s  %-8s  %10zu  %10zu", std::string(NOMES_GRANDEZAS[static_cast<int>(g.grandeza)]).c_str(), nome,
                          e->n, e->faltando);
            t += b;
            for (const double x : {e->rms, e->mediana, e->maximo, e->rel_mediana, e->rel_maximo})
                t += "  " + (e->n == 0 ? std::string(11, ' ') + "-" : formata("%12.5e", x));
            t += '\n';
        }
    }
    for (const auto& g : a.grandezas) {
        const Estatisticas& e = g.todos;
        if (e.n == 0) continue;
        std::snprintf(b, sizeof b, "largest %s error %.5e at vertex %lld (%s, k) = (%d, %d), t = %.6g\n",
                      std::string(NOMES_GRANDEZAS[static_cast<int>(g.grandeza)]).c_str(), e.maximo,
                      static_cast<long long>(e.lugar_do_maximo.vertice), a.nome_do_anel.c_str(), e.lugar_do_maximo.anel,
                      e.lugar_do_maximo.k, e.lugar_do_maximo.t);
        t += b;
    }
    for (const auto& d : a.diagnosticos)
        t += "looks like " + frase(d) + ": undone, RMS " + formata("%.5e", d.rms_antes) + " \u2192 " + formata("%.5e", d.rms_depois) + "\n";
    return t;
}

std::string json_avaliacao(const Avaliacao& a)
{
    auto numero = [](double x) { return formata("%.17g", x); };
    auto objeto = [&](const Estatisticas& e) {
        std::string t = "\"n\": " + std::to_string(e.n) + ", \"missing\": " + std::to_string(e.faltando);
        const std::pair<const char*, double> campos_json[] = {{"rms", e.rms}, {"median", e.mediana}, {"max", e.maximo},
                                                              {"rel_median", e.rel_mediana}, {"rel_max", e.rel_maximo}};
        for (const auto& [nome, x] : campos_json) t += std::string(", \"") + nome + "\": " + (e.n == 0 ? "null" : numero(x));
        const Lugar& l = e.lugar_do_maximo;
        t += ", \"max_at\": " + (e.n == 0 ? std::string("null")
                                          : "{\"vertex\": " + std::to_string(l.vertice) + ", \"i\": " + std::to_string(l.anel) +
                                                ", \"k\": " + std::to_string(l.k) + ", \"t\": " + numero(l.t) + "}");
        return t;
    };
    std::string t = "{";
    for (const auto& g : a.grandezas) {
        t += "\n  \"" + std::string(NOMES_GRANDEZAS[static_cast<int>(g.grandeza)]) + "\": {" + objeto(g.todos) + ", \"interior\": {" +
             objeto(g.interior) + "}},";
    }
    t += "\n  \"diagnoses\": [";
    for (std::size_t i = 0; i < a.diagnosticos.size(); ++i) {
        const auto& d = a.diagnosticos[i];
        t += std::string(i ? ",\n    " : "\n    ") + "{\"name\": \"" + d.nome + "\", \"quantity\": \"" +
             std::string(NOMES_GRANDEZAS[std::size_t(d.grandeza)]) + "\", \"rms_before\": " + numero(d.rms_antes) +
             ", \"rms_after\": " + numero(d.rms_depois) + "}";
    }
    t += a.diagnosticos.empty() ? "],\n" : "\n  ],\n";
    std::string malha;
    for (const char c : a.malha) {
        if (c == '"' || c == '\\') malha += '\\';
        malha += c;
    }
    t += "  \"mesh\": \"" + malha + "\",\n  \"positions_checked\": " + (a.posicoes_conferidas ? "true" : "false") + "\n}\n";
    return t;
}
