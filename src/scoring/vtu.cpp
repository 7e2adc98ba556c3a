#include "scoring/vtu.h"

#include <algorithm>
#include <array>
#include <bit>
#include <cstring>
#include <limits>

// The value of attribute `nome` in the tag `etiqueta` (its text from '<' to '>').
std::optional<std::string_view> atributo(std::string_view etiqueta, std::string_view nome)
{
    for (std::size_t p = 0; (p = etiqueta.find(nome, p)) != std::string_view::npos; p += nome.size()) {
        if (p == 0 || (etiqueta[p - 1] != ' ' && etiqueta[p - 1] != '\t' && etiqueta[p - 1] != '\n' && etiqueta[p - 1] != '\r')) continue;
        std::size_t q = p + nome.size();
        while (q < etiqueta.size() && (etiqueta[q] == ' ' || etiqueta[q] == '\t')) ++q;
        if (q >= etiqueta.size() || etiqueta[q] != '=') continue;
        ++q;
        while (q < etiqueta.size() && (etiqueta[q] == ' ' || etiqueta[q] == '\t')) ++q;
        if (q >= etiqueta.size() || (etiqueta[q] != '"' && etiqueta[q] != '\'')) continue;
        const auto fim = etiqueta.find(etiqueta[q], q + 1);
        if (fim == std::string_view::npos) return std::nullopt;
        return etiqueta.substr(q + 1, fim - q - 1);
    }
    return std::nullopt;
}

// The tag that starts at `de` (s[de] == '<'), up to its '>'.
std::string_view etiqueta_em(std::string_view s, std::size_t de)
{
    const auto fim = s.find('>', de);
    return s.substr(de, fim == std::string_view::npos ? s.size() - de : fim - de + 1);
}

// The '<' of the first tag named `nome` starting in [de, ate); npos when none.
std::size_t acha_etiqueta(std::string_view s, std::string_view nome, std::size_t de, std::size_t ate)
{
    for (std::size_t p = de; (p = s.find(nome, p)) != std::string_view::npos; p += nome.size()) {
        if (p == 0 || s[p - 1] != '<') continue;
        if (p - 1 < de) continue;
        if (p - 1 >= ate) break;
        const std::size_t q = p + nome.size();
        if (q < s.size() && (s[q] == ' ' || s[q] == '>' || s[q] == '/' || s[q] == '\t' || s[q] == '\n' || s[q] == '\r')) return p - 1;
    }
    return std::string_view::npos;
}

