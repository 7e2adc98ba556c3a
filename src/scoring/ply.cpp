/*
 * Parses a PLY header into element and property descriptions, then uses them to decode the records
 * that follow. le_cabecalho_ply must run first: it leaves the Leitor just past end_header, where
 * RegistrosPly, which holds references to that same reader and header, carries on. Records have to
 * be asked for in header order, e.n times per element, with fim() after the last one. Faults come
 * back as sentences for the caller to pass on, and the first one ends the reading.
 */
#include "scoring/ply.h"

#include <algorithm>
#include <limits>

namespace {

// Both spellings of a type map to one Tipo. The match is exact, so "Float" gives nothing, and the
// header then refuses the line.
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

}  // namespace

std::variant<CabecalhoPly, std::string> le_cabecalho_ply(Leitor& l)
{
    using Formato = CabecalhoPly::Formato;
    CabecalhoPly c;
    std::string_view linha;
    // Read past without a comparison: le_pontos has already chosen this reader from the file's
    // first bytes.
    l.linha(linha);  // "ply"
    bool tem_formato = false;
    std::vector<std::string_view> p;
    for (;;) {
        // The +1 names the line that should have followed the last one read.
        if (!l.linha(linha)) return na_linha(l.linhas_lidas() + 1, "the file ends inside its header, before end_header");
        const std::size_t n = l.linhas_lidas();
        palavras(linha, p);
        if (p.empty()) return na_linha(n, "an empty line in the header");
        if (p[0] == "end_header") break;
        if (p[0] == "comment" || p[0] == "obj_info") {
            c.comentarios += std::string(linha) + "\n";
            continue;
        }
        if (p[0] == "format") {
            if (tem_formato) return na_linha(n, "a second format line");
            tem_formato = true;
            if (p.size() != 3 || p[2] != "1.0") return na_linha(n, "the format line must be 'format TYPE 1.0'");
            if (p[1] == "ascii") c.formato = Formato::ascii;
            else if (p[1] == "binary_little_endian") c.formato = Formato::le;
            else if (p[1] == "binary_big_endian") c.formato = Formato::be;
            else return na_linha(n, "the format " + citado(p[1]) + " is none of ascii, binary_little_endian, binary_big_endian");
            continue;
        }
        // Comments, obj_info and end_header are handled above, so they may come before the format;
        // that is why the format is tested again after the loop.
        if (!tem_formato) return na_linha(n, "the header must give its format before anything else");
        if (p[0] == "element") {
            // A wrong number of words becomes nullopt too, so one refusal covers a malformed line
            // and a bad count. 2147483648 still passes; 2147483649 does not.
            const auto k = p.size() == 3 ? inteiro_de(p[2]) : std::nullopt;
            if (!k || *k < 0 || *k > (std::int64_t(1) << 31)) return na_linha(n, "an element line must be 'element NAME COUNT' with a count from 0 to 2^31");
            for (const auto& e : c.elementos)
                if (e.nome == p[1]) return na_linha(n, "the element " + citado(p[1]) + " appears twice");
            c.elementos.push_back({std::string(p[1]), *k, {}, n});
            continue;
        }
        if (p[0] == "property") {
            // A property belongs to the latest element, and back() below needs one to exist.
            if (c.elementos.empty()) return na_linha(n, "a property before any element");
            PropriedadePly pr;
            pr.linha = n;
            // "property list uchar int vertex_indices" has five words: count type uint8, value
            // type int32. A three-word line starting "property list" falls to the scalar branch,
            // where "list" is refused as a type.
            if (p.size() == 5 && p[1] == "list") {
                const auto k = tipo_de(p[2]), t = tipo_de(p[3]);
                if (!k) return na_linha(n, "the list count type " + citado(p[2]) + " is not a PLY type");
                if (!t) return na_linha(n, "the type " + citado(p[3]) + " is not a PLY type");
                // The binary reader turns the count into an unsigned integer, which a fraction or
                // NaN would not survive.
                if (!inteiro(*k)) return na_linha(n, "a list's count must be of an integer type, not " + citado(p[2]));
                pr = {std::string(p[4]), *t, true, *k, n};
            } else if (p.size() == 3) {
                const auto t = tipo_de(p[1]);
                if (!t) return na_linha(n, "the type " + citado(p[1]) + " is not a PLY type");
                // The uint8 only fills the field; a scalar's count type is not read.
                pr = {std::string(p[2]), *t, false, Tipo::uint8, n};
            } else {
                return na_linha(n, "a property line must be 'property TYPE NAME' or 'property list COUNT_TYPE TYPE NAME'");
            }
            for (const auto& q : c.elementos.back().propriedades)
                if (q.nome == pr.nome) return na_linha(n, "the property " + citado(pr.nome) + " appears twice");
            c.elementos.back().propriedades.push_back(pr);
            continue;
        }
        return na_linha(n, citado(p[0]) + " is not a PLY header keyword");
    }
    c.linha_do_fim = l.linhas_lidas();
    if (!tem_formato) return na_linha(c.linha_do_fim, "the header gives no format");
    return c;
}

