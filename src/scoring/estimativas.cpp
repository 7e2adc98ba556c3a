#include "scoring/estimativas.h"

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <limits>
#include <thread>

#include <sys/stat.h>
#include <unistd.h>

#include "scoring/formato_pontos.h"
#include "scoring/leitura.h"

std::size_t EntradaTexto::le(char* d, std::size_t n)
{
    n = std::min(n, t_.size());
    std::memcpy(d, t_.data(), n);
    t_.remove_prefix(n);
    return n;
}

std::size_t Entrada::le_em(std::uint64_t, char*, std::size_t) { return 0; }
bool Entrada::avanca(std::uint64_t) { return false; }

EntradaArquivo::EntradaArquivo(std::FILE* f, std::string nome) : f_(f), nome_(std::move(nome))
{
    struct stat st;
    const off_t onde = f == stdin ? -1 : ftello(f);
    if (onde >= 0 && fstat(fileno(f), &st) == 0 && S_ISREG(st.st_mode) && st.st_size >= onde)
        inicio_ = std::uint64_t(onde), tamanho_ = std::uint64_t(st.st_size - onde);
}

std::size_t EntradaArquivo::le(char* d, std::size_t n)
{
    if (falhou_) return 0;
    const std::size_t r = std::fread(d, 1, n, f_);
    if (r == 0 && std::ferror(f_)) falhou_ = true;
    return r;
}

std::optional<std::uint64_t> EntradaArquivo::tamanho_posicional() const { return tamanho_; }

std::size_t EntradaArquivo::le_em(std::uint64_t onde, char* d, std::size_t n)
{
    if (!inicio_) return 0;
    std::size_t lidos = 0;
    while (lidos < n && !falhou_) {
        const ssize_t r = pread(fileno(f_), d + lidos, n - lidos, off_t(*inicio_ + onde + lidos));
        if (r < 0 && errno == EINTR) continue;
        if (r < 0) falhou_ = true;
        if (r <= 0) break;
        lidos += std::size_t(r);
    }
    return lidos;
}

bool EntradaArquivo::avanca(std::uint64_t n)
{
    return inicio_ && !falhou_ && n <= std::uint64_t(std::numeric_limits<off_t>::max()) && fseeko(f_, off_t(n), SEEK_CUR) == 0;
}

std::optional<std::string> EntradaArquivo::erro() const
{
    if (!falhou_) return std::nullopt;
    return "cannot read " + nome_;
}

std::string recusa_linha_longa(std::size_t linha)
{
    return na_linha(linha, "a line longer than " + std::to_string(MAIOR_LINHA >> 20) +
                               " MiB: no file of estimates has one (is it a file of estimates, with line ends?)");
}

bool Leitor::enche(std::size_t n)
{
    if (fim_ - ini_ >= n) return true;
    if (ini_ > 0) {
        std::memmove(b_.data(), b_.data() + ini_, fim_ - ini_);
        fim_ -= ini_;
        ini_ = 0;
    }
    // Doubling, but no further than a longest line asks: its refusal holds little more.
    if (b_.size() < n) b_.resize(std::max(n, std::min(2 * b_.size(), MAIOR_LINHA + 1)));
    while (fim_ < n && !acabou_) {
        const std::size_t r = e_.le(b_.data() + fim_, b_.size() - fim_);
        if (r == 0) acabou_ = true;
        fim_ += r;
        dados_ += r;
    }
    return fim_ >= n;
}

bool Leitor::linha(std::string_view& l)
{
    std::size_t olhado = 0;
    for (;;) {
        const char* inicio = b_.data() + ini_;
        const void* nl = std::memchr(inicio + olhado, '\n', fim_ - ini_ - olhado);
        if (nl || (acabou_ && fim_ > ini_)) {
            const std::size_t n = nl ? std::size_t(static_cast<const char*>(nl) - inicio) : fim_ - ini_;
            l = std::string_view(inicio, n);
            ini_ += nl ? n + 1 : n;
            if (!l.empty() && l.back() == '\r') l.remove_suffix(1);
            ++linhas_;
            return true;
        }
        if (acabou_) return false;
        olhado = fim_ - ini_;
        if (olhado >= MAIOR_LINHA) {
            longa(linhas_ + 1);
            return false;
        }
        enche(olhado + 1);
    }
}

