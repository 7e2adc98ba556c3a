/*
 * Scores a CSV of curvature estimates against exact values. One of two builders flattens a mesh
 * into a list of Exato, whose order is the vertex numbering used everywhere after. The CSV reader
 * checks the text and places each estimate at its vertex number, one array per quantity, then
 * hands the arrays to the scorer, which accumulates errors over all vertices and over the interior
 * ones. The resulting Avaliacao is what the text and JSON writers format.
 */
#include "exporter/avaliacao.h"

#include "surface/juncoes.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <optional>
#include <unordered_map>

namespace {

constexpr double PISO_RELATIVO = 1e-12;  // below this |exact| the relative error is taken against it

std::string_view apara(std::string_view s)
{
    while (!s.empty() && (s.front() == ' ' || s.front() == '\t')) s.remove_prefix(1);
    while (!s.empty() && (s.back() == ' ' || s.back() == '\t')) s.remove_suffix(1);
    return s;
}

// The fields of `linha`, trimmed, into `r` (reused from row to row).
void campos(std::string_view linha, std::vector<std::string_view>& r)
{
    r.clear();
    // A trailing comma yields a last empty field: "1,2," gives three. An empty line gives one
    // empty field, not none. Quotes are not interpreted, so a comma inside them still splits.
    for (;;) {
        const auto virgula = linha.find(',');
        r.push_back(apara(linha.substr(0, virgula)));
        if (virgula == std::string_view::npos) return;
        linha.remove_prefix(virgula + 1);
    }
}

// from_chars takes no leading '+', so it is dropped first. The whole field must be consumed, which
// refuses "1.5x", and isfinite is needed because from_chars does accept "inf" and "nan".
std::optional<double> numero(std::string_view s)
{
    if (!s.empty() && s.front() == '+') s.remove_prefix(1);
    double x = 0;
    const auto [fim, erro] = std::from_chars(s.data(), s.data() + s.size(), x);
    if (s.empty() || erro != std::errc() || fim != s.data() + s.size() || !std::isfinite(x)) return std::nullopt;
    return x;
}

// As numero, for int: "3.0" is refused because parsing stops at the point, and a value outside
// int's range is an error instead of wrapping.
std::optional<int> inteiro(std::string_view s)
{
    if (!s.empty() && s.front() == '+') s.remove_prefix(1);
    int x = 0;
    const auto [fim, erro] = std::from_chars(s.data(), s.data() + s.size(), x);
    if (s.empty() || erro != std::errc() || fim != s.data() + s.size()) return std::nullopt;
    return x;
}

std::string na_linha(std::size_t linha, const std::string& texto) { return "line " + std::to_string(linha) + ": " + texto; }

// Quotes at most 40 bytes of the field, so that a malformed file cannot produce an endless
// message.
std::string citado(std::string_view s)
{
    std::string r(1, '\'');
    r.append(s.substr(0, 40)).append(s.size() > 40 ? "...'" : "'");
    return r;
}

// Packs the pair with indice in the high 32 bits and k in the low 32, so distinct pairs get
// distinct keys: (1, 2) gives 4294967298. Going through uint32_t stops a negative k from spreading
// its sign over the high half.
std::int64_t chave(int indice, int k) { return (static_cast<std::int64_t>(indice) << 32) ^ static_cast<std::uint32_t>(k); }

// Needs a non-empty v and reorders it. nth_element leaves nothing larger than v[meio] before it,
// so for an even count the lower middle value is the largest of that front part: {4, 1, 3, 2} has
// alto 3 and baixo 2, giving 2.5.
double mediana(std::vector<double>& v)
{
    const std::size_t meio = v.size() / 2;
    std::nth_element(v.begin(), v.begin() + meio, v.end());
    const double alto = v[meio];
    if (v.size() % 2 == 1) return alto;
    const double baixo = *std::max_element(v.begin(), v.begin() + meio);
    return baixo + (alto - baixo) / 2;
}

// The errors of one quantity over one set of vertices, accumulated a vertex at a time.
class Acumulador {
public:
    void soma(double estimado, double exato)
    {
        const double e = std::abs(estimado - exato);
        quadrados_ += e * e;
        absolutos_.push_back(e);
        // The floor keeps the division finite where the exact value is 0: an error of 1e-6 there
        // counts as 1e6.
        relativos_.push_back(e / std::max(std::abs(exato), PISO_RELATIVO));
    }
    Estatisticas fim()
    {
        Estatisticas s;
        s.n = absolutos_.size();
        // Without this return an empty set would divide by zero and dereference end iterators
        // below.
        if (s.n == 0) return s;
        s.rms = std::sqrt(quadrados_ / static_cast<double>(s.n));
        s.maximo = *std::max_element(absolutos_.begin(), absolutos_.end());
        s.rel_maximo = *std::max_element(relativos_.begin(), relativos_.end());
        s.mediana = mediana(absolutos_);
        s.rel_mediana = mediana(relativos_);
        return s;
    }

private:
    double quadrados_ = 0;
    // Every error is kept because a median cannot be had from running totals. The medians in fim
    // reorder both vectors, after which equal positions no longer mean the same vertex.
    std::vector<double> absolutos_, relativos_;
};

}  // namespace