namespace {

std::optional<Tipo> tipo_de(std::string_view s)
{
    const std::pair<std::string_view, Tipo> tipos[] = {{"Int8", Tipo::int8},       {"UInt8", Tipo::uint8},     {"Int16", Tipo::int16},
                                                       {"UInt16", Tipo::uint16},   {"Int32", Tipo::int32},     {"UInt32", Tipo::uint32},
                                                       {"Int64", Tipo::int64},     {"UInt64", Tipo::uint64},   {"Float32", Tipo::float32},
                                                       {"Float64", Tipo::float64}};
    for (const auto& [nome, t] : tipos)
        if (s == nome) return t;
    return std::nullopt;
}

// Base64 from `s` at `de`, a group of four characters at a time (whitespace skipped; a group
// padded with '=' ends one encoded block, and the next may follow), until `n` bytes are
// decoded into `r`; false when the text ends first or holds another character.
bool base64(std::string_view s, std::size_t de, std::size_t n, std::vector<unsigned char>& r)
{
    auto valor_de = [](char c) -> int {
        if (c >= 'A' && c <= 'Z') return c - 'A';
        if (c >= 'a' && c <= 'z') return c - 'a' + 26;
        if (c >= '0' && c <= '9') return c - '0' + 52;
        if (c == '+') return 62;
        if (c == '/') return 63;
        return -1;
    };
    r.clear();
    std::size_t p = de;
    while (r.size() < n) {
        int g[4], tem = 0;
        while (tem < 4) {
            if (p >= s.size()) return false;
            const char c = s[p++];
            if (c == ' ' || c == '\n' || c == '\r' || c == '\t') continue;
            if (c == '=') {
                g[tem++] = -2;
                continue;
            }
            const int v = valor_de(c);
            if (v < 0) return false;
            g[tem++] = v;
        }
        if (g[0] < 0 || g[1] < 0) return false;
        r.push_back(static_cast<unsigned char>((g[0] << 2) | (g[1] >> 4)));
        if (g[2] >= 0) r.push_back(static_cast<unsigned char>(((g[1] & 15) << 4) | (g[2] >> 2)));
        if (g[2] >= 0 && g[3] >= 0) r.push_back(static_cast<unsigned char>(((g[2] & 3) << 6) | g[3]));
    }
    r.resize(n);
    return true;
}

// What the file says of every array alike.


// The values of the DataArray whose tag starts at `de`, as valores_do_arranjo gives them, its
// refusal not yet placed.
std::optional<std::string> valores_sem_lugar(const Arquivo& a, std::size_t de, std::int64_t tuplas, int componentes, const std::string& nome,
                                             std::vector<double>& r)
{
    const std::string_view e = etiqueta_em(a.texto, de);
    const auto t = tipo_de(atributo(e, "type").value_or(""));
    if (!t) return "the DataArray " + citado(nome) + " has the type " + citado(atributo(e, "type").value_or("")) + ", not a VTK type";
    const std::string_view formato = atributo(e, "format").value_or("ascii");
    const std::size_t n = std::size_t(tuplas) * std::size_t(componentes);
    r.clear();
    if (formato == "ascii") {
        if (e.ends_with("/>")) return "the ascii DataArray " + citado(nome) + " has no values";
        const std::size_t ini = de + e.size(), fim = a.texto.find("</DataArray", ini);
        if (fim == std::string_view::npos) return "the DataArray " + citado(nome) + " has no end";
        std::string_view resto = a.texto.substr(ini, fim - ini);
        while (r.size() < n) {
            const auto p = resto.find_first_not_of(" \t\r\n");
            if (p == std::string_view::npos) break;
            resto.remove_prefix(p);
            const auto q = std::min(resto.find_first_of(" \t\r\n"), resto.size());
            const auto x = numero_de(resto.substr(0, q));
            if (!x) return no_vertice(std::int64_t(r.size()) / componentes, nome + " = " + citado(resto.substr(0, q)) + " is not a number");
            r.push_back(*x);
            resto.remove_prefix(q);
        }
        if (r.size() < n) return "the DataArray " + citado(nome) + " has " + std::to_string(r.size()) + " values where " + std::to_string(n) + " are needed";
        return std::nullopt;
    }
    std::vector<unsigned char> bytes;
    auto bloco = [&](std::size_t inicio, bool em_base64) -> std::optional<std::string> {
        const std::string curto = "the data of the DataArray " + citado(nome) + " end before its " + std::to_string(n) + " values";
        std::uint64_t contagem = 0;
        if (em_base64) {
            // The header and the data, decoded as one stream of groups: VTK encodes them as one
            // block or as two, each padded, and either decodes alike.
            if (!base64(a.texto, inicio, a.cabecalho, bytes)) return curto;
            contagem = std::uint64_t(valor(reinterpret_cast<const char*>(bytes.data()), a.cabecalho == 8 ? Tipo::uint64 : Tipo::uint32, a.troca));
            if (contagem < n * tamanho(*t)) return curto;
            if (!base64(a.texto, inicio, a.cabecalho + n * tamanho(*t), bytes)) return curto;
            bytes.erase(bytes.begin(), bytes.begin() + std::ptrdiff_t(a.cabecalho));
        } else {
            if (inicio + a.cabecalho > a.texto.size()) return curto;
            contagem = std::uint64_t(valor(a.texto.data() + inicio, a.cabecalho == 8 ? Tipo::uint64 : Tipo::uint32, a.troca));
            if (contagem < n * tamanho(*t) || inicio + a.cabecalho + n * tamanho(*t) > a.texto.size()) return curto;
            const auto* p = reinterpret_cast<const unsigned char*>(a.texto.data() + inicio + a.cabecalho);
            bytes.assign(p, p + n * tamanho(*t));
        }
        return std::nullopt;
    };
    if (formato == "binary") {
        if (auto erro = bloco(de + e.size(), true)) return erro;
    } else if (formato == "appended") {
        if (!a.anexo) return "the DataArray " + citado(nome) + " is appended, but the file has no AppendedData";
        const auto d = inteiro_de(atributo(e, "offset").value_or(""));
        if (!d || *d < 0 || std::uint64_t(*d) > a.texto.size()) return "the DataArray " + citado(nome) + " has no valid offset";
        if (auto erro = bloco(*a.anexo + std::size_t(*d), a.anexo_base64)) return erro;
    } else {
        return "the DataArray " + citado(nome) + " has the format " + citado(formato) + ", none of ascii, binary, appended";
    }
    r.resize(n);
    for (std::size_t i = 0; i < n; ++i) r[i] = valor(reinterpret_cast<const char*>(bytes.data()) + i * tamanho(*t), *t, a.troca);
    return std::nullopt;
}

}  // namespace

