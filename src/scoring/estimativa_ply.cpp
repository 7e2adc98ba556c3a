// The PLY of estimates: the header, then every element's records (the vertices scored, the
// rest read past so that a file shorter or longer than its header says is refused).
#include <algorithm>
#include <array>
#include <bit>
#include <cstring>
#include <limits>

#include "scoring/leitura.h"

namespace {

std::optional<Tipo> tipo_de(std::string_view s)
{
    const std::pair<std::string_view, Tipo> tipos[] = {
        {"char", Tipo::int8},     {"int8", Tipo::int8},       {"uchar", Tipo::uint8},   {"uint8", Tipo::uint8},
        {"short", Tipo::int16},   {"int16", Tipo::int16},     {"ushort", Tipo::uint16}, {"uint16", Tipo::uint16},
        {"int", Tipo::int32},     {"int32", Tipo::int32},     {"uint", Tipo::uint32},   {"uint32", Tipo::uint32},
        {"float", Tipo::float32}, {"float32", Tipo::float32}, {"double", Tipo::float64}, {"float64", Tipo::float64}};
    for (const auto& [nome, t] : tipos)
        if (s == nome) return t;
    return std::nullopt;
}

struct Propriedade {
    std::string nome;
    Tipo tipo;
    bool lista = false;
    Tipo contagem = Tipo::uint8;  // a list's count
    std::size_t linha = 0;
};

struct Elemento {
    std::string nome;
    std::int64_t n = 0;
    std::vector<Propriedade> propriedades;
    std::size_t linha = 0;
};

enum class Formato { ascii, le, be };

// What one vertex record gives: a value per property (lists have none to give).
struct Uso {
    int quantidade = -1;  // the quantity the property holds
    int eixo = -1;      // 0, 1, 2 for x, y, z
};

}  // namespace