std::vector<Exato> exatos_do_visualizador(const Superficie& s, const Perfil& p)
{
    std::vector<Exato> r;
    r.reserve(ANEIS * aSteps);
    std::vector<double> saltos;
    // Only joints where a curvature jumps are collected; a smooth joint leaves its samples in the
    // interior.
    for (const Juncao& x : juncoes(p))
        if (x.salta()) saltos.push_back(x.t);
    // Sample k lies at t = k / aSteps on every ring, so k alone decides. The tolerance absorbs the
    // rounding between that quotient and the joint's t.
    const auto interior = [&](int k) {
        if (k == 0 && !p.fechado()) return false;
        for (const double t : saltos)
            if (std::abs(double(k) / aSteps - t) <= 1e-12) return false;
        return true;
    };
    // Ring outside, sample inside: vertex (j, k) lands at position j * aSteps + k, which row-order
    // matching relies on. The four values must follow the order of QUANTIDADES, as the scorer
    // indexes them by position.
    for (int j = 0; j < ANEIS; ++j)
        for (int k = 0; k < aSteps; ++k)
            r.push_back({j, k, interior(k), {s.curvaturas[j][k][0], s.curvaturas[j][k][1], s.principais[j][k][0], s.principais[j][k][1]}});
    return r;
}

std::vector<Exato> exatos_da_grade(const Malha& m)
{
    std::vector<Exato> r;
    r.reserve(static_cast<std::size_t>(m.vertices()));
    std::vector<Vertice> v;
    for (int k = 0; k < m.paralelos(); ++k) {
        m.paralelo(k, v);
        // Asked once per parallel, since the answer holds for all its vertices.
        const bool interior = m.interior(k);
        for (const auto& x : v) r.push_back({x.i, x.k, interior, {x.ponto.K, x.ponto.H, x.ponto.k1, x.ponto.k2}});
    }
    return r;
}