void Leitor::longa(std::size_t linha)
{
    longa_ = linha;
    ini_ = fim_ = 0;
    acabou_ = true;
}

bool Leitor::bytes(std::size_t n, const char*& p)
{
    if (!enche(n)) {
        ini_ = fim_;
        return false;
    }
    p = b_.data() + ini_;
    ini_ += n;
    return true;
}

void Pedaco::reserva(std::size_t n)
{
    if (capacidade >= n) return;
    std::unique_ptr<char[]> novo(new char[n]);
    if (tamanho > 0) std::memcpy(novo.get(), dados.get(), tamanho);
    dados = std::move(novo);
    capacidade = n;
}

void Leitor::bloco(std::size_t n, Pedaco& destino)
{
    destino.tamanho = 0;
    for (std::size_t pedido = n;; pedido *= 2) {
        destino.reserva(pedido);
        // What the buffer holds first, then the stream straight into the block.
        const std::size_t guardados = std::min(fim_ - ini_, pedido - destino.tamanho);
        if (guardados > 0) std::memcpy(destino.dados.get() + destino.tamanho, b_.data() + ini_, guardados);
        ini_ += guardados;
        destino.tamanho += guardados;
        while (destino.tamanho < pedido && !acabou_) {
            const std::size_t r = e_.le(destino.dados.get() + destino.tamanho, pedido - destino.tamanho);
            if (r == 0) acabou_ = true;
            destino.tamanho += r;
            dados_ += r;
        }
        const std::size_t tem = destino.tamanho;
        if (tem == 0) return;
        const char* const inicio = destino.dados.get();
        std::size_t corte = tem;
        while (corte > 0 && inicio[corte - 1] != '\n') --corte;
        if (corte == 0 && acabou_ && ini_ == fim_) corte = tem;  // the last line, without its LF
        if (corte > 0) {
            // The cut line's start back to the buffer: where it came from when the buffer still
            // holds more (its bytes are still there), else alone at its start.
            const std::size_t volta = tem - corte;
            if (ini_ != fim_) {
                ini_ -= volta;
            } else {
                if (b_.size() < volta) b_.resize(volta);
                if (volta > 0) std::memcpy(b_.data(), inicio + corte, volta);
                ini_ = 0;
                fim_ = volta;
            }
            destino.tamanho = corte;
            return;
        }
        if (tem >= MAIOR_LINHA) {
            destino.tamanho = 0;
            longa(0);
            return;
        }
    }
}

bool Leitor::pula(std::uint64_t n)
{
    // a regular file's bytes past the buffer are passed over by a seek, not read
    const std::size_t no_buffer = std::size_t(std::min<std::uint64_t>(n, fim_ - ini_));
    ini_ += no_buffer;
    n -= no_buffer;
    if (const auto tamanho = e_.tamanho_posicional(); n > 0 && !acabou_ && tamanho && dados_ <= *tamanho && n <= *tamanho - dados_ && e_.avanca(n)) {
        dados_ += n;
        return true;
    }
    while (n > 0) {
        if (!enche(1)) return false;
        const std::size_t k = std::size_t(std::min<std::uint64_t>(n, fim_ - ini_));
        ini_ += k;
        n -= k;
    }
    return true;
}

std::string_view Leitor::espia(std::size_t n)
{
    enche(n);
    return std::string_view(b_.data() + ini_, std::min(n, fim_ - ini_));
}

bool Leitor::no_fim() { return !enche(1); }

std::optional<std::pair<std::uint64_t, std::uint64_t>> Leitor::posicional() const
{
    const auto tamanho = e_.tamanho_posicional();
    if (!tamanho) return std::nullopt;
    return std::pair{dados_ - (fim_ - ini_), *tamanho};
}

void Leitor::resto(std::string& destino)
{
    destino.assign(b_.data() + ini_, fim_ - ini_);
    ini_ = fim_;
    std::vector<char> b(std::size_t(1) << 20);
    while (!acabou_) {
        const std::size_t r = e_.le(b.data(), b.size());
        if (r == 0) acabou_ = true;
        destino.append(b.data(), r);
        dados_ += r;
    }
}