std::variant<Avaliacao, std::string> le_ply(Leitor& l, Verdade& verdade, std::span<const Campo> campos, bool guarda)
{
    std::string_view linha;
    l.linha(linha);  // "ply"
    Formato formato = Formato::ascii;
    bool tem_formato = false;
    std::string comentarios;
    std::vector<Elemento> elementos;
    for (;;) {
        if (!l.linha(linha)) return na_linha(l.linhas_lidas() + 1, "the file ends inside its header, before end_header");
        const std::size_t n = l.linhas_lidas();
        std::vector<std::string_view> p;
        for (std::string_view r = linha; !r.empty();) {
            const auto ini = r.find_first_not_of(" \t");
            if (ini == std::string_view::npos) break;
            r.remove_prefix(ini);
            const auto fim = std::min(r.find_first_of(" \t"), r.size());
            p.push_back(r.substr(0, fim));
            r.remove_prefix(fim);
        }
        if (p.empty()) return na_linha(n, "an empty line in the header");
        if (p[0] == "end_header") break;
        if (p[0] == "comment" || p[0] == "obj_info") {
            comentarios += std::string(linha) + "\n";
            continue;
        }
        if (p[0] == "format") {
            if (tem_formato) return na_linha(n, "a second format line");
            tem_formato = true;
            if (p.size() != 3 || p[2] != "1.0") return na_linha(n, "the format line must be 'format TYPE 1.0'");
            if (p[1] == "ascii") formato = Formato::ascii;
            else if (p[1] == "binary_little_endian") formato = Formato::le;
            else if (p[1] == "binary_big_endian") formato = Formato::be;
            else return na_linha(n, "the format " + citado(p[1]) + " is none of ascii, binary_little_endian, binary_big_endian");
            continue;
        }
        if (!tem_formato) return na_linha(n, "the header must give its format before anything else");
        if (p[0] == "element") {
            const auto c = p.size() == 3 ? inteiro_de(p[2]) : std::nullopt;
            if (!c || *c < 0 || *c > (std::int64_t(1) << 31)) return na_linha(n, "an element line must be 'element NAME COUNT' with a count from 0 to 2^31");
            for (const auto& e : elementos)
                if (e.nome == p[1]) return na_linha(n, "the element " + citado(p[1]) + " appears twice");
            elementos.push_back({std::string(p[1]), *c, {}, n});
            continue;
        }
        if (p[0] == "property") {
            if (elementos.empty()) return na_linha(n, "a property before any element");
            Propriedade pr;
            pr.linha = n;
            if (p.size() == 5 && p[1] == "list") {
                const auto c = tipo_de(p[2]), t = tipo_de(p[3]);
                if (!c) return na_linha(n, "the list count type " + citado(p[2]) + " is not a PLY type");
                if (!t) return na_linha(n, "the type " + citado(p[3]) + " is not a PLY type");
                if (!inteiro(*c)) return na_linha(n, "a list's count must be of an integer type, not " + citado(p[2]));
                pr = {std::string(p[4]), *t, true, *c, n};
            } else if (p.size() == 3) {
                const auto t = tipo_de(p[1]);
                if (!t) return na_linha(n, "the type " + citado(p[1]) + " is not a PLY type");
                pr = {std::string(p[2]), *t, false, Tipo::uint8, n};
            } else {
                return na_linha(n, "a property line must be 'property TYPE NAME' or 'property list COUNT_TYPE TYPE NAME'");
            }
            for (const auto& q : elementos.back().propriedades)
                if (q.nome == pr.nome) return na_linha(n, "the property " + citado(pr.nome) + " appears twice");
            elementos.back().propriedades.push_back(pr);
            continue;
        }
        return na_linha(n, citado(p[0]) + " is not a PLY header keyword");
    }
    const std::size_t linha_do_fim = l.linhas_lidas();
    if (!tem_formato) return na_linha(linha_do_fim, "the header gives no format");
    const auto ev = std::find_if(elementos.begin(), elementos.end(), [](const Elemento& e) { return e.nome == "vertex"; });
    if (ev == elementos.end()) return na_linha(linha_do_fim, "the header has no element vertex");
    const Elemento& vertice = *ev;

    // Which property holds what.
    std::vector<Uso> usos(vertice.propriedades.size());
    std::array<bool, QUANTIDADES.size()> dadas{};
    std::array<int, 3> eixos = {-1, -1, -1};
    for (std::size_t i = 0; i < vertice.propriedades.size(); ++i) {
        const Propriedade& pr = vertice.propriedades[i];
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
        if (std::none_of(vertice.propriedades.begin(), vertice.propriedades.end(), [&](const Propriedade& pr) { return pr.nome == c.nome; }))
        {
            std::vector<std::string> nomes;
            for (const Propriedade& pr : vertice.propriedades) nomes.push_back(pr.nome);
            return na_linha(vertice.linha, "element vertex has no property " + citado(c.nome) + " for --campo " + c.nome + "=" +
                                               std::string(nome_de(QUANTIDADES[std::size_t(c.quantidade)])) + "; its properties: " + lista_de_nomes(nomes));
        }
    if (std::none_of(dadas.begin(), dadas.end(), [](bool d) { return d; }))
    {
        std::vector<std::string> nomes;
        for (const Propriedade& pr : vertice.propriedades) nomes.push_back(pr.nome);
        return na_linha(vertice.linha, "element vertex has none of the properties K, H, k1, k2: name the one to score with --campo PROPERTY=QUANTITY (e.g. --campo quality=K); its properties: " + lista_de_nomes(nomes));
    }
    if (vertice.n != verdade.vertices()) return na_linha(vertice.linha, outra_contagem(verdade, vertice.n, comentarios));
    const bool com_posicoes = std::all_of(eixos.begin(), eixos.end(), [](int e) { return e >= 0; });
    if (!com_posicoes)
        for (int e = 0; e < 3; ++e)
            if (eixos[std::size_t(e)] >= 0) usos[std::size_t(eixos[std::size_t(e)])].eixo = -1;

    Pontuacao pontos(verdade, dadas, guarda);
    const bool troca = formato == Formato::be;
    std::vector<double> registro;
    std::vector<std::string_view> fichas;

    // One record of element e, number r, into `registro` (a value per scalar property; a
    // list gives NaN); or why not.
    auto le_registro = [&](const Elemento& e, std::int64_t r) -> std::optional<std::string> {
        const bool e_vertice = &e == &vertice;
        auto lugar = [&](const std::string& t) {
            return e_vertice ? no_vertice(r, t) : e.nome + " " + std::to_string(r) + ": " + t;
        };
        registro.assign(e.propriedades.size(), 0);
        if (formato == Formato::ascii) {
            std::string_view texto;
            if (!l.linha(texto))
                return lugar("the file ends here; the header counts " + std::to_string(e.n) + " " + (e_vertice ? "vertices" : "records of " + e.nome));
            const std::size_t n = l.linhas_lidas();
            auto aqui = [&](const std::string& t) { return na_linha(n, "(" + lugar(t) + ")"); };
            fichas.clear();
            for (std::string_view resto = texto; !resto.empty();) {
                const auto ini = resto.find_first_not_of(" \t");
                if (ini == std::string_view::npos) break;
                resto.remove_prefix(ini);
                const auto fim = std::min(resto.find_first_of(" \t"), resto.size());
                fichas.push_back(resto.substr(0, fim));
                resto.remove_prefix(fim);
            }
            std::size_t f = 0;
            for (std::size_t i = 0; i < e.propriedades.size(); ++i) {
                const Propriedade& pr = e.propriedades[i];
                if (f >= fichas.size()) return aqui("the record ends before its property " + citado(pr.nome));
                if (pr.lista) {
                    const auto c = inteiro_de(fichas[f]);
                    if (!c || *c < 0) return aqui("the list " + citado(pr.nome) + " has the count " + citado(fichas[f]));
                    if (*c > std::int64_t(fichas.size() - f - 1)) return aqui("the list " + citado(pr.nome) + " has fewer values than its count");
                    f += std::size_t(*c) + 1;
                    registro[i] = std::numeric_limits<double>::quiet_NaN();
                    continue;
                }
                const auto x = numero_de(fichas[f]);
                if (!x) return aqui(pr.nome + " = " + citado(fichas[f]) + " is not a number");
                registro[i] = *x;
                ++f;
            }
            if (f != fichas.size()) return aqui("the record has more values than its properties");
            return std::nullopt;
        }
        for (std::size_t i = 0; i < e.propriedades.size(); ++i) {
            const Propriedade& pr = e.propriedades[i];
            const char* p = nullptr;
            auto curto = [&] {
                return lugar("the file ends inside this record; the header counts " + std::to_string(e.n) + " " +
                             (e_vertice ? "vertices" : "records of " + e.nome));
            };
            if (pr.lista) {
                if (!l.bytes(tamanho(pr.contagem), p)) return curto();
                const double c = valor(p, pr.contagem, troca);
                if (c < 0) return lugar("the list " + citado(pr.nome) + " has a negative count");
                if (!l.pula(std::uint64_t(c) * tamanho(pr.tipo))) return curto();
                registro[i] = std::numeric_limits<double>::quiet_NaN();
                continue;
            }
            if (!l.bytes(tamanho(pr.tipo), p)) return curto();
            registro[i] = valor(p, pr.tipo, troca);
        }
        return std::nullopt;
    };

    for (const Elemento& e : elementos) {
        const bool e_vertice = &e == &vertice;
        for (std::int64_t r = 0; r < e.n; ++r) {
            if (auto erro = le_registro(e, r)) return *erro;
            if (!e_vertice) continue;
            const std::size_t linha_texto = formato == Formato::ascii ? l.linhas_lidas() : 0;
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
    if (formato == Formato::ascii) {
        std::string_view resto;
        while (l.linha(resto))
            if (!apara(resto).empty()) return na_linha(l.linhas_lidas(), "more data than the header's element counts");
    } else if (!l.no_fim()) {
        return "after the last element: the file goes on past what the header's element counts hold";
    }
    return pontos.conclui(false, com_posicoes);
}