std::variant<Avaliacao, std::string> avalia(std::string_view csv, std::span<const Exato> exatos,
                                            std::string_view nome_indice)
{
    // Lines, without their ends; blank lines at the end of the file are not rows.
    std::vector<std::string_view> linhas;
    // The lines are views into csv, as are the fields cut from them. A final newline adds no extra
    // line, while blank lines in the middle stay, so that reported line numbers match the file;
    // such a line is then refused as a bad row.
    for (std::string_view resto = csv; !resto.empty();) {
        const auto fim = resto.find('\n');
        std::string_view l = resto.substr(0, fim);
        if (!l.empty() && l.back() == '\r') l.remove_suffix(1);
        linhas.push_back(l);
        resto = fim == std::string_view::npos ? std::string_view() : resto.substr(fim + 1);
    }
    while (!linhas.empty() && apara(linhas.back()).empty()) linhas.pop_back();
    if (linhas.empty()) return na_linha(1, "the file is empty: it needs a header naming K, H, k1 or k2");

    // The header: which column holds each quantity and each index.
    std::vector<std::string_view> nomes, linha;
    campos(linhas[0], nomes);
    // The size test keeps a lone quote from counting as both the opening and the closing one.
    for (auto& n : nomes)
        if (n.size() >= 2 && n.front() == '"' && n.back() == '"') n = n.substr(1, n.size() - 2);
    std::array<std::optional<std::size_t>, QUANTIDADES.size()> coluna;
    std::optional<std::size_t> coluna_indice, coluna_k;
    for (std::size_t c = 0; c < nomes.size(); ++c) {
        // Applies to ignored columns too, but unnamed ones may repeat. Past this test each name
        // has a single column, so the assignments below never overwrite one another.
        for (std::size_t q = c + 1; q < nomes.size(); ++q)
            if (!nomes[c].empty() && nomes[c] == nomes[q]) return na_linha(1, "column " + citado(nomes[c]) + " appears twice");
        for (std::size_t g = 0; g < QUANTIDADES.size(); ++g)
            if (nomes[c] == nome_de(QUANTIDADES[g])) coluna[g] = c;
        if (nomes[c] == nome_indice) coluna_indice = c;
        if (nomes[c] == "k") coluna_k = c;
    }
    if (std::none_of(coluna.begin(), coluna.end(), [](const auto& c) { return c.has_value(); }))
        return na_linha(1, "the header names none of the columns K, H, k1, k2");
    // Half an index pair cannot identify a vertex. With nome_indice "j", a header i,k,K is refused
    // here, because i is then just an ignored column.
    if (coluna_indice.has_value() != coluna_k.has_value()) {
        const std::string tem(coluna_k ? "k" : nome_indice), falta(coluna_k ? nome_indice : "k");
        return na_linha(1, "the header names '" + tem + "' but not '" + falta + "': give both to match rows by index, or neither to match them by order");
    }

    Avaliacao a;
    a.vertices = exatos.size();
    a.por_indice = coluna_indice.has_value();
    std::unordered_map<std::int64_t, std::size_t> posicao;  // (index, k) -> vertex
    std::vector<std::size_t> linha_de;                       // vertex -> the line that gave it, 0: none yet
    if (a.por_indice) {
        posicao.reserve(exatos.size());
        // emplace keeps the first of equal keys, so the index pairs in exatos have to be unique
        // for every vertex to be reachable.
        for (std::size_t v = 0; v < exatos.size(); ++v) posicao.emplace(chave(exatos[v].indice, exatos[v].k), v);
        linha_de.assign(exatos.size(), 0);
    }

    std::array<std::vector<double>, QUANTIDADES.size()> estimativas;  // per quantity, in vertex order
    for (std::size_t g = 0; g < QUANTIDADES.size(); ++g)
        if (coluna[g]) estimativas[g].resize(exatos.size());
    const std::size_t linhas_esperadas = exatos.size() + 1;
    for (std::size_t l = 1; l < linhas.size(); ++l) {
        const std::size_t numero_linha = l + 1;
        // Must come before the row is used: in row order v is l - 1, which would run past the
        // arrays. With 3 vertices linhas_esperadas is 4, and a fifth line is refused.
        if (l >= linhas_esperadas)
            return na_linha(numero_linha, "more rows than the mesh's " + std::to_string(exatos.size()) + " vertices");
        campos(linhas[l], linha);
        const auto& c = linha;
        // Every column number found in the header is a valid subscript of c only after this test.
        if (c.size() != nomes.size())
            return na_linha(numero_linha, std::to_string(c.size()) + (c.size() == 1 ? " field" : " fields") + " where the header has " + std::to_string(nomes.size()));
        std::size_t v = l - 1;
        if (a.por_indice) {
            const auto i = inteiro(c[*coluna_indice]);
            const auto k = inteiro(c[*coluna_k]);
            if (!i) return na_linha(numero_linha, "the index " + std::string(nome_indice) + " = " + citado(c[*coluna_indice]) + " is not an integer");
            if (!k) return na_linha(numero_linha, "the index k = " + citado(c[*coluna_k]) + " is not an integer");
            auto par = [&] {
                std::string t(1, '(');
                return t.append(nome_indice).append(", k) = (").append(std::to_string(*i)).append(", ").append(std::to_string(*k)).append(")");
            };
            const auto p = posicao.find(chave(*i, *k));
            if (p == posicao.end()) return na_linha(numero_linha, "no vertex of this mesh has " + par());
            v = p->second;
            // Refusing repeats is also what lets the final row count prove that no vertex was left
            // out.
            if (linha_de[v] != 0) return na_linha(numero_linha, "the vertex " + par() + " was already given on line " + std::to_string(linha_de[v]));
            linha_de[v] = numero_linha;
        }
        for (std::size_t g = 0; g < QUANTIDADES.size(); ++g) {
            if (!coluna[g]) continue;
            const auto x = numero(c[*coluna[g]]);
            if (!x) return na_linha(numero_linha, std::string(nome_de(QUANTIDADES[g])) + " = " + citado(c[*coluna[g]]) + " is not a finite number");
            if (std::abs(*x) > MAIOR_ESTIMATIVA)
                return na_linha(numero_linha, std::string(nome_de(QUANTIDADES[g])) + " = " + citado(c[*coluna[g]]) + " is larger in magnitude than 1e100");
            estimativas[g][v] = *x;
        }
    }
    if (linhas.size() < linhas_esperadas)
        return na_linha(linhas.size() + 1, "the file ends after " + std::to_string(linhas.size() - 1) + " rows; the mesh has " + std::to_string(exatos.size()) + " vertices");

    // Starts as all null pointers, which is how the scorer recognises a quantity that was not
    // given.
    std::array<const double*, QUANTIDADES.size()> dados{};
    for (std::size_t g = 0; g < QUANTIDADES.size(); ++g)
        if (coluna[g]) dados[g] = estimativas[g].data();
    // The scorer returns a fresh Avaliacao with por_indice false, so the flag is carried across
    // the assignment.
    const bool por_indice = a.por_indice;
    a = avalia_estimativas(exatos, dados);
    a.por_indice = por_indice;
    return a;
}