void palavras(std::string_view texto, std::vector<std::string_view>& p)
{
    p.clear();
    for (std::string_view r = texto; !r.empty();) {
        const auto ini = r.find_first_not_of(" \t");
        if (ini == std::string_view::npos) break;
        r.remove_prefix(ini);
        const auto fim = std::min(r.find_first_of(" \t"), r.size());
        p.push_back(r.substr(0, fim));
        r.remove_prefix(fim);
    }
}

std::string citado(std::string_view s)
{
    std::string r(1, '\'');
    for (const char c : s.substr(0, 40)) r += (c >= 32 && c < 127) ? c : '?';
    r.append(s.size() > 40 ? "...'" : "'");
    return r;
}

std::optional<double> numero_de(std::string_view s)
{
    if (!s.empty() && s.front() == '+') s.remove_prefix(1);
    if (s.empty() || s.front() == '+') return std::nullopt;
    double x = 0;
    const auto [fim, erro] = std::from_chars(s.data(), s.data() + s.size(), x);
    if (erro != std::errc() || fim != s.data() + s.size()) return std::nullopt;
    return x;
}

std::optional<std::int64_t> inteiro_de(std::string_view s)
{
    if (!s.empty() && s.front() == '+') s.remove_prefix(1);
    std::int64_t x = 0;
    const auto [fim, erro] = std::from_chars(s.data(), s.data() + s.size(), x);
    if (s.empty() || erro != std::errc() || fim != s.data() + s.size()) return std::nullopt;
    return x;
}

std::optional<std::string> recusa_valor(std::string_view nome, std::string_view texto, double x)
{
    if (std::isinf(x)) return std::string(nome) + " = " + citado(texto) + " is not a finite number";
    if (std::abs(x) > MAIOR_ESTIMATIVA) return std::string(nome) + " = " + citado(texto) + " is larger in magnitude than 1e100";
    return std::nullopt;
}

std::size_t tamanho(Tipo t)
{
    switch (t) {
    case Tipo::int8:
    case Tipo::uint8: return 1;
    case Tipo::int16:
    case Tipo::uint16: return 2;
    case Tipo::int32:
    case Tipo::uint32:
    case Tipo::float32: return 4;
    case Tipo::int64:
    case Tipo::uint64:
    case Tipo::float64: return 8;
    }
    return 1;
}

bool inteiro(Tipo t) { return t != Tipo::float32 && t != Tipo::float64; }

double valor(const char* p, Tipo t, bool troca)
{
    unsigned char b[8];
    const std::size_t n = tamanho(t);
    std::memcpy(b, p, n);
    if (troca) std::reverse(b, b + n);
    switch (t) {
    case Tipo::int8: return double(std::int8_t(b[0]));
    case Tipo::uint8: return double(b[0]);
    case Tipo::int16: { std::int16_t x; std::memcpy(&x, b, 2); return x; }
    case Tipo::uint16: { std::uint16_t x; std::memcpy(&x, b, 2); return x; }
    case Tipo::int32: { std::int32_t x; std::memcpy(&x, b, 4); return x; }
    case Tipo::uint32: { std::uint32_t x; std::memcpy(&x, b, 4); return x; }
    case Tipo::int64: { std::int64_t x; std::memcpy(&x, b, 8); return double(x); }
    case Tipo::uint64: { std::uint64_t x; std::memcpy(&x, b, 8); return double(x); }
    case Tipo::float32: { float x; std::memcpy(&x, b, 4); return x; }
    case Tipo::float64: { double x; std::memcpy(&x, b, 8); return x; }
    }
    return 0;
}

std::string na_linha(std::size_t linha, const std::string& texto) { return "line " + std::to_string(linha) + ": " + texto; }
std::string no_vertice(std::int64_t vertice, const std::string& texto) { return "vertex " + std::to_string(vertice) + ": " + texto; }

