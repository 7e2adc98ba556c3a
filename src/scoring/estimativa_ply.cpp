// The PLY of estimates: the header, then every element's records (the vertices' written into
// columns, each range of them scored once read; the rest read past so that a file shorter or
// longer than its header says is refused); or, for a binary file whose points were read already,
// the vertices' values taken from what that read kept.
#include <algorithm>
#include <array>
#include <bit>
#include <cmath>
#include <cstring>
#include <limits>

#include "scoring/em_paralelo.h"
#include "scoring/ply.h"
#include "scoring/pontos_lidos.h"
#include "scoring/pontuador.h"

namespace {

// What one vertex record gives: a value per property (lists have none to give).
struct Uso {
    int quantidade = -1;  // the quantity the property holds
    int eixo = -1;      // 0, 1, 2 for x, y, z
};

}  // namespace

std::variant<Avaliacao, std::string> le_ply(Leitor& l, Verdade& verdade, std::span<const Campo> campos, bool guarda, int tarefas,
                                            const PontosLidos* lidos)
{
    auto lido = le_cabecalho_ply(l);
    if (auto* erro = std::get_if<std::string>(&lido)) return *erro;
    const CabecalhoPly& cabecalho = std::get<CabecalhoPly>(lido);
    const std::vector<ElementoPly>& elementos = cabecalho.elementos;
    const std::string& comentarios = cabecalho.comentarios;
    const std::size_t linha_do_fim = cabecalho.linha_do_fim;
    const auto ev = std::find_if(elementos.begin(), elementos.end(), [](const ElementoPly& e) { return e.nome == "vertex"; });
    if (ev == elementos.end()) return na_linha(linha_do_fim, "the header has no element vertex");
    const ElementoPly& vertice = *ev;

    // Which property holds what.
    std::vector<Uso> usos(vertice.propriedades.size());
    std::array<bool, QUANTIDADES.size()> dadas{};
    std::array<int, 3> eixos = {-1, -1, -1};
    for (std::size_t i = 0; i < vertice.propriedades.size(); ++i) {
        const PropriedadePly& pr = vertice.propriedades[i];
        const int g = grandeza_de(pr.nome, campos);
        int eixo = -1;
        for (int e = 0; e < 3; ++e)
            if (pr.nome == std::string(1, char('x' + e))) eixo = e;
        if ((g >= 0 || eixo >= 0) && pr.lista) return na_linha(pr.linha, "the property " + citado(pr.nome) + " is a list where a scalar should be");
        usos[i] = {g, eixo};
        if (g >= 0) dadas[std::size_t(g)] = true;
        if (eixo >= 0) eixos[std::size_t(eixo)] = int(i);
    }
    for (const Campo& c : campos)
        if (std::none_of(vertice.propriedades.begin(), vertice.propriedades.end(), [&](const PropriedadePly& pr) { return pr.nome == c.nome; }))
        {
            std::vector<std::string> nomes;
            for (const PropriedadePly& pr : vertice.propriedades) nomes.push_back(pr.nome);
            return na_linha(vertice.linha, "element vertex has no property " + citado(c.nome) + " for --campo " + c.nome + "=" +
                                               std::string(nome_de(QUANTIDADES[std::size_t(c.quantidade)])) + "; its properties: " + lista_de_nomes(nomes));
        }
    if (std::none_of(dadas.begin(), dadas.end(), [](bool d) { return d; }))
    {
        std::vector<std::string> nomes;
        for (const PropriedadePly& pr : vertice.propriedades) nomes.push_back(pr.nome);
        return na_linha(vertice.linha, "element vertex has none of the properties K, H, k1, k2: name the one to score with --campo PROPERTY=QUANTITY (e.g. --campo quality=K); its properties: " + lista_de_nomes(nomes));
    }
    if (vertice.n != verdade.vertices()) return na_linha(vertice.linha, outra_contagem(verdade, vertice.n, comentarios));
    const bool com_posicoes = std::all_of(eixos.begin(), eixos.end(), [](int e) { return e >= 0; });
    if (!com_posicoes)
        for (int e = 0; e < 3; ++e)
            if (eixos[std::size_t(e)] >= 0) usos[std::size_t(eixos[std::size_t(e)])].eixo = -1;

    const bool ascii = cabecalho.formato == CabecalhoPly::Formato::ascii;
    Pontuador pontos(verdade, dadas, com_posicoes, ascii, guarda, tarefas);
    // Vertex r's place in a sentence: on its line in an ascii file.
    auto lugar = [&](std::uint64_t linha, std::int64_t r, const std::string& t) {
        return linha ? na_linha(std::size_t(linha), "(" + no_vertice(r, t) + ")") : no_vertice(r, t);
    };
    // Vertex r's record (`registro`, a value per property) written into its range.
    auto escreve = [&](std::int64_t r, std::uint64_t linha, const std::vector<double>& registro) -> std::optional<std::string> {
        Trecho& t = pontos.trecho(r);
        const std::size_t i = std::size_t(r - t.de);
        if (ascii) t.linhas[i] = linha;
        if (com_posicoes) {
            const double x[3] = {registro[std::size_t(eixos[0])], registro[std::size_t(eixos[1])], registro[std::size_t(eixos[2])]};
            // (NaN in a column is no position given: a NaN given is no position of the mesh's)
            if (std::isnan(x[0]) || std::isnan(x[1]) || std::isnan(x[2])) return lugar(linha, r, outra_posicao(verdade, r, x, comentarios));
            std::copy(x, x + 3, &t.posicoes[3 * i]);
        }
        for (std::size_t p = 0; p < usos.size(); ++p) {
            if (usos[p].quantidade < 0) continue;
            const double x = registro[p];
            if (std::isinf(x) || std::abs(x) > MAIOR_ESTIMATIVA) {  // (the text only for the sentence)
                char texto[32];
                std::snprintf(texto, sizeof texto, "%.9g", x);
                if (auto recusa = recusa_valor(vertice.propriedades[p].nome, texto, x)) return lugar(linha, r, *recusa);
            }
            t.valores[std::size_t(usos[p].quantidade)][i] = x;
        }
        pontos.escritos(t, 1);  // records come in vertex order: a range is scored once read
        return std::nullopt;
    };
    // The records as already read, when they hold every value the writing takes: every
    // structural fault of the file was refused then, so only the values are left to see, as
    // le_pontos decoded them from the same bytes.
    struct Fonte {
        std::size_t propriedade = 0;
        const Tabela<double>* coluna = nullptr;  // else the position's
        int eixo = -1;
    };
    std::vector<Fonte> fontes;
    bool ja_lidos = lidos && !ascii && lidos->formato == "PLY" && lidos->com_posicoes && std::int64_t(lidos->posicoes.size()) == vertice.n;
    for (std::size_t p = 0; ja_lidos && p < usos.size(); ++p) {
        const bool posicao = com_posicoes && std::find(eixos.begin(), eixos.end(), int(p)) != eixos.end();
        if (usos[p].quantidade < 0 && !posicao) continue;
        Fonte f{p};
        const std::string& nome = vertice.propriedades[p].nome;
        if (nome.size() == 1 && nome[0] >= 'x' && nome[0] <= 'z') {
            f.eixo = nome[0] - 'x';
        } else {
            const auto c = std::find(lidos->nomes.begin(), lidos->nomes.end(), nome);
            ja_lidos = c != lidos->nomes.end();
            if (ja_lidos) f.coluna = &lidos->colunas[std::size_t(c - lidos->nomes.begin())];
        }
        fontes.push_back(f);
    }
    // Vertices de <= r < ate written, in order, up to the first fault.
    auto toma_de = [&](std::int64_t de, std::int64_t ate, std::vector<double>& registro) -> std::optional<std::string> {
        for (std::int64_t r = de; r < ate; ++r) {
            for (const Fonte& f : fontes)
                registro[f.propriedade] = f.coluna ? (*f.coluna)[std::size_t(r)] : lidos->posicoes[std::size_t(r)][std::size_t(f.eixo)];
            if (auto erro = escreve(r, 0, registro)) return erro;
        }
        return std::nullopt;
    };
    // The vertices before the first value that may be refused (positions read are finite)
    // written on the threads, each its own stretch, their ranges scored where completed: the
    // same as in order (the ranges' sums are joined in range order); the rest in order.
    auto toma = [&]() -> std::optional<std::string> {
        // (the first such vertex of each block, on the threads)
        const std::size_t blocos = blocos_de(std::size_t(vertice.n));
        std::vector<std::int64_t> primeiros(blocos, vertice.n);
        em_threads(blocos, tarefas, [&](std::size_t b) {
            const std::int64_t ate = std::min<std::int64_t>(vertice.n, std::int64_t((b + 1) * POR_BLOCO));
            std::int64_t primeiro = vertice.n;
            for (std::int64_t v = std::int64_t(b * POR_BLOCO); v < ate && primeiro == vertice.n; ++v)
                for (const Fonte& f : fontes)
                    if (f.coluna && usos[f.propriedade].quantidade >= 0) {
                        const double x = (*f.coluna)[std::size_t(v)];
                        if (std::isinf(x) || std::abs(x) > MAIOR_ESTIMATIVA) primeiro = v;
                    }
            primeiros[b] = primeiro;
        });
        const std::int64_t limpos = blocos == 0 ? 0 : *std::min_element(primeiros.begin(), primeiros.end());
        const std::int64_t partes = std::clamp<std::int64_t>(tarefas, 1, std::max<std::int64_t>(1, limpos / 4096));
        std::vector<std::optional<std::string>> erros(static_cast<std::size_t>(partes));
        auto parte = [&](std::int64_t k) {
            std::vector<double> proprio(vertice.propriedades.size());
            erros[std::size_t(k)] = toma_de(limpos * k / partes, limpos * (k + 1) / partes, proprio);
        };
        em_threads(std::size_t(partes), int(partes), [&](std::size_t k) { parte(std::int64_t(k)); });  // (one: no thread, as the page has none)
        for (auto& e : erros)
            if (e) return e;
        std::vector<double> registro(vertice.propriedades.size());
        return toma_de(limpos, vertice.n, registro);
    };
    auto le = [&]() -> std::optional<std::string> {
        RegistrosPly registros(l, cabecalho);
        std::vector<double> registro;
        for (const ElementoPly& e : elementos) {
            const bool e_vertice = &e == &vertice;
            for (std::int64_t r = 0; r < e.n; ++r) {
                if (auto erro = registros.le(e, r, registro)) return *erro;
                if (!e_vertice) continue;
                if (auto erro = escreve(r, ascii ? l.linhas_lidas() : 0, registro)) return erro;
            }
        }
        return registros.fim();
    };
    auto falha = ja_lidos ? toma() : le();
    return pontos.conclui(com_posicoes, std::move(falha), [&](const PosicaoErrada& e) { return lugar(e.linha, e.vertice, outra_posicao(verdade, e.vertice, e.p.data(), comentarios)); });
}
