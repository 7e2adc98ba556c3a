// The CSV of estimates, a row at a time.
#include <algorithm>
#include <array>
#include <limits>

#include "exporter/leitura.h"

namespace {

// The fields of `linha`, trimmed, into `r` (reused from row to row).
void campos_da_linha(std::string_view linha, std::vector<std::string_view>& r)
{
    r.clear();
    for (;;) {
        const auto virgula = linha.find(',');
        r.push_back(apara(linha.substr(0, virgula)));
        if (virgula == std::string_view::npos) return;
        linha.remove_prefix(virgula + 1);
    }
}

}  // namespace

std::variant<Avaliacao, std::string> le_csv(Leitor& l, Verdade& verdade, std::span<const Campo> campos, bool guarda)
{
    std::string_view cabecalho;
    if (!l.linha(cabecalho)) return na_linha(1, "the file is empty: it needs a header naming K, H, k1 or k2");
    std::vector<std::string_view> nomes_vistos, linha;
    campos_da_linha(cabecalho, nomes_vistos);
    std::vector<std::string> nomes;
    for (auto n : nomes_vistos) {
        if (n.size() >= 2 && n.front() == '"' && n.back() == '"') n = n.substr(1, n.size() - 2);
        nomes.emplace_back(n);
    }
    const std::string anel(verdade.nome_do_anel());
    std::array<int, GRANDEZAS> coluna;
    coluna.fill(-1);
    int coluna_anel = -1, coluna_k = -1;
    std::array<int, 3> coluna_xyz = {-1, -1, -1};
    for (std::size_t c = 0; c < nomes.size(); ++c) {
        for (std::size_t q = c + 1; q < nomes.size(); ++q)
            if (!nomes[c].empty() && nomes[c] == nomes[q]) return na_linha(1, "column " + citado(nomes[c]) + " appears twice");
        if (const int g = grandeza_de(nomes[c], campos); g >= 0) coluna[std::size_t(g)] = int(c);
        if (nomes[c] == anel) coluna_anel = int(c);
        if (nomes[c] == "k") coluna_k = int(c);
        for (int x = 0; x < 3; ++x)
            if (nomes[c] == std::string(1, char('x' + x))) coluna_xyz[std::size_t(x)] = int(c);
    }
    for (const Campo& c : campos)
        if (std::find(nomes.begin(), nomes.end(), c.nome) == nomes.end())
            return na_linha(1, "the header has no column " + citado(c.nome) + " for --campo " + c.nome + "=" +
                                   std::string(NOMES_GRANDEZAS[std::size_t(c.grandeza)]));
    if (std::all_of(coluna.begin(), coluna.end(), [](int c) { return c < 0; }))
        return na_linha(1, "the header names none of the columns K, H, k1, k2");
    if ((coluna_anel >= 0) != (coluna_k >= 0)) {
        const std::string tem(coluna_k >= 0 ? "k" : anel), falta(coluna_k >= 0 ? anel : "k");
        return na_linha(1, "the header names '" + tem + "' but not '" + falta + "': give both to match rows by index, or neither to match them by order");
    }
    const bool por_indice = coluna_anel >= 0;
    const bool com_posicoes = std::all_of(coluna_xyz.begin(), coluna_xyz.end(), [](int c) { return c >= 0; });

    std::array<bool, GRANDEZAS> dadas;
    for (std::size_t g = 0; g < GRANDEZAS; ++g) dadas[g] = coluna[g] >= 0;
    Pontuacao p(verdade, dadas, guarda);
    const std::int64_t n = verdade.vertices();
    // Rows by index: while each row is the next vertex, the vertices given are those before
    // it; from the first row out of order, the line that gave each vertex is kept.
    std::int64_t em_ordem = 0;
    std::vector<std::uint32_t> linha_de;
    const std::size_t ultima_coluna = nomes.size();

    std::int64_t rows = 0;
    std::size_t branca = 0;  // the first of the blank lines just read; 0: none pending
    auto linha_atual = [&] { return l.linhas_lidas(); };
    std::string_view texto;
    std::vector<std::string_view> c;
    auto processa = [&](std::string_view texto_linha, std::size_t numero_linha) -> std::optional<std::string> {
        if (rows >= n) return na_linha(numero_linha, "more rows than the mesh's " + std::to_string(n) + " vertices");
        campos_da_linha(texto_linha, c);
        if (c.size() != ultima_coluna)
            return na_linha(numero_linha, std::to_string(c.size()) + (c.size() == 1 ? " field" : " fields") + " where the header has " +
                                              std::to_string(ultima_coluna));
        std::int64_t v = rows;
        if (por_indice) {
            const auto i = inteiro_de(c[std::size_t(coluna_anel)]);
            const auto k = inteiro_de(c[std::size_t(coluna_k)]);
            if (!i || *i < std::numeric_limits<int>::min() || *i > std::numeric_limits<int>::max())
                return na_linha(numero_linha, "the index " + anel + " = " + citado(c[std::size_t(coluna_anel)]) + " is not an integer");
            if (!k || *k < std::numeric_limits<int>::min() || *k > std::numeric_limits<int>::max())
                return na_linha(numero_linha, "the index k = " + citado(c[std::size_t(coluna_k)]) + " is not an integer");
            const std::string par = "(" + anel + ", k) = (" + std::to_string(*i) + ", " + std::to_string(*k) + ")";
            v = verdade.indice_de(int(*i), int(*k));
            if (v < 0) return na_linha(numero_linha, "no vertex of this mesh has " + par);
            if (linha_de.empty() && v != em_ordem) {  // the first row out of order
                linha_de.assign(std::size_t(n), 0);
                for (std::int64_t u = 0; u < em_ordem; ++u) linha_de[std::size_t(u)] = std::uint32_t(u + 2);
            }
            if (linha_de.empty()) {
                ++em_ordem;
            } else {
                if (linha_de[std::size_t(v)] != 0)
                    return na_linha(numero_linha, "the vertex " + par + " was already given on line " + std::to_string(linha_de[std::size_t(v)]));
                linha_de[std::size_t(v)] = std::uint32_t(std::min<std::size_t>(numero_linha, 0xffffffffu));
            }
        }
        if (com_posicoes) {
            double x[3];
            for (int e = 0; e < 3; ++e) {
                const std::string_view campo = c[std::size_t(coluna_xyz[std::size_t(e)])];
                const auto y = numero_de(campo);
                if (!y || !std::isfinite(*y)) return na_linha(numero_linha, std::string(1, char('x' + e)) + " = " + citado(campo) + " is not a finite number");
                x[e] = *y;
            }
            if (!p.mesma_posicao(v, x)) return na_linha(numero_linha, outra_posicao(p, v, x, ""));
        }
        for (std::size_t g = 0; g < GRANDEZAS; ++g) {
            if (coluna[g] < 0) continue;
            const std::string_view campo = c[std::size_t(coluna[g])];
            const std::string nome(NOMES_GRANDEZAS[g]);
            if (campo.empty()) {
                p.soma(Grandeza(g), v, std::numeric_limits<double>::quiet_NaN());
                continue;
            }
            const auto x = numero_de(campo);
            if (!x || std::isnan(*x))
                return na_linha(numero_linha, nome + " = " + citado(campo) + " is not a finite number (leave the field empty where there is no value)");
            if (auto recusa = recusa_valor(nome, campo, *x)) return na_linha(numero_linha, *recusa);
            p.soma(Grandeza(g), v, *x);
        }
        ++rows;
        return std::nullopt;
    };
    while (l.linha(texto)) {
        if (apara(texto).empty()) {
            if (branca == 0) branca = linha_atual();
            continue;
        }
        if (branca != 0) {  // blank lines inside the file are rows
            const std::size_t agora = linha_atual();
            for (std::size_t b = branca; b < agora; ++b)
                if (auto erro = processa("", b)) return *erro;
            branca = 0;
        }
        if (auto erro = processa(texto, linha_atual())) return *erro;
    }
    if (rows < n)
        return na_linha(std::size_t(rows) + 2, "the file ends after " + std::to_string(rows) + " rows; the mesh has " + std::to_string(n) + " vertices");
    return p.conclui(por_indice, com_posicoes);
}