Avaliacao avalia_estimativas(std::span<const Exato> exatos, const std::array<const double*, QUANTIDADES.size()>& estimativas)
{
    Avaliacao a;
    a.vertices = exatos.size();
    for (std::size_t g = 0; g < QUANTIDADES.size(); ++g) {
        if (!estimativas[g]) continue;
        // The interior vertices count in both sets; if there are none, that set ends with n = 0.
        Acumulador todos, interior;
        for (std::size_t v = 0; v < exatos.size(); ++v) {
            todos.soma(estimativas[g][v], exatos[v].valor[g]);
            if (exatos[v].interior) interior.soma(estimativas[g][v], exatos[v].valor[g]);
        }
        a.quantidades.push_back({QUANTIDADES[g], todos.fim(), interior.fim()});
    }
    return a;
}

namespace {

std::string formata(const char* formato, double x)
{
    // Wide enough for both formats in use: %.17g needs at most 24 characters for a double.
    char b[64];
    std::snprintf(b, sizeof b, formato, x);
    return b;
}

}  // namespace

std::string texto_avaliacao(const Avaliacao& a)
{
    std::string t = "estimate against the exact values, " + std::to_string(a.vertices) + " vertices matched by " +
                    (a.por_indice ? "index" : "row order") + "; errors in 1/units^2 (K) and 1/units (H, k1, k2)\n";
    char b[256];
    std::snprintf(b, sizeof b, "%-8s  %-8s  %10s  %12s  %12s  %12s  %12s  %12s\n", "quantity", "vertices", "n", "rms",
                  "median", "max", "rel median", "rel max");
    t += b;
    for (const auto& g : a.quantidades) {
        const std::pair<const char*, const Estatisticas*> conjuntos[] = {{"all", &g.todos}, {"interior", &g.interior}};
        for (const auto& [nome, e] : conjuntos) {
            // The column widths repeat those of the title row and must change together with them.
            // The temporary string supplies the terminator %s needs and lives until the call ends.
            std::snprintf(b, sizeof b, "%-8s  %-8s  %10zu", std::string(nome_de(g.quantidade)).c_str(), nome, e->n);
            t += b;
            // The dash is padded with 11 spaces to the 12 characters of %12.5e, keeping the
            // columns aligned.
            for (const double x : {e->rms, e->mediana, e->maximo, e->rel_mediana, e->rel_maximo})
                t += "  " + (e->n == 0 ? std::string(11, ' ') + "-" : formata("%12.5e", x));
            t += '\n';
        }
    }
    return t;
}

std::string json_avaliacao(const Avaliacao& a)
{
    // Returns the members without braces, so that "interior" can be added inside the same object
    // as the figures for all vertices.
    auto objeto = [](const Estatisticas& e) {
        std::string t = "\"n\": " + std::to_string(e.n);
        const std::pair<const char*, double> campos_json[] = {{"rms", e.rms}, {"median", e.mediana}, {"max", e.maximo},
                                                              {"rel_median", e.rel_mediana}, {"rel_max", e.rel_maximo}};
        // 17 significant digits let a reader recover the exact double.
        for (const auto& [nome, x] : campos_json) t += std::string(", \"") + nome + "\": " + (e.n == 0 ? "null" : formata("%.17g", x));
        return t;
    };
    std::string t = "{";
    for (std::size_t i = 0; i < a.quantidades.size(); ++i) {
        const auto& g = a.quantidades[i];
        // The separator goes before each entry but the first, as JSON allows no trailing comma.
        t += i == 0 ? "\n  \"" : ",\n  \"";
        t += std::string(nome_de(g.quantidade)) + "\": {" + objeto(g.todos) + ", \"interior\": {" + objeto(g.interior) + "}}";
    }
    t += "\n}\n";
    return t;
}
