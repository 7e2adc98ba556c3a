#include "scoring/pontos_lidos.h"

#include <algorithm>
#include <cmath>
#include <cstring>

#include "scoring/em_paralelo.h"
#include "scoring/formato_pontos.h"
#include "scoring/ply.h"
#include "scoring/vtu.h"

namespace {

using Faces = Tabela<std::array<std::int64_t, 3>>;

constexpr std::uint64_t POUCOS = std::uint64_t(1) << 16;  // a binary PLY's records read on one thread alone
constexpr std::size_t POR_VEZ = std::size_t(1) << 17;      // bytes a thread reads at a time

// Bytes at offset `onde` of the entry into `b`, as many as it gives of b.size(): the count read.
std::size_t le_em(Entrada& e, std::uint64_t onde, std::vector<char>& b)
{
    std::size_t lidos = 0;
    while (lidos < b.size()) {
        const std::size_t q = e.le_em(onde + lidos, b.data() + lidos, b.size() - lidos);
        if (q == 0) break;
        lidos += q;
    }
    return lidos;
}

// Point `n`'s coordinate `e` from its text, or why not.
std::optional<std::string> coordenada(std::string_view texto, std::int64_t n, int e, double& x)
{
    const auto y = numero_de(texto);
    if (!y || !std::isfinite(*y))
        return "(point " + std::to_string(n) + ": " + std::string(1, char('x' + e)) + " = " + citado(texto) + " is not a finite number)";
    x = *y;
    return std::nullopt;
}

// A polygon's corners, checked against the `n` points and fanned into `faces`; a corner out of
// range named as `escritos` (the file's own indices, when they differ from v's) writes it.
// The sentence is made only for a fault: most files have millions of faces and none.
// A face's corner, given in any PLY type (a float one too), as a vertex index: a whole number
// within 2^62 either way, else nothing (converting another is undefined).
std::optional<std::int64_t> canto_de(double x)
{
    if (!(std::abs(x) <= 0x1p62) || x != std::trunc(x)) return std::nullopt;
    return std::int64_t(x);
}

// Why a face's corner `x` is no vertex index.
std::string canto_invalido(std::int64_t face, double x) { return "face " + std::to_string(face) + ": the corner " + mais_curto(x) + " is not a vertex index"; }

std::optional<std::string> poligono(const std::vector<std::int64_t>& v, std::int64_t n, std::int64_t face, Faces& faces,
                                    const std::vector<std::int64_t>* escritos = nullptr)
{
    const auto lugar = [&] { return "face " + std::to_string(face); };
    if (v.size() < 3) return lugar() + " has " + std::to_string(v.size()) + " corners; a face needs at least 3";
    for (std::size_t c = 0; c < v.size(); ++c)
        if (v[c] < 0 || v[c] >= n)
            return lugar() + " names the vertex " + std::to_string(escritos ? (*escritos)[c] : v[c]) + ", but the file has " + std::to_string(n) +
                   (escritos ? " (1 to " + std::to_string(n) + ", or -" + std::to_string(n) + " to -1)" : " (0 to " + std::to_string(n - 1) + ")");
    for (std::size_t c = 2; c < v.size(); ++c) faces.push_back({v[0], v[c - 1], v[c]});
    return std::nullopt;
}

// A binary value of type t at p in the file's byte order: the common types of this machine's
// order decoded here, the rest by the readers' own.
inline double binario(const char* p, Tipo t, bool troca)
{
    if (!troca) switch (t) {
        case Tipo::float32: { float x; std::memcpy(&x, p, 4); return x; }
        case Tipo::float64: { double x; std::memcpy(&x, p, 8); return x; }
        case Tipo::int32: { std::int32_t x; std::memcpy(&x, p, 4); return x; }
        case Tipo::uint32: { std::uint32_t x; std::memcpy(&x, p, 4); return x; }
        case Tipo::uint8: return double(static_cast<unsigned char>(*p));
        default: break;
        }
    return valor(p, t, troca);
}

// Records 0 <= n < m of `bytes` each at offset `inicio` of a regular file, in `t` ranges, a
// thread each, read POR_VEZ bytes at a time: faz(k, n, p) for each record n of range k in
// order, p its bytes, or nullptr from the first one the file does not hold; faz returns false
// to end its range there.
template <class F>
void registros_em_paralelo(Leitor& l, std::uint64_t inicio, std::uint64_t m, std::size_t bytes, std::size_t t, F&& faz)
{
    em_threads(t, int(t), [&](std::size_t k) {
        const std::uint64_t de = m * k / t, ate = m * (k + 1) / t, por_vez = std::max<std::uint64_t>(1, POR_VEZ / bytes);
        std::vector<char> b;
        for (std::uint64_t n0 = de; n0 < ate; n0 += por_vez) {
            const std::uint64_t fim = std::min(ate, n0 + por_vez);
            b.resize(std::size_t((fim - n0) * bytes));
            const std::size_t lidos = le_em(l.entrada(), inicio + n0 * bytes, b);
            for (std::uint64_t n = n0; n < fim; ++n)
                if (!faz(k, n, (n - n0 + 1) * bytes <= lidos ? b.data() + (n - n0) * bytes : nullptr)) return;
        }
    });
}

// A binary PLY's vertex element of scalar properties alone: each record taken whole and its
// values decoded at their offsets. The same points and refusals as RegistrosPly's.
//
// A regular file's records, when there are many, are read at their offsets on `tarefas`
// threads, each a range of them into its place; the first fault is the earliest range's.
std::optional<std::string> vertices_binarios(Leitor& l, const ElementoPly& e, bool troca, const std::array<int, 3>& eixo,
                                             const std::vector<std::size_t>& outras, PontosLidos& r, int tarefas)
{
    std::vector<std::size_t> deslocamento;
    std::size_t bytes = 0;
    for (const PropriedadePly& pr : e.propriedades) deslocamento.push_back(bytes), bytes += tamanho(pr.tipo);
    const auto arquivo = tarefas > 1 && bytes > 0 ? l.posicional() : std::nullopt;
    if (arquivo && arquivo->second > arquivo->first && std::uint64_t(e.n) >= POUCOS) {
        const std::uint64_t inicio = arquivo->first, m = std::min<std::uint64_t>(std::uint64_t(e.n), (arquivo->second - inicio) / bytes);
        const auto curto = [&](std::uint64_t n) {
            return no_vertice(std::int64_t(n), "the file ends inside this record; the header counts " + std::to_string(e.n) + " vertices");
        };
        // (tables of exactly the records the file holds, unwritten: each thread touches its own part first)
        if (r.com_posicoes) r.posicoes.resize(std::size_t(m));
        for (auto& c : r.colunas) c.resize(std::size_t(m));
        const std::size_t t = std::size_t(tarefas);
        std::vector<std::optional<std::string>> erros(t);
        registros_em_paralelo(l, inicio, m, bytes, t, [&](std::size_t k, std::uint64_t n, const char* p) {
            if (!p) return erros[k] = curto(n), false;
            const std::size_t i = std::size_t(n);
            if (r.com_posicoes)
                for (int c = 0; c < 3; ++c) {
                    const std::size_t j = std::size_t(eixo[std::size_t(c)]);
                    const double x = binario(p + deslocamento[j], e.propriedades[j].tipo, troca);
                    if (!std::isfinite(x))
                        return erros[k] = no_vertice(std::int64_t(n), std::string(1, char('x' + c)) + " = " + mais_curto(x) + " is not a finite number"), false;
                    r.posicoes[i][std::size_t(c)] = x;
                }
            for (std::size_t o = 0; o < outras.size(); ++o) r.colunas[o][i] = binario(p + deslocamento[outras[o]], e.propriedades[outras[o]].tipo, troca);
            return true;
        });
        for (auto& erro : erros)
            if (erro) return erro;
        if (m < std::uint64_t(e.n) || !l.pula(m * bytes)) return curto(m);
        return std::nullopt;
    }
    for (auto& c : r.colunas) c.reserve(r.posicoes.capacity());
    for (std::int64_t n = 0; n < e.n; ++n) {
        const char* p = nullptr;
        if (!l.bytes(bytes, p)) return no_vertice(n, "the file ends inside this record; the header counts " + std::to_string(e.n) + " vertices");
        if (!r.com_posicoes) {
            for (std::size_t o = 0; o < outras.size(); ++o) r.colunas[o].push_back(binario(p + deslocamento[outras[o]], e.propriedades[outras[o]].tipo, troca));
            continue;
        }
        std::array<double, 3> x;
        for (int k = 0; k < 3; ++k) {
            const std::size_t i = std::size_t(eixo[std::size_t(k)]);
            x[std::size_t(k)] = binario(p + deslocamento[i], e.propriedades[i].tipo, troca);
            if (!std::isfinite(x[std::size_t(k)]))
                return no_vertice(n, std::string(1, char('x' + k)) + " = " + mais_curto(x[std::size_t(k)]) + " is not a finite number");
        }
        r.posicoes.push_back(x);
        for (std::size_t o = 0; o < outras.size(); ++o) r.colunas[o].push_back(binario(p + deslocamento[outras[o]], e.propriedades[outras[o]].tipo, troca));
    }
    return std::nullopt;
}

// A regular file's many face records read at their offsets on `tarefas` threads, each a range
// of them into its place, as if every one were a triangle ("3 i j k", the common case): into
// `faces`, one triangle a face, up to the first record whose count is not 3 (where the reading
// goes on in order: `lidas` is its number, the end when there is none) or the first corner
// out of range (refused: the earliest range's, as in order). Nothing read (lidas 0) for a
// stream, a few records, corners of a type not an integer's, or fewer bytes than triangles
// take; the faces are then read in order.
std::optional<std::string> triangulos_paralelos(Leitor& l, const ElementoPly& e, bool troca, std::int64_t pontos, Faces& faces, int tarefas,
                                                std::int64_t& lidas)
{
    lidas = 0;
    const PropriedadePly& pr = e.propriedades[0];
    const std::size_t contagem = tamanho(pr.contagem), canto = tamanho(pr.tipo), bytes = contagem + 3 * canto;
    const auto arquivo = tarefas > 1 && inteiro(pr.tipo) ? l.posicional() : std::nullopt;
    const std::uint64_t m = std::uint64_t(e.n);
    if (!arquivo || m < POUCOS || arquivo->second < arquivo->first || (arquivo->second - arquivo->first) / bytes < m) return std::nullopt;
    const std::uint64_t inicio = arquivo->first;
    const std::size_t base = faces.size(), t = std::size_t(tarefas);
    faces.resize(base + std::size_t(m));
    // Each range's first record that is no triangle of the points, and why when it is a fault.
    struct Parada {
        std::uint64_t face = std::uint64_t(-1);
        std::optional<std::string> erro;
    };
    std::vector<Parada> paradas(t);
    registros_em_paralelo(l, inicio, m, bytes, t, [&](std::size_t k, std::uint64_t n, const char* p) {
        // (a record not all read: the file changed or failed; read again in order, which says so)
        if (!p || binario(p, pr.contagem, troca) != 3) return paradas[k].face = n, false;
        std::array<std::int64_t, 3> v;
        for (std::size_t c = 0; c < 3; ++c) v[c] = std::int64_t(binario(p + contagem + c * canto, pr.tipo, troca));
        if (v[0] < 0 || v[0] >= pontos || v[1] < 0 || v[1] >= pontos || v[2] < 0 || v[2] >= pontos) {
            Faces nenhuma;
            paradas[k] = {n, poligono({v[0], v[1], v[2]}, pontos, std::int64_t(n), nenhuma)};
            return false;
        }
        faces[base + std::size_t(n)] = v;
        return true;
    });
    std::uint64_t ate = m;
    for (const Parada& p : paradas) {
        if (p.erro) return p.erro;
        if (p.face < m) {
            ate = p.face;
            break;
        }
    }
    faces.resize(base + std::size_t(ate));
    if (!l.pula(ate * bytes)) return e.nome + " " + std::to_string(ate) + ": the file ends inside this record; the header counts " + std::to_string(e.n) + " records of " + e.nome;
    lidas = std::int64_t(ate);
    return std::nullopt;
}

// A binary PLY's face element whose one property is its list of corners: the count, then the
// corners in one piece. The same triangles and refusals as RegistrosPly's.
std::optional<std::string> faces_binarias(Leitor& l, const ElementoPly& e, bool troca, std::int64_t pontos, Faces& faces, int tarefas)
{
    const PropriedadePly& pr = e.propriedades[0];
    const std::size_t contagem = tamanho(pr.contagem), canto = tamanho(pr.tipo);
    std::int64_t lidas = 0;
    if (auto erro = triangulos_paralelos(l, e, troca, pontos, faces, tarefas, lidas)) return erro;
    std::vector<std::int64_t> cantos;
    for (std::int64_t n = lidas; n < e.n; ++n) {
        const auto curto = [&] { return e.nome + " " + std::to_string(n) + ": the file ends inside this record; the header counts " + std::to_string(e.n) + " records of " + e.nome; };
        const char* p = nullptr;
        if (!l.bytes(contagem, p)) return curto();
        const double k = binario(p, pr.contagem, troca);  // (of an integer type: the header checked it)
        if (k < 0) return e.nome + " " + std::to_string(n) + ": the list " + citado(pr.nome) + " has a negative count";
        cantos.clear();
        // in pieces of at most 4096 corners: a count the file does not hold asks for no more memory than its bytes
        for (std::uint64_t falta = std::uint64_t(k); falta > 0;) {
            const std::size_t m = std::size_t(std::min<std::uint64_t>(falta, 4096));
            if (!l.bytes(m * canto, p)) return curto();
            for (std::size_t j = 0; j < m; ++j) {
                const double x = binario(p + j * canto, pr.tipo, troca);
                const auto c = canto_de(x);
                if (!c) return canto_invalido(n, x);
                cantos.push_back(*c);
            }
            falta -= m;
        }
        if (auto erro = poligono(cantos, pontos, n, faces)) return erro;
    }
    return std::nullopt;
}

std::variant<PontosLidos, std::string> ply(Leitor& l, bool posicoes_opcionais, int tarefas, const GuardaColuna& guarda)
{
    auto lido = le_cabecalho_ply(l);
    if (auto* erro = std::get_if<std::string>(&lido)) return *erro;
    const CabecalhoPly& c = std::get<CabecalhoPly>(lido);
    const auto ev = std::find_if(c.elementos.begin(), c.elementos.end(), [](const ElementoPly& e) { return e.nome == "vertex"; });
    if (ev == c.elementos.end()) return na_linha(c.linha_do_fim, "the header has no element vertex: the file has no points");
    std::array<int, 3> eixo = {-1, -1, -1};
    for (std::size_t i = 0; i < ev->propriedades.size(); ++i)
        for (int e = 0; e < 3; ++e)
            if (ev->propriedades[i].nome == std::string(1, char('x' + e))) eixo[std::size_t(e)] = int(i);
    PontosLidos r;
    for (int e = 0; e < 3; ++e)
        if (eixo[std::size_t(e)] < 0 || ev->propriedades[std::size_t(eixo[std::size_t(e)])].lista) {
            if (!posicoes_opcionais)
                return na_linha(ev->linha, "element vertex has no scalar property " + std::string(1, char('x' + e)) + ": the file gives no positions");
            r.com_posicoes = false;
        }
    if (!r.com_posicoes) eixo = {-1, -1, -1};
    int indices = -1;
    const auto ef = std::find_if(c.elementos.begin(), c.elementos.end(), [](const ElementoPly& e) { return e.nome == "face"; });
    if (ef != c.elementos.end() && r.com_posicoes)
        for (std::size_t i = 0; i < ef->propriedades.size(); ++i)
            if (ef->propriedades[i].lista && (ef->propriedades[i].nome == "vertex_indices" || ef->propriedades[i].nome == "vertex_index"))
                indices = int(i);
    r.formato = "PLY";
    r.posicoes.reserve(std::size_t(std::min<std::int64_t>(ev->n, std::int64_t(1) << 20)));  // a header may lie about its count
    std::vector<std::size_t> outras;  // the vertex's other scalar properties
    for (std::size_t i = 0; i < ev->propriedades.size(); ++i)
        if (!ev->propriedades[i].lista && int(i) != eixo[0] && int(i) != eixo[1] && int(i) != eixo[2] &&
            (!r.com_posicoes || !guarda || guarda(ev->propriedades[i].nome))) {
            outras.push_back(i);
            r.nomes.push_back(ev->propriedades[i].nome);
        }
    r.colunas.resize(outras.size());
    RegistrosPly registros(l, c);
    std::vector<double> registro, lista;
    std::vector<std::int64_t> cantos;
    const bool binario_ = c.formato != CabecalhoPly::Formato::ascii, troca = c.formato == CabecalhoPly::Formato::be;
    for (const ElementoPly& e : c.elementos) {
        const bool vertice = &e == &*ev, face = ef != c.elementos.end() && &e == &*ef && indices >= 0;
        if (binario_ && vertice && std::none_of(e.propriedades.begin(), e.propriedades.end(), [](const PropriedadePly& pr) { return pr.lista; })) {
            if (auto erro = vertices_binarios(l, e, troca, eixo, outras, r, tarefas)) return *erro;
            continue;
        }
        if (binario_ && face && e.propriedades.size() == 1) {
            if (auto erro = faces_binarias(l, e, troca, std::int64_t(r.posicoes.size()), r.triangulos, tarefas)) return *erro;
            continue;
        }
        for (std::int64_t n = 0; n < e.n; ++n) {
            lista.clear();
            if (auto erro = registros.le(e, n, registro, face ? &lista : nullptr, std::size_t(indices))) return *erro;
            if (vertice && !r.com_posicoes) {
                for (std::size_t o = 0; o < outras.size(); ++o) r.colunas[o].push_back(registro[outras[o]]);
            } else if (vertice) {
                std::array<double, 3> x;
                for (int k = 0; k < 3; ++k) {
                    x[std::size_t(k)] = registro[std::size_t(eixo[std::size_t(k)])];
                    if (!std::isfinite(x[std::size_t(k)]))
                        return no_vertice(n, std::string(1, char('x' + k)) + " = " + mais_curto(x[std::size_t(k)]) + " is not a finite number");
                }
                r.posicoes.push_back(x);
                for (std::size_t o = 0; o < outras.size(); ++o) r.colunas[o].push_back(registro[outras[o]]);
            } else if (face) {
                cantos.clear();
                for (const double x : lista) {
                    const auto indice = canto_de(x);
                    if (!indice) return canto_invalido(n, x);
                    cantos.push_back(*indice);
                }
                if (auto erro = poligono(cantos, std::int64_t(r.posicoes.size()), n, r.triangulos)) return *erro;
            }
        }
    }
    if (auto erro = registros.fim()) return *erro;
    return r;
}

std::variant<PontosLidos, std::string> off(Leitor& l)
{
    PontosLidos r;
    r.formato = "OFF";
    std::vector<std::string_view> p;
    std::string_view linha;
    // The next line with words, comments (#) cut.
    auto proxima = [&]() -> bool {
        while (l.linha(linha)) {
            linha = linha.substr(0, linha.find('#'));
            palavras(linha, p);
            if (!p.empty()) return true;
        }
        return false;
    };
    proxima();  // "OFF", perhaps with the counts after it
    if (p[0] != "OFF") return na_linha(l.linhas_lidas(), "the file must start with 'OFF'");
    p.erase(p.begin());
    if (p.empty() && !proxima()) return na_linha(l.linhas_lidas() + 1, "the file ends before its counts");
    const auto nv = p.size() >= 2 ? inteiro_de(p[0]) : std::nullopt, nf = p.size() >= 2 ? inteiro_de(p[1]) : std::nullopt;
    if (!nv || !nf || *nv < 0 || *nf < 0 || *nv > (std::int64_t(1) << 31) || *nf > (std::int64_t(1) << 31))
        return na_linha(l.linhas_lidas(), "the counts line must be 'VERTICES FACES EDGES', counts from 0 to 2^31");
    for (std::int64_t n = 0; n < *nv; ++n) {
        if (!proxima()) return na_linha(l.linhas_lidas() + 1, "the file ends at point " + std::to_string(n) + " of " + std::to_string(*nv));
        if (p.size() < 3) return na_linha(l.linhas_lidas(), "(point " + std::to_string(n) + ": fewer than three coordinates)");
        std::array<double, 3> x;
        for (int e = 0; e < 3; ++e)
            if (auto erro = coordenada(p[std::size_t(e)], n, e, x[std::size_t(e)])) return na_linha(l.linhas_lidas(), *erro);
        r.posicoes.push_back(x);
    }
    std::vector<std::int64_t> cantos;
    for (std::int64_t f = 0; f < *nf; ++f) {
        if (!proxima()) return na_linha(l.linhas_lidas() + 1, "the file ends at face " + std::to_string(f) + " of " + std::to_string(*nf));
        const auto k = inteiro_de(p[0]);
        if (!k || *k < 0 || *k > std::int64_t(p.size()) - 1) return na_linha(l.linhas_lidas(), "(face " + std::to_string(f) + ": its size " + citado(p[0]) + " is not the count of the indices after it)");
        cantos.clear();
        for (std::int64_t i = 1; i <= *k; ++i) {
            const auto v = inteiro_de(p[std::size_t(i)]);
            if (!v) return na_linha(l.linhas_lidas(), "(face " + std::to_string(f) + ": the index " + citado(p[std::size_t(i)]) + " is not an integer)");
            cantos.push_back(*v);
        }
        if (auto erro = poligono(cantos, std::int64_t(r.posicoes.size()), f, r.triangulos)) return na_linha(l.linhas_lidas(), *erro);
    }
    return r;
}

std::variant<PontosLidos, std::string> obj(Leitor& l)
{
    PontosLidos r;
    r.formato = "OBJ";
    std::vector<std::string_view> p;
    std::string_view linha;
    std::vector<std::int64_t> cantos, escritos;
    std::int64_t faces = 0;
    while (l.linha(linha)) {
        palavras(linha.substr(0, linha.find('#')), p);
        if (p.empty()) continue;
        if (p[0] == "v") {
            if (p.size() < 4) return na_linha(l.linhas_lidas(), "(point " + std::to_string(r.posicoes.size()) + ": fewer than three coordinates)");
            std::array<double, 3> x;
            for (int e = 0; e < 3; ++e)
                if (auto erro = coordenada(p[std::size_t(e) + 1], std::int64_t(r.posicoes.size()), e, x[std::size_t(e)])) return na_linha(l.linhas_lidas(), *erro);
            r.posicoes.push_back(x);
        } else if (p[0] == "f") {
            cantos.clear();
            escritos.clear();
            for (std::size_t i = 1; i < p.size(); ++i) {
                const auto v = inteiro_de(p[i].substr(0, p[i].find('/')));
                if (!v || *v == 0) return na_linha(l.linhas_lidas(), "(face " + std::to_string(faces) + ": the index " + citado(p[i]) + " is not a vertex's)");
                escritos.push_back(*v);
                cantos.push_back(*v > 0 ? *v - 1 : std::int64_t(r.posicoes.size()) + *v);
            }
            if (auto erro = poligono(cantos, std::int64_t(r.posicoes.size()), faces, r.triangulos, &escritos)) return na_linha(l.linhas_lidas(), *erro);
            ++faces;
        }
    }
    return r;
}

// CSV (a header naming x, y, z, or with `posicoes_opcionais` any names) or .xyz (three numbers a line).
std::variant<PontosLidos, std::string> tabela(Leitor& l, bool csv, bool posicoes_opcionais)
{
    PontosLidos r;
    r.formato = csv ? "CSV" : "XYZ";
    std::vector<std::string_view> p;
    std::string_view linha;
    auto campos = [&](std::string_view t) {
        p.clear();
        if (!csv) return palavras(t, p);
        for (;;) {
            const auto virgula = t.find(',');
            p.push_back(apara(t.substr(0, virgula)));
            if (virgula == std::string_view::npos) return;
            t.remove_prefix(virgula + 1);
        }
    };
    std::array<std::size_t, 3> coluna = {0, 1, 2};
    std::vector<std::size_t> outras;
    std::size_t colunas = 3;
    if (csv) {
        l.linha(linha);
        campos(linha);
        colunas = p.size();
        for (int e = 0; e < 3; ++e) {
            const std::string nome(1, char('x' + e));
            const auto c = std::find_if(p.begin(), p.end(), [&](std::string_view n) { return n == nome || n == "\"" + nome + "\""; });
            if (c == p.end()) {
                if (!posicoes_opcionais) return na_linha(1, "the header names no column " + citado(nome) + ": the file gives no positions");
                r.com_posicoes = false;
            }
            coluna[std::size_t(e)] = std::size_t(c - p.begin());
        }
        for (std::size_t c = 0; c < p.size(); ++c)
            if (!r.com_posicoes || (c != coluna[0] && c != coluna[1] && c != coluna[2])) {
                std::string_view n = p[c];
                if (n.size() >= 2 && n.front() == '"' && n.back() == '"') n = n.substr(1, n.size() - 2);
                r.nomes.emplace_back(n);
                outras.push_back(c);
            }
        r.colunas.resize(outras.size());
    }
    while (l.linha(linha)) {
        if (apara(linha).empty()) continue;
        campos(linha);
        const std::int64_t n = std::int64_t(r.pontos());
        if (csv ? p.size() != colunas : p.size() != 3)
            return na_linha(l.linhas_lidas(), std::to_string(p.size()) + " fields where " + (csv ? "the header has " + std::to_string(colunas) : std::string("a point has 3")));
        if (r.com_posicoes) {
            std::array<double, 3> x;
            for (int e = 0; e < 3; ++e)
                if (auto erro = coordenada(p[coluna[std::size_t(e)]], n, e, x[std::size_t(e)])) return na_linha(l.linhas_lidas(), *erro);
            r.posicoes.push_back(x);
        }
        for (std::size_t c = 0; c < outras.size(); ++c) {
            const auto y = p[outras[c]].empty() ? std::optional<double>(std::nan("")) : numero_de(p[outras[c]]);
            if (!y) return na_linha(l.linhas_lidas(), "(point " + std::to_string(n) + ": " + r.nomes[c] + " = " + citado(p[outras[c]]) + " is not a number)");
            r.colunas[c].push_back(*y);
        }
    }
    return r;
}


// Legacy VTK (ASCII): POINTS, and the polygons of POLYDATA's POLYGONS or of an
// UNSTRUCTURED_GRID's CELLS (those CELL_TYPES calls triangles, quads or polygons); read up
// to the first POINT_DATA or CELL_DATA.
std::variant<PontosLidos, std::string> vtk(Leitor& l)
{
    PontosLidos r;
    r.formato = "VTK";
    std::string_view linha;
    l.linha(linha);  // "# vtk DataFile Version ..."
    l.linha(linha);  // the title
    if (!l.linha(linha)) return na_linha(3, "the file ends before ASCII or BINARY");
    if (apara(linha) != "ASCII") return na_linha(3, "only ASCII legacy VTK files are read, not " + citado(apara(linha)));
    Palavras w(l);
    std::string_view p;
    auto inteiro = [&](const std::string& o, std::int64_t& x) -> std::optional<std::string> {
        if (!w.proxima(p)) return na_linha(w.linha() + 1, "the file ends where " + o + " should be");
        const auto y = inteiro_de(p);
        if (!y || *y < 0 || *y > (std::int64_t(1) << 31)) return na_linha(w.linha(), o + " = " + citado(p) + " is not a count from 0 to 2^31");
        x = *y;
        return std::nullopt;
    };
    std::vector<std::vector<std::int64_t>> celulas;  // CELLS, kept until CELL_TYPES says which are polygons
    bool pontos = false;
    // n cells of `tamanho` numbers in all, each its count then its indices, or (the 5.1 layout)
    // OFFSETS and CONNECTIVITY arrays; into `saida`, or read past when it is null.
    auto le_celulas = [&](const std::string& chave, std::vector<std::vector<std::int64_t>>* saida) -> std::optional<std::string> {
        std::int64_t n = 0, tamanho = 0;
        if (auto e = inteiro("the number of " + chave, n)) return e;
        if (auto e = inteiro("the size of " + chave, tamanho)) return e;
        if (n == 0) return std::nullopt;  // no cells (the 5.1 layout has at least one offset)
        std::string_view primeira;
        if (!w.proxima(primeira)) return na_linha(w.linha() + 1, "the file ends inside " + chave);
        const bool offsets = primeira == "OFFSETS";
        if (offsets) {
            w.proxima(p);  // the type
            // Grown as read: a count the file does not hold reserves nothing.
            std::vector<std::int64_t> inicios;
            for (std::int64_t i = 0; i < n; ++i)
                if (auto e = inteiro(chave + "'s offsets", inicios.emplace_back())) return e;
            if (!w.proxima(p) || p != "CONNECTIVITY") return na_linha(w.linha(), chave + " has OFFSETS but no CONNECTIVITY after them");
            w.proxima(p);  // the type
            const std::int64_t total = inicios.empty() ? 0 : inicios.back();
            std::vector<std::int64_t> ligacoes;
            for (std::int64_t i = 0; i < total; ++i)
                if (auto e = inteiro(chave + "'s connectivity", ligacoes.emplace_back())) return e;
            for (std::size_t c = 0; c + 1 < inicios.size(); ++c) {
                if (inicios[c] > inicios[c + 1] || inicios[c + 1] > total) return na_linha(w.linha(), chave + "'s offsets do not grow within the connectivity");
                if (saida) saida->emplace_back(ligacoes.begin() + inicios[c], ligacoes.begin() + inicios[c + 1]);
            }
            return std::nullopt;
        }
        std::string_view atual = primeira;
        std::int64_t lidos = 0;
        for (std::int64_t c = 0; c < n; ++c) {
            if (c > 0 && !w.proxima(atual)) return na_linha(w.linha() + 1, "the file ends inside " + chave);
            const auto k = inteiro_de(atual);
            if (!k || *k < 0 || lidos + 1 + *k > tamanho) return na_linha(w.linha(), chave + ": cell " + std::to_string(c) + " has the size " + citado(atual));
            std::vector<std::int64_t> v;
            for (std::int64_t i = 0; i < *k; ++i)
                if (auto e = inteiro(chave + "'s index", v.emplace_back())) return e;
            lidos += 1 + *k;
            if (saida) saida->push_back(std::move(v));
        }
        if (lidos != tamanho) return na_linha(w.linha(), chave + " holds " + std::to_string(lidos) + " numbers, not the " + std::to_string(tamanho) + " its header counts");
        return std::nullopt;
    };
    std::int64_t faces = 0;
    while (w.proxima(p)) {
        const std::string chave(p);
        if (chave == "POINT_DATA" || chave == "CELL_DATA") break;
        std::optional<std::string> erro;
        if (chave == "DATASET") {
            w.proxima(p);
        } else if (chave == "METADATA") {
            w.ate_linha_branca();
        } else if (chave == "POINTS") {
            std::int64_t n = 0;
            if ((erro = inteiro("the number of points", n))) return *erro;
            w.proxima(p);  // the type
            r.posicoes.clear();
            for (std::int64_t v = 0; v < n; ++v) {
                auto& x = r.posicoes.emplace_back();
                for (int e = 0; e < 3; ++e) {
                    if (!w.proxima(p)) return na_linha(w.linha() + 1, "the file ends inside POINTS, at point " + std::to_string(v));
                    if (auto c = coordenada(p, v, e, x[std::size_t(e)])) return na_linha(w.linha(), *c);
                }
            }
            pontos = true;
        } else if (chave == "POLYGONS") {
            std::vector<std::vector<std::int64_t>> poligonos;
            if ((erro = le_celulas(chave, &poligonos))) return *erro;
            for (const auto& v : poligonos)
                if (auto e = poligono(v, std::int64_t(r.posicoes.size()), faces++, r.triangulos)) return na_linha(w.linha(), *e);
        } else if (chave == "CELLS") {
            if ((erro = le_celulas(chave, &celulas))) return *erro;
        } else if (chave == "VERTICES" || chave == "LINES" || chave == "TRIANGLE_STRIPS") {
            if ((erro = le_celulas(chave, nullptr))) return *erro;
        } else if (chave == "CELL_TYPES") {
            std::int64_t n = 0;
            if ((erro = inteiro("the number of cell types", n))) return *erro;
            if (n != std::int64_t(celulas.size())) return na_linha(w.linha(), "CELL_TYPES counts " + std::to_string(n) + " cells; CELLS has " + std::to_string(celulas.size()));
            for (std::int64_t c = 0; c < n; ++c) {
                std::int64_t tipo = 0;
                if ((erro = inteiro("a cell type", tipo))) return *erro;
                if (tipo == 5 || tipo == 7 || tipo == 9)  // VTK_TRIANGLE, VTK_POLYGON, VTK_QUAD
                    if (auto e = poligono(celulas[std::size_t(c)], std::int64_t(r.posicoes.size()), faces++, r.triangulos)) return na_linha(w.linha(), *e);
            }
        } else {
            return na_linha(w.linha(), citado(chave) + " is not a section this reader knows before POINT_DATA (POINTS, POLYGONS, CELLS, CELL_TYPES)");
        }
    }
    if (!pontos) return std::string("the file has no POINTS: it gives no positions");
    return r;
}

// VTK's XML files: the Piece's Points, and an UnstructuredGrid's Cells of triangle, quad and
// polygon types or a PolyData's Polys (connectivity and offsets arrays).
std::variant<PontosLidos, std::string> vtu(Leitor& l)
{
    std::string texto;
    auto lido = le_documento_vtu(l, texto);
    if (auto* erro = std::get_if<std::string>(&lido)) return *erro;
    const DocumentoVtu& d = std::get<DocumentoVtu>(lido);
    const std::string_view s = texto;
    PontosLidos r;
    r.formato = d.tipo == "PolyData" ? "VTP" : "VTU";
    // Every value takes at least a byte of the file: a count beyond its size is not one.
    if (std::uint64_t(d.n) > s.size()) return "the Piece's NumberOfPoints " + std::to_string(d.n) + " is more than the file holds";
    const std::size_t fim_peca = std::min(s.find("</Piece", d.peca), d.xml);
    const std::size_t pontos = acha_etiqueta(s, "Points", d.peca, fim_peca);
    if (pontos == std::string_view::npos) return std::string("the Piece has no Points: the file gives no positions");
    const std::size_t arranjo = acha_etiqueta(s, "DataArray", pontos, fim_peca);
    if (arranjo == std::string_view::npos) return std::string("the Points have no DataArray");
    std::vector<double> x;
    if (auto erro = valores_do_arranjo(d.a, arranjo, d.n, 3, "Points", x)) return *erro;
    r.posicoes.resize(std::size_t(d.n));
    for (std::int64_t v = 0; v < d.n; ++v)
        for (int e = 0; e < 3; ++e) {
            const double y = x[std::size_t(3 * v + e)];
            if (!std::isfinite(y)) return no_vertice(v, std::string(1, char('x' + e)) + " = " + mais_curto(y) + " is not a finite number");
            r.posicoes[std::size_t(v)][std::size_t(e)] = y;
        }
    const bool grade = d.tipo == "UnstructuredGrid";
    const std::size_t celulas = acha_etiqueta(s, grade ? "Cells" : "Polys", d.peca, fim_peca);
    if (celulas == std::string_view::npos) return r;
    const auto nc = inteiro_de(atributo(etiqueta_em(s, d.peca), grade ? "NumberOfCells" : "NumberOfPolys").value_or("0"));
    if (!nc || *nc < 0 || std::uint64_t(*nc) > s.size()) return std::string("the Piece's number of cells is not a count the file can hold");
    // The named arrays of the cells' section.
    auto arranjo_de = [&](std::string_view nome, std::int64_t n, std::vector<double>& saida) -> std::optional<std::string> {
        const std::size_t fim = s.find(grade ? "</Cells" : "</Polys", celulas);
        for (std::size_t p = celulas; (p = acha_etiqueta(s, "DataArray", p + 1, std::min(fim, fim_peca))) != std::string_view::npos;)
            if (atributo(etiqueta_em(s, p), "Name") == nome) return valores_do_arranjo(d.a, p, n, 1, std::string(nome), saida);
        return "the cells have no array " + citado(nome);
    };
    std::vector<double> offsets, ligacoes, tipos;
    if (auto erro = arranjo_de("offsets", *nc, offsets)) return *erro;
    const std::int64_t total = offsets.empty() ? 0 : std::int64_t(offsets.back());
    if (total < 0 || std::uint64_t(total) > s.size()) return std::string("the cells' offsets are not counts the file can hold");
    if (auto erro = arranjo_de("connectivity", total, ligacoes)) return *erro;
    if (grade)
        if (auto erro = arranjo_de("types", *nc, tipos)) return *erro;
    std::vector<std::int64_t> cantos;
    std::int64_t antes = 0, face = 0;
    for (std::int64_t c = 0; c < *nc; ++c) {
        const std::int64_t ate = std::int64_t(offsets[std::size_t(c)]);
        if (ate < antes || ate > total) return "cell " + std::to_string(c) + ": the offsets do not grow within the connectivity";
        const int tipo = grade ? int(tipos[std::size_t(c)]) : 7;
        if (tipo == 5 || tipo == 7 || tipo == 9) {  // VTK_TRIANGLE, VTK_POLYGON, VTK_QUAD
            cantos.clear();
            for (std::int64_t i = antes; i < ate; ++i) cantos.push_back(std::int64_t(ligacoes[std::size_t(i)]));
            if (auto e = poligono(cantos, d.n, face, r.triangulos)) return *e;
            ++face;
        }
        antes = ate;
    }
    return r;
}

}  // namespace

std::variant<PontosLidos, std::string> le_pontos(Entrada& entrada, bool posicoes_opcionais, int tarefas, const GuardaColuna& guarda)
{
    Leitor l(entrada);
    if (l.espia(3) == "\xEF\xBB\xBF") l.pula(3);
    const std::string_view inicio = l.espia(64);
    std::variant<PontosLidos, std::string> r;
    switch (formato_pontos(inicio)) {
        case FormatoPontos::xml: r = vtu(l); break;
        case FormatoPontos::ply: r = ply(l, posicoes_opcionais, tarefas, guarda); break;
        case FormatoPontos::off: r = off(l); break;
        case FormatoPontos::vtk: r = vtk(l); break;
        case FormatoPontos::csv: r = tabela(l, true, posicoes_opcionais); break;
        case FormatoPontos::xyz: r = tabela(l, false, false); break;
        case FormatoPontos::obj: r = obj(l); break;
    }
    if (const auto n = l.linha_longa()) r = recusa_linha_longa(*n);
    if (const auto erro = entrada.erro()) return *erro;
    if (auto* lidos = std::get_if<PontosLidos>(&r); lidos && lidos->pontos() == 0) return std::string("the file gives no points");
    return r;
}