// `r` serves only to word the faults; the record read is the one at the reader's position.
// `registro` is reset here but `lista` is only appended to, so the caller clears it between
// records. After a fault both may be partly filled.
std::optional<std::string> RegistrosPly::le(const ElementoPly& e, std::int64_t r, std::vector<double>& registro, std::vector<double>* lista, std::size_t guardada)
{
    const bool e_vertice = e.nome == "vertex";
    auto lugar = [&](const std::string& t) { return e_vertice ? no_vertice(r, t) : e.nome + " " + std::to_string(r) + ": " + t; };
    registro.assign(e.propriedades.size(), 0);
    if (c_.formato == CabecalhoPly::Formato::ascii) {
        std::string_view texto;
        // In ascii one line is one record, even for an element without properties, whose line must
        // then hold no words.
        if (!l_.linha(texto))
            return lugar("the file ends here; the header counts " + std::to_string(e.n) + " " + (e_vertice ? "vertices" : "records of " + e.nome));
        const std::size_t n = l_.linhas_lidas();
        auto aqui = [&](const std::string& t) { return na_linha(n, "(" + lugar(t) + ")"); };
        palavras(texto, fichas_);
        // `f` is the next word to use; it runs ahead of `i` once a list has taken several words.
        std::size_t f = 0;
        for (std::size_t i = 0; i < e.propriedades.size(); ++i) {
            const PropriedadePly& pr = e.propriedades[i];
            if (f >= fichas_.size()) return aqui("the record ends before its property " + citado(pr.nome));
            if (pr.lista) {
                const auto k = inteiro_de(fichas_[f]);
                if (!k || *k < 0) return aqui("the list " + citado(pr.nome) + " has the count " + citado(fichas_[f]));
                // Of "3 0 1 2" with f = 0, 4 - 0 - 1 = 3 words remain, so a count of 3 fits and f
                // moves on to 4. Testing before adding keeps a huge count from overflowing `f`.
                if (*k > std::int64_t(fichas_.size() - f - 1)) return aqui("the list " + citado(pr.nome) + " has fewer values than its count");
                if (lista && i == guardada)
                    for (std::size_t j = 1; j <= std::size_t(*k); ++j) {
                        const auto x = numero_de(fichas_[f + j]);
                        if (!x) return aqui("a value of the list " + citado(pr.nome) + ", " + citado(fichas_[f + j]) + ", is not a number");
                        lista->push_back(*x);
                    }
                f += std::size_t(*k) + 1;
                // The NaN holds the list's place, so registro[i] still matches propriedades[i].
                registro[i] = std::numeric_limits<double>::quiet_NaN();
                continue;
            }
            const auto x = numero_de(fichas_[f]);
            if (!x) return aqui(pr.nome + " = " + citado(fichas_[f]) + " is not a number");
            registro[i] = *x;
            ++f;
        }
        if (f != fichas_.size()) return aqui("the record has more values than its properties");
        return std::nullopt;
    }
    const bool troca = c_.formato == CabecalhoPly::Formato::be;
    for (std::size_t i = 0; i < e.propriedades.size(); ++i) {
        const PropriedadePly& pr = e.propriedades[i];
        const char* p = nullptr;
        auto curto = [&] {
            return lugar("the file ends inside this record; the header counts " + std::to_string(e.n) + " " +
                         (e_vertice ? "vertices" : "records of " + e.nome));
        };
        if (pr.lista) {
            if (!l_.bytes(tamanho(pr.contagem), p)) return curto();
            // A double holds every integer of up to 32 bits exactly, so the count loses nothing on
            // the way.
            const double k = valor(p, pr.contagem, troca);
            if (k < 0) return lugar("the list " + citado(pr.nome) + " has a negative count");
            if (lista && i == guardada) {
                // Values are read one at a time, so a count larger than the file ends in curto()
                // without memory being set aside for it.
                for (std::uint64_t j = 0; j < std::uint64_t(k); ++j) {
                    if (!l_.bytes(tamanho(pr.tipo), p)) return curto();
                    lista->push_back(valor(p, pr.tipo, troca));
                }
            } else if (!l_.pula(std::uint64_t(k) * tamanho(pr.tipo))) {
                return curto();
            }
            registro[i] = std::numeric_limits<double>::quiet_NaN();
            continue;
        }
        if (!l_.bytes(tamanho(pr.tipo), p)) return curto();
        registro[i] = valor(p, pr.tipo, troca);
    }
    return std::nullopt;
}

// To be called once every element's records are read, or the unread ones would count as surplus.
// Blank lines may trail an ascii file, but in a binary one a single extra byte is refused.
std::optional<std::string> RegistrosPly::fim()
{
    if (c_.formato == CabecalhoPly::Formato::ascii) {
        std::string_view resto;
        while (l_.linha(resto))
            if (!apara(resto).empty()) return na_linha(l_.linhas_lidas(), "more data than the header's element counts");
    } else if (!l_.no_fim()) {
        return "after the last element: the file goes on past what the header's element counts hold";
    }
    return std::nullopt;
}