std::size_t linha_em(std::string_view s, std::size_t de)
{
    de = std::min(de, s.size());
    return 1 + std::size_t(std::count(s.begin(), s.begin() + std::ptrdiff_t(de), '\n'));
}

std::optional<std::string> valores_do_arranjo(const Arquivo& a, std::size_t de, std::int64_t tuplas, int componentes, const std::string& nome,
                                              std::vector<double>& r)
{
    auto erro = valores_sem_lugar(a, de, tuplas, componentes, nome, r);
    if (erro && !erro->starts_with("vertex ")) erro = na_linha(linha_em(a.texto, de), *erro);  // a value's fault names its vertex
    return erro;
}


std::variant<DocumentoVtu, std::string> le_documento_vtu(Leitor& l, std::string& texto)
{
    l.resto(texto);
    const std::string_view s = texto;
    auto recusa = [&s](std::size_t onde, const std::string& t) { return na_linha(linha_em(s, onde), t); };

    const std::size_t vtk = acha_etiqueta(s, "VTKFile", 0, s.size());
    if (vtk == std::string_view::npos) return recusa(0, "no VTKFile element");
    const std::string_view raiz = etiqueta_em(s, vtk);
    const std::string_view tipo = atributo(raiz, "type").value_or("");
    if (tipo != "UnstructuredGrid" && tipo != "PolyData")
        return recusa(vtk, "a file of type " + citado(tipo) + ": only UnstructuredGrid (.vtu) and PolyData (.vtp) are read");
    if (const auto c = atributo(raiz, "compressor"); c && !c->empty())
        return recusa(vtk, "compressed (" + std::string(*c) + "): only uncompressed files are read (write it with SetCompressorTypeToNone, or as legacy VTK)");
    DocumentoVtu d;
    Arquivo& a = d.a;
    a.texto = s;
    const std::string_view ordem = atributo(raiz, "byte_order").value_or("LittleEndian");
    if (ordem != "LittleEndian" && ordem != "BigEndian") return recusa(vtk, "the byte order " + citado(ordem) + " is neither LittleEndian nor BigEndian");
    a.troca = (ordem == "BigEndian") != (std::endian::native == std::endian::big);
    const std::string_view cabecalho = atributo(raiz, "header_type").value_or("UInt32");
    if (cabecalho != "UInt32" && cabecalho != "UInt64") return recusa(vtk, "the header type " + citado(cabecalho) + " is neither UInt32 nor UInt64");
    a.cabecalho = cabecalho == "UInt64" ? 8 : 4;
    if (const std::size_t p = acha_etiqueta(s, "AppendedData", 0, s.size()); p != std::string_view::npos) {
        const std::string_view e = etiqueta_em(s, p);
        a.anexo_base64 = atributo(e, "encoding").value_or("raw") == "base64";
        const std::size_t sublinhado = s.find('_', p + e.size());
        if (sublinhado == std::string_view::npos) return recusa(p, "the AppendedData have no '_' before their data");
        a.anexo = sublinhado + 1;
    }
    // Only the part before the appended data is XML to search.
    const std::size_t xml = a.anexo ? *a.anexo : s.size();

    const std::size_t peca = acha_etiqueta(s, "Piece", 0, xml);
    if (peca == std::string_view::npos) return recusa(vtk, "no Piece");
    if (const std::size_t outra = acha_etiqueta(s, "Piece", peca + 1, xml); outra != std::string_view::npos)
        return recusa(outra, "more than one Piece: only a file of one piece is read");
    const auto n = inteiro_de(atributo(etiqueta_em(s, peca), "NumberOfPoints").value_or(""));
    if (!n || *n < 0) return recusa(peca, "the Piece has no NumberOfPoints");

    d.tipo = tipo;
    d.xml = xml;
    d.peca = peca;
    d.n = *n;
    return d;
}
