// The PLY of estimates: the header, then every element's records (the vertices scored, the
// rest read past so that a file shorter or longer than its header says is refused).
#include <algorithm>
#include <array>
#include <bit>
#include <cstring>
#include <limits>

#include "scoring/ply.h"

namespace {

// What one vertex record gives: a value per property (lists have none to give).
struct Uso {
    int quantidade = -1;  // the quantity the property holds
    int eixo = -1;      // 0, 1, 2 for x, y, z
};

}  // namespace

std::variant<Avaliacao, std::string> le_ply(Leitor& l, Verdade& verdade, std::span<const Campo> campos, bool guarda)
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

    Pontuacao pontos(verdade, dadas, guarda);
    RegistrosPly registros(l, cabecalho);
    std::vector<double> registro;
    for (const ElementoPly& e : elementos) {
        const bool e_vertice = &e == &vertice;
        for (std::int64_t r = 0; r < e.n; ++r) {
            if (auto erro = registros.le(e, r, registro)) return *erro;
            if (!e_vertice) continue;
            const std::size_t linha_texto = cabecalho.formato == CabecalhoPly::Formato::ascii ? l.linhas_lidas() : 0;
            auto lugar = [&](const std::string& t) { return linha_texto ? na_linha(linha_texto, "(" + no_vertice(r, t) + ")") : no_vertice(r, t); };
            if (com_posicoes) {
                const double x[3] = {registro[std::size_t(eixos[0])], registro[std::size_t(eixos[1])], registro[std::size_t(eixos[2])]};
                if (!pontos.mesma_posicao(r, x)) return lugar(outra_posicao(verdade, r, x, comentarios));
            }
            for (std::size_t i = 0; i < usos.size(); ++i) {
                if (usos[i].quantidade < 0) continue;
                const double x = registro[i];
                char texto[32];
                std::snprintf(texto, sizeof texto, "%.9g", x);
                if (auto recusa = recusa_valor(e.propriedades[i].nome, texto, x)) return lugar(*recusa);
                pontos.soma(Quantidade(usos[i].quantidade), r, x);
            }
        }
    }
    if (auto erro = registros.fim()) return *erro;
    return pontos.conclui(false, com_posicoes);
}