int grandeza_de(std::string_view nome, std::span<const Campo> campos)
{
    for (const Campo& c : campos)
        if (c.nome == nome) return int(c.quantidade);
    for (std::size_t g = 0; g < QUANTIDADES.size(); ++g)
        if (nome == nome_de(QUANTIDADES[g]))
            return std::none_of(campos.begin(), campos.end(), [&](const Campo& c) { return std::size_t(c.quantidade) == g; }) ? int(g) : -1;
    return -1;
}

namespace {

std::string numero_curto(double x)
{
    char b[40];
    std::snprintf(b, sizeof b, "%.9g", x);
    return b;
}

// The text after `marca` up to the first of `fim`.
std::optional<std::string_view> depois(std::string_view t, std::string_view marca, std::string_view fim)
{
    const auto p = t.find(marca);
    if (p == std::string_view::npos) return std::nullopt;
    t.remove_prefix(p + marca.size());
    return t.substr(0, t.find_first_of(fim));
}

}  // namespace

std::string opcoes_dos_comentarios(std::string_view c)
{
    std::string r;
    // "P0..P3 = (0, 0) (6, 0) (-1, 4) (3, 4)": the title the project's files carry.
    if (const auto p = depois(c, "P0..P3 =", "\n;")) {
        std::vector<std::string_view> numeros;
        std::string_view resto = *p;
        while (!resto.empty() && numeros.size() < 8) {
            const auto ini = resto.find_first_not_of("() ,");
            if (ini == std::string_view::npos) break;
            resto.remove_prefix(ini);
            const auto fim = std::min(resto.find_first_of("() ,"), resto.size());
            if (!numero_de(resto.substr(0, fim))) break;
            numeros.push_back(resto.substr(0, fim));
            resto.remove_prefix(fim);
        }
        if (numeros.size() == 8) {
            r += " --pontos ";
            for (std::size_t i = 0; i < 8; ++i) r += std::string(i ? "," : "") + std::string(numeros[i]);
        }
    }
    // "of the chain toro:2,1 = 3,0 ...": a preset is named before the " = ", a chain alone.
    if (const auto p = depois(c, "solid of revolution of the chain ", "\n")) {
        const std::string_view cadeia = p->substr(0, p->find(" = "));
        const bool simples = cadeia.find_first_of(" ;'") == std::string_view::npos;
        r += " --perfil " + (simples ? std::string(cadeia) : "'" + std::string(cadeia) + "'");
    }
    if (c.find("the viewer's grid") != std::string_view::npos) return r;
    if (const auto g = depois(c, "--grade ", ": \n;")) r += " --grade " + std::string(*g);
    if (c.find("diagonals alternadas") != std::string_view::npos) r += " --diagonais alternadas";
    if (const auto t = depois(c, "tremor ", ", \n;")) {
        const auto x = numero_de(*t);
        r += " --tremor " + (x ? mais_curto(*x) : std::string(*t));
    }
    if (const auto s = depois(c, "seed ", ", \n;")) r += " --semente " + std::string(*s);
    return r;
}

std::string sem_grade(const Verdade& verdade)
{
    if (verdade.nome_do_anel() != "j") return {};
    return " (without --grade the mesh is the viewer's 36 x 30 grid: give the --grade the estimate was made on)";
}

namespace {

// Whether p lies at the angle about the axis of the mesh's vertex e, or both on the axis (a
// pole): then the grid's rings are the file's and the profile is what differs.
bool no_mesmo_angulo(const Exato& e, const double p[3])
{
    const double r = std::hypot(p[0], p[2]), re = std::hypot(double(e.posicao[0]), double(e.posicao[2]));
    const double tamanho = std::max({r, re, std::abs(p[1]), std::abs(double(e.posicao[1]))});
    const bool no_eixo = r <= 1e-6 * tamanho, e_no_eixo = re <= 1e-6 * tamanho;
    if (no_eixo || e_no_eixo) return no_eixo && e_no_eixo;
    const double cruz = p[0] * double(e.posicao[2]) - p[2] * double(e.posicao[0]);
    const double ponto = p[0] * double(e.posicao[0]) + p[2] * double(e.posicao[2]);
    return ponto > 0 && std::abs(std::atan2(cruz, ponto)) < 1e-5;
}

}  // namespace

std::string outra_posicao(Verdade& verdade, std::int64_t v, const double p[3], std::string_view comentarios)
{
    const Exato& e = verdade.vertice(v);
    std::string t = "the file's vertex is at (" + numero_curto(p[0]) + ", " + numero_curto(p[1]) + ", " + numero_curto(p[2]) +
                    "), where the mesh's " +
                    (verdade.chaves() ? "(" + std::string(verdade.nome_do_anel()) + ", k) = (" + std::to_string(e.indice) + ", " +
                                            std::to_string(e.k) + ")"
                                      : "point " + std::to_string(v)) +
                    " is at (" + numero_curto(e.posicao[0]) + ", " + numero_curto(e.posicao[1]) + ", " +
                    numero_curto(e.posicao[2]) + "): ";
    if (no_mesmo_angulo(e, p))
        t += "the estimate was made on another profile than this one, on the same rings (the vertex is at the mesh's angle about "
             "the axis, off its surface)";
    else
        t += "the estimate was made on another mesh than " + verdade.descricao() + sem_grade(verdade);
    const std::string o = opcoes_dos_comentarios(comentarios);
    if (!o.empty()) t += "; its header describes" + o;
    return t;
}

std::string outra_contagem(Verdade& verdade, std::int64_t n, std::string_view comentarios)
{
    std::string t = "the file has " + std::to_string(n) + " vertices; " + verdade.descricao() + " has " + std::to_string(verdade.vertices()) +
                    sem_grade(verdade);
    const std::string o = opcoes_dos_comentarios(comentarios);
    if (!o.empty()) t += "; its header describes" + o;
    return t;
}

std::string lista_de_nomes(const std::vector<std::string>& nomes)
{
    std::string r;
    for (const auto& n : nomes) r += (r.empty() ? "" : ", ") + citado(n);
    return r.empty() ? "none" : r;
}

int tarefas_de_leitura()
{
    return int(std::clamp(std::thread::hardware_concurrency(), 1u, 256u));
}

std::variant<Avaliacao, std::string> avalia_estimativas(Entrada& entrada, Verdade& verdade, std::span<const Campo> campos, bool guarda,
                                                        int tarefas, const PontosLidos* lidos)
{
    Leitor l(entrada);
    // A UTF-8 byte-order mark, as spreadsheets write before a CSV: not part of the first line.
    if (l.espia(3) == "\xEF\xBB\xBF") l.pula(3);
    const std::string_view inicio = l.espia(64);
    std::variant<Avaliacao, std::string> r;
    const FormatoPontos f = formato_pontos(inicio);
    // Formats of points alone; an OBJ only by its comment or vertex line, else a CSV of one column.
    const bool obj = f == FormatoPontos::obj && (inicio.starts_with('#') || inicio.starts_with("v ") || inicio.starts_with("v\t"));
    const char* pontos = f == FormatoPontos::off ? "an OFF" : f == FormatoPontos::xyz ? "an XYZ" : obj ? "an OBJ" : nullptr;
    if (pontos) return std::string(pontos) + " file of points: estimates are read from CSV, PLY, legacy VTK or VTK XML files";
    if (f == FormatoPontos::xml) r = le_vtu(l, verdade, campos, guarda, tarefas);
    else if (f == FormatoPontos::ply) r = le_ply(l, verdade, campos, guarda, tarefas, lidos);
    else if (f == FormatoPontos::vtk) r = le_vtk(l, verdade, campos, guarda, tarefas);
    else r = le_csv(l, verdade, campos, guarda, tarefas);
    // The reader saw the stream end at the long line: whatever it made of that end, the line is why.
    if (const auto n = l.linha_longa()) r = recusa_linha_longa(*n);
    if (const auto erro = entrada.erro()) return *erro;
    return r;
}

std::variant<Avaliacao, std::string> avalia(std::string_view csv, std::span<const Exato> exatos, std::string_view nome_indice)
{
    auto verdade = verdade_da_tabela(std::vector<Exato>(exatos.begin(), exatos.end()), "the given vertices", std::string(nome_indice));
    EntradaTexto entrada(csv);
    return avalia_estimativas(entrada, *verdade, {});
}
