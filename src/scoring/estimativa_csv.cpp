// The CSV of estimates, a row at a time: on this thread, or in blocks of lines on several,
// each row's position and values written into its point's range (scoring/pontuador.h), which
// is scored once complete.
#include <algorithm>
#include <array>
#include <atomic>
#include <bit>
#include <condition_variable>
#include <cstring>
#include <deque>
#include <limits>
#include <map>
#include <mutex>
#include <thread>
#include <unordered_map>

#include "scoring/leitura.h"
#include "scoring/pontuador.h"

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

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

// The bytes of w that are zero, each as its high bit (exact: no borrow crosses a byte).
inline std::uint64_t zeros(std::uint64_t w)
{
    constexpr std::uint64_t BAIXOS = 0x7F7F7F7F7F7F7F7FULL;
    return ~(((w & BAIXOS) + BAIXOS) | w | BAIXOS);
}

// The bits set in x (of 16), without a popcount instruction.
inline std::size_t uns(std::uint32_t x)
{
    x = x - ((x >> 1) & 0x5555);
    x = (x & 0x3333) + ((x >> 2) & 0x3333);
    x = (x + (x >> 4)) & 0x0F0F;
    return std::size_t((x + (x >> 8)) & 0x1F);
}

// Which of a row's fields are read: bit j for field j (every field from the 64th on).
inline bool lida(std::uint64_t lidas, std::size_t j) { return j >= 64 || (lidas >> j & 1) != 0; }

// Of the first `k` fields of `linha`, those `lidas` marks, trimmed, into r[j] (r made k
// long; the other fields' places are left as they were); returns how many fields it has in
// all (those past the k-th only counted). Sixteen bytes at a time where SSE2 is, else eight
// on a machine that keeps the first byte lowest (a row is some hundred bytes, its fields a
// few each).
std::size_t campos_lidos(std::string_view linha, std::size_t k, std::uint64_t lidas, std::vector<std::string_view>& r)
{
    r.resize(k);
    const char* const p = linha.data();
    const std::size_t n = linha.size();
    std::size_t inicio = 0, total = 1;  // where the field `total - 1` starts
    // The field ending at byte `em`, kept where it is read.
    auto fecha = [&](std::size_t em) {
        const std::size_t j = total - 1;
        if (j < k && lida(lidas, j)) r[j] = apara(linha.substr(inicio, em - inicio));
        inicio = em + 1;
        ++total;
    };
    if constexpr (std::endian::native != std::endian::little) {
        for (std::size_t i = 0; i < n; ++i)
            if (p[i] == ',') fecha(i);
        if (total <= k && lida(lidas, total - 1)) r[total - 1] = apara(linha.substr(inicio));
        return total;
    }
#if defined(__SSE2__)
    // Sixteen bytes at a time, a bit per comma.
    const __m128i virgula = _mm_set1_epi8(',');
    for (std::size_t i = 0; i < n; i += 16) {
        __m128i v;
        if (n - i >= 16) {
            v = _mm_loadu_si128(reinterpret_cast<const __m128i*>(p + i));
        } else {
            char resto[16] = {};  // zero bytes past the end: no commas
            std::memcpy(resto, p + i, n - i);
            v = _mm_loadu_si128(reinterpret_cast<const __m128i*>(resto));
        }
        std::uint32_t virgulas = std::uint32_t(_mm_movemask_epi8(_mm_cmpeq_epi8(v, virgula)));
        if (total > k) {
            total += uns(virgulas);
            continue;
        }
        for (; virgulas; virgulas &= virgulas - 1) fecha(i + std::size_t(std::countr_zero(virgulas)));
    }
    if (total <= k && lida(lidas, total - 1)) r[total - 1] = apara(linha.substr(inicio));
    return total;
#endif
    constexpr std::uint64_t VIRGULAS = 0x2C2C2C2C2C2C2C2CULL;  // ','
    for (std::size_t i = 0; i < n; i += 8) {
        std::uint64_t w = 0;
        if (n - i >= 8) std::memcpy(&w, p + i, 8);
        else std::memcpy(&w, p + i, n - i);  // zero bytes past the end: no commas
        std::uint64_t virgulas = zeros(w ^ VIRGULAS);
        if (total > k) {
            total += std::size_t(((virgulas >> 7) * 0x0101010101010101ULL) >> 56);  // a 1 per comma, summed into the top byte
            continue;
        }
        for (; virgulas; virgulas &= virgulas - 1) fecha(i + std::size_t(std::countr_zero(virgulas)) / 8);
    }
    if (total <= k && lida(lidas, total - 1)) r[total - 1] = apara(linha.substr(inicio));
    return total;
}

// Whether the 8 bytes at p are all decimal digits, and if so their value (a few
// multiplications for the 8, where a digit at a time chains 8).
inline bool oito_digitos(const char* p, std::uint32_t& valor)
{
    std::uint64_t w;
    std::memcpy(&w, p, 8);
    if constexpr (std::endian::native != std::endian::little) return false;
    // Every byte 0x30 to 0x39: its high nibble 3, and still 3 with 6 added to it.
    if ((((w & 0xF0F0F0F0F0F0F0F0ULL) | (((w + 0x0606060606060606ULL) & 0xF0F0F0F0F0F0F0F0ULL) >> 4))) != 0x3333333333333333ULL) return false;
    w -= 0x3030303030303030ULL;
    w = w * 10 + (w >> 8);  // pairs of digits, in every other byte
    w = (((w & 0x000000FF000000FFULL) * (100 + (1000000ULL << 32))) + (((w >> 16) & 0x000000FF000000FFULL) * (1 + (10000ULL << 32)))) >> 32;
    valor = std::uint32_t(w);
    return true;
}

// A field as a number, as numero_de reads it: here the usual decimal text ([-]digits[.digits]
// [e[+-]digits], at most 19 digits) whose digits and power of ten are both exact doubles, so
// one multiplication or division is the correctly rounded value (Clinger's fast path); any
// other text goes to numero_de.
std::optional<double> numero_do_campo(std::string_view s)
{
    static constexpr double POTENCIAS[] = {1e0,  1e1,  1e2,  1e3,  1e4,  1e5,  1e6,  1e7,  1e8,  1e9,  1e10, 1e11,
                                           1e12, 1e13, 1e14, 1e15, 1e16, 1e17, 1e18, 1e19, 1e20, 1e21, 1e22};
    const char* p = s.data();
    const char* const fim = p + s.size();
    const bool negativo = p != fim && *p == '-';
    if (negativo) ++p;
    std::uint64_t m = 0;
    int digitos = 0, fracao = 0;
    for (; p != fim && unsigned(*p - '0') < 10; ++p, ++digitos) m = 10 * m + std::uint64_t(*p - '0');
    if (p != fim && *p == '.') {
        const char* const primeiro = ++p;
        for (std::uint32_t oito; fim - p >= 8 && oito_digitos(p, oito); p += 8) m = 100000000 * m + oito;
        for (; p != fim && unsigned(*p - '0') < 10; ++p) m = 10 * m + std::uint64_t(*p - '0');
        fracao = int(p - primeiro);
        digitos += fracao;
    }
    int expoente = 0;
    if (p != fim && (*p == 'e' || *p == 'E')) {
        ++p;
        const bool menos = p != fim && *p == '-';
        if (p != fim && (*p == '-' || *p == '+')) ++p;
        const char* const inicio = p;
        for (; p != fim && unsigned(*p - '0') < 10 && p - inicio < 4; ++p) expoente = 10 * expoente + (*p - '0');
        if (p == inicio) return numero_de(s);
        if (menos) expoente = -expoente;
    }
    if (p != fim || digitos == 0 || digitos > 19 || m > (std::uint64_t(1) << 53)) return numero_de(s);
    const int e = expoente - fracao;
    if (e < -22 || e > 22) return numero_de(s);
    double x = double(m);
    x = e < 0 ? x / POTENCIAS[-e] : x * POTENCIAS[e];
    return negativo ? -x : x;
}

// What the header says, and what every row is checked against.
struct Cabecalho {
    std::size_t colunas = 0;
    std::size_t usadas = 0;  // the columns up to the last one read
    std::uint64_t lidas = 0;  // those read (lida)
    std::array<int, QUANTIDADES.size()> coluna{};
    int coluna_anel = -1, coluna_k = -1;
    std::array<int, 3> coluna_xyz = {-1, -1, -1};
    bool por_indice = false, com_posicoes = false;
    std::string anel;
    const ChavesDaGrade* chaves = nullptr;  // by index: the mesh's (ring, sample) lookup
    std::int64_t n = 0;
    // By index, shared by the threads: a bit per vertex given, and the line of each row that
    // is not on its own line (vertex v on line v + 2), so a repeat can name the first.
    std::unique_ptr<std::atomic<std::uint64_t>[]> dados;
    mutable std::mutex trava;
    mutable std::unordered_multimap<std::int64_t, std::size_t> fora_do_lugar;
    // The line of a row of v other than the one on line `esta`.
    std::size_t outra_linha(std::int64_t v, std::size_t esta) const
    {
        std::lock_guard<std::mutex> t(trava);
        const auto [de, ate] = fora_do_lugar.equal_range(v);
        for (auto i = de; i != ate; ++i)
            if (i->second != esta) return i->second;
        return std::size_t(v) + 2;
    }
};

struct Falha {
    std::size_t linha = 0;
    std::string texto;
    // A repeated vertex, found by the earlier row's thread: read in order, the later row would
    // have met it before any fault further along that row, so on the same line it comes first.
    bool repeticao = false;
};

// Points written into one range, counted into it at once (a row at a time would make every
// thread contend for the range's count).
class Contagem {
public:
    explicit Contagem(Pontuador& p) : p_(p) {}
    ~Contagem() { descarrega(); }
    void soma(Trecho& t)
    {
        if (&t != t_) descarrega(), t_ = &t;
        ++n_;
    }
    void descarrega()
    {
        if (t_ && n_ > 0) p_.escritos(*t_, n_);
        n_ = 0;
    }

private:
    Pontuador& p_;
    Trecho* t_ = nullptr;
    std::int64_t n_ = 0;
};

// Row `linha` of the file (its number `numero`; by order, the vertex `ordem`) written into its
// point's range (counted in `contagem`); or why not.
// A vertex given twice is a fault of the later row: when this row is the earlier one (threads
// see rows in any order), that fault goes to `outra` and this row is checked on, its position
// checked beside the range's (which holds the row that came first to it).
std::optional<std::string> linha_csv(std::string_view texto, std::size_t numero, std::int64_t ordem, const Cabecalho& h, Pontuador& pt,
                                     Contagem& contagem, std::vector<std::string_view>& c, std::optional<Falha>& outra)
{
    const std::size_t campos = campos_lidos(texto, h.usadas, h.lidas, c);
    if (campos != h.colunas)
        return na_linha(numero, std::to_string(campos) + (campos == 1 ? " field" : " fields") + " where the header has " + std::to_string(h.colunas));
    std::int64_t v = ordem;
    bool dono = true;  // this row's values are the point's
    if (h.por_indice) {
        const auto i = inteiro_de(c[std::size_t(h.coluna_anel)]);
        const auto k = inteiro_de(c[std::size_t(h.coluna_k)]);
        if (!i || *i < std::numeric_limits<int>::min() || *i > std::numeric_limits<int>::max())
            return na_linha(numero, "the index " + h.anel + " = " + citado(c[std::size_t(h.coluna_anel)]) + " is not an integer");
        if (!k || *k < std::numeric_limits<int>::min() || *k > std::numeric_limits<int>::max())
            return na_linha(numero, "the index k = " + citado(c[std::size_t(h.coluna_k)]) + " is not an integer");
        // (for the sentences only: made where one is said)
        const auto par = [&] { return "(" + h.anel + ", k) = (" + std::to_string(*i) + ", " + std::to_string(*k) + ")"; };
        v = h.chaves->indice_de(int(*i), int(*k));
        if (v < 0) return na_linha(numero, "no vertex of this mesh has " + par());
        // Recorded before the bit is set, so a thread that finds the bit set finds the line.
        if (std::int64_t(numero) != v + 2) {
            std::lock_guard<std::mutex> t(h.trava);
            h.fora_do_lugar.emplace(v, numero);
        }
        const std::uint64_t bit = std::uint64_t(1) << (std::size_t(v) % 64);
        if (h.dados[std::size_t(v) / 64].fetch_or(bit) & bit) {
            const std::size_t antes = h.outra_linha(v, numero);
            if (antes < numero) return na_linha(numero, "the vertex " + par() + " was already given on line " + std::to_string(antes));
            outra = Falha{antes, na_linha(antes, "the vertex " + par() + " was already given on line " + std::to_string(numero)), true};
            dono = false;
        }
    }
    Trecho* t = nullptr;
    std::size_t lugar = 0;
    if (dono) {
        t = &pt.trecho(v);
        lugar = std::size_t(v - t->de);
        if (h.por_indice) t->linhas[lugar] = numero;
        contagem.soma(*t);
    }
    if (h.com_posicoes) {
        double x[3];
        for (int e = 0; e < 3; ++e) {
            const std::string_view campo = c[std::size_t(h.coluna_xyz[std::size_t(e)])];
            const auto y = numero_do_campo(campo);
            if (!y || !std::isfinite(*y)) return na_linha(numero, std::string(1, char('x' + e)) + " = " + citado(campo) + " is not a finite number");
            x[e] = *y;
        }
        if (t) std::copy(x, x + 3, &t->posicoes[3 * lugar]);
        else pt.confere_tambem(v, numero, x);
    }
    for (std::size_t g = 0; g < QUANTIDADES.size(); ++g) {
        if (h.coluna[g] < 0) continue;
        const std::string_view campo = c[std::size_t(h.coluna[g])];
        if (campo.empty()) continue;  // no value: missing
        const auto x = numero_do_campo(campo);
        if (!x)
            return na_linha(numero, std::string(nome_de(QUANTIDADES[g])) + " = " + citado(campo) +
                                        " is not a finite number (leave the field empty where there is no value)");
        if (std::isnan(*x)) continue;  // nan, as numpy.savetxt writes it: missing
        if (auto recusa = recusa_valor(nome_de(QUANTIDADES[g]), campo, *x)) return na_linha(numero, *recusa);
        if (t) t->valores[g][lugar] = *x;
    }
    return std::nullopt;
}

// A block of whole lines and where it stands.
struct Bloco {
    Pedaco texto;
    std::size_t ordem = 0;  // blocks before it
};

// What a thread found in its blocks: the first fault, and the last line with anything on it.
struct Achado {
    std::optional<Falha> falha;
    std::optional<std::size_t> branca;  // the first blank line (a fault if a row follows it)
    std::size_t ultima_cheia = 0;
    void falhou(std::size_t linha, std::string texto, bool repeticao = false)
    {
        if (!falha || linha < falha->linha || (linha == falha->linha && repeticao && !falha->repeticao))
            falha = Falha{linha, std::move(texto), repeticao};
    }
};

// The blocks' first lines, each known once the blocks before it are counted: each thread
// counts its own block's lines, then takes its turn in block order (a stream's blocks, as
// many as it has).
struct Turnos {
    std::mutex m;
    std::condition_variable contou;
    std::size_t contados = 0, seguinte = 0;  // blocks counted, and the line after them
    // The first line of block `bloco`, which has `linhas` lines.
    std::size_t primeira(std::size_t bloco, std::size_t linhas)
    {
        std::size_t r = 0;
        {
            std::unique_lock<std::mutex> trava(m);
            contou.wait(trava, [&] { return contados == bloco; });
            r = seguinte;
            seguinte += linhas;
            ++contados;
        }
        contou.notify_all();
        return r;
    }
};

// The same for a known number of blocks, without a turn: each block's count is published as
// soon as it is made, and a block adds up those before it back to the first whose own first
// line is known (the block before it, unless that one is still counting: they are counted
// in about the order they are taken). A wait for a block's count spins, where a sleep and
// a wake would cost more than the counting (a block waits on blocks taken before it), then
// sleeps: the thread it waits on may be off its core, on a busy machine.
class Contados {
public:
    Contados(std::size_t blocos, std::size_t primeira) : estado_(blocos), primeira_(primeira) {}
    std::size_t primeira(std::size_t bloco, std::size_t linhas)
    {
        publica(bloco, linhas << 2 | CONTADO);
        std::size_t antes = 0;  // the lines of the blocks before it
        for (std::size_t j = bloco; j > 0; --j) {
            std::uint64_t e = estado_[j - 1].load(std::memory_order_acquire);
            for (int voltas = 0; e == 0 && voltas < 1024; ++voltas) e = estado_[j - 1].load(std::memory_order_acquire);
            for (; e == 0; e = estado_[j - 1].load(std::memory_order_acquire)) estado_[j - 1].wait(0, std::memory_order_acquire);
            antes += std::size_t(e >> 2);
            if (e & ATE_AQUI) break;
        }
        // (lines up to the end of this block, from the first after the header)
        publica(bloco, (antes + linhas) << 2 | ATE_AQUI);
        return primeira_ + antes;
    }

private:
    // A block's state: its line count (CONTADO), or the lines of every block up to and
    // including it (ATE_AQUI), above the two bits; 0 while it is counted.
    static constexpr std::uint64_t CONTADO = 1, ATE_AQUI = 2;
    void publica(std::size_t bloco, std::uint64_t e)
    {
        estado_[bloco].store(e, std::memory_order_release);
        estado_[bloco].notify_all();
    }
    std::vector<std::atomic<std::uint64_t>> estado_;
    std::size_t primeira_;
};

// The rows of block number `bloco`, whole lines `texto` (with `longa`, the line after them is longer
// than MAIOR_LINHA), written on any thread, its faults into `a`.
template <class Numeracao>
void trata_bloco(std::string_view texto, std::size_t bloco, bool longa, const Cabecalho& h, Pontuador& pontos, Numeracao& turnos, Achado& a,
                 std::vector<std::string_view>& c)
{
    std::string_view resto = texto;
    // memchr goes far faster than a byte at a time.
    std::size_t n = 0;
    for (const char *q = resto.data(), *fim = q + resto.size(); (q = static_cast<const char*>(std::memchr(q, '\n', std::size_t(fim - q)))); ++q)
        ++n;
    n += resto.empty() || resto.back() == '\n' ? 0 : 1;
    // The number of its first line, known once the blocks before it are counted.
    const std::size_t primeira = turnos.primeira(bloco, n + (longa ? 1 : 0));
    if (longa) a.falhou(primeira + n, recusa_linha_longa(primeira + n));
    Contagem contagem(pontos);
    for (std::size_t numero = primeira; !resto.empty(); ++numero) {
        const auto fim = resto.find('\n');
        std::string_view linha = resto.substr(0, fim);
        resto = fim == std::string_view::npos ? std::string_view() : resto.substr(fim + 1);
        if (!linha.empty() && linha.back() == '\r') linha.remove_suffix(1);
        if (a.falha && numero > a.falha->linha) break;  // nothing later can come first
        if (apara(linha).empty()) {
            if (!a.branca || numero < *a.branca) a.branca = numero;
            continue;
        }
        a.ultima_cheia = std::max(a.ultima_cheia, numero);
        const std::int64_t ordem = std::int64_t(numero) - 2;
        if (ordem >= h.n) continue;  // too many rows: said once all is read
        std::optional<Falha> outra;
        if (auto erro = linha_csv(linha, numero, ordem, h, pontos, contagem, c, outra)) a.falhou(numero, std::move(*erro));
        if (outra) a.falhou(outra->linha, std::move(outra->texto), true);
    }
    contagem.descarrega();
}

// What the threads found, joined into `total`.
void junta(const std::vector<Achado>& achados, Achado& total)
{
    for (const Achado& a : achados) {
        if (a.falha) total.falhou(a.falha->linha, a.falha->texto, a.falha->repeticao);
        if (a.branca && (!total.branca || *a.branca < *total.branca)) total.branca = a.branca;
        total.ultima_cheia = std::max(total.ultima_cheia, a.ultima_cheia);
    }
}

constexpr std::size_t TAMANHO_DO_BLOCO = std::size_t(1) << 17;
constexpr std::size_t PAGINA = 4096;  // the first read of a block's last line past its end

// The lines after the header on `tarefas` threads: the blocks are read here and handed out.
void le_em_paralelo(Leitor& l, const Cabecalho& h, Pontuador& pontos, int tarefas, Achado& total)
{
    std::mutex m;
    std::condition_variable tem_bloco, tem_vaga;
    std::deque<Bloco> fila;
    std::vector<Pedaco> livres;  // blocks' memory read, for the next blocks
    bool acabou = false;
    std::vector<Achado> achados(static_cast<std::size_t>(tarefas));
    Turnos turnos;
    turnos.seguinte = l.linhas_lidas() + 1;
    auto trabalha = [&](int eu) {
        Achado& a = achados[std::size_t(eu)];
        std::vector<std::string_view> c;
        for (;;) {
            Bloco b;
            {
                std::unique_lock<std::mutex> trava(m);
                tem_bloco.wait(trava, [&] { return !fila.empty() || acabou; });
                if (fila.empty()) return;
                b = std::move(fila.front());
                fila.pop_front();
            }
            tem_vaga.notify_one();
            trata_bloco(b.texto.texto(), b.ordem, false, h, pontos, turnos, a, c);
            std::lock_guard<std::mutex> trava(m);
            livres.push_back(std::move(b.texto));
        }
    };
    std::vector<std::thread> t;
    for (int i = 0; i < tarefas; ++i) t.emplace_back(trabalha, i);
    bool longa = false;  // a line too long to be cut into a block ends the blocks
    for (std::size_t ordem = 0;; ++ordem) {
        Bloco b;
        {
            std::lock_guard<std::mutex> trava(m);
            if (!livres.empty()) {
                b.texto = std::move(livres.back());
                livres.pop_back();
            }
        }
        l.bloco(TAMANHO_DO_BLOCO, b.texto);
        if (l.linha_longa()) {
            longa = true;
            l.esquece_linha_longa();  // refused here, unless an earlier line is at fault
            break;
        }
        if (b.texto.tamanho == 0) break;
        b.ordem = ordem;
        std::unique_lock<std::mutex> trava(m);
        tem_vaga.wait(trava, [&] { return fila.size() < std::size_t(tarefas); });
        fila.push_back(std::move(b));
        trava.unlock();
        tem_bloco.notify_one();
    }
    {
        std::lock_guard<std::mutex> trava(m);
        acabou = true;
    }
    tem_bloco.notify_all();
    for (auto& x : t) x.join();
    if (longa) total.falhou(turnos.seguinte, recusa_linha_longa(turnos.seguinte));  // the line after every block
    junta(achados, total);
}

// The same for a regular file, bytes `inicio` to `fim` of it after the header, read on the
// threads themselves: block k holds the lines that start in its TAMANHO_DO_BLOCO bytes
// from inicio + k TAMANHO_DO_BLOCO, the last of them read to its end; the same blocks'
// lines, so the same faults, as the stream's blocks.
void le_em_paralelo_do_arquivo(Leitor& l, std::uint64_t inicio, std::uint64_t fim, const Cabecalho& h, Pontuador& pontos, int tarefas,
                               Achado& total)
{
    Entrada& e = l.entrada();
    std::vector<Achado> achados(static_cast<std::size_t>(tarefas));
    std::atomic<std::size_t> proximo{0};
    std::atomic<bool> parar{false};  // a line too long: the lines after it are not read
    const std::size_t blocos = std::size_t((fim - inicio + TAMANHO_DO_BLOCO - 1) / TAMANHO_DO_BLOCO);
    Contados turnos(blocos, l.linhas_lidas() + 1);
    // Bytes [de, de + n) appended to `p` (fewer at the end of the file).
    auto junta_bytes = [&](Pedaco& p, std::uint64_t de, std::size_t n) {
        n = std::size_t(std::min<std::uint64_t>(n, fim - std::min(de, fim)));
        p.reserva(p.tamanho + n);
        const std::size_t r = n ? e.le_em(de, p.dados.get() + p.tamanho, n) : 0;
        p.tamanho += r;
        return r;
    };
    auto trabalha = [&](int eu) {
        Achado& a = achados[std::size_t(eu)];
        std::vector<std::string_view> c;
        Pedaco lido;
        // The block, the byte before it and the first read past it, in one allocation (one
        // grown would copy the block and fault in fresh pages).
        lido.reserva(TAMANHO_DO_BLOCO + 1 + PAGINA);
        for (;;) {
            const std::size_t k = proximo.fetch_add(1);
            if (k >= blocos) return;
            bool longa = false;
            const std::uint64_t de = inicio + k * TAMANHO_DO_BLOCO, ate = std::min<std::uint64_t>(de + TAMANHO_DO_BLOCO, fim);
            // The byte before the block's, telling whether a line starts at its first.
            const std::uint64_t antes = de > inicio ? 1 : 0;
            lido.tamanho = 0;
            if (!parar) junta_bytes(lido, de - antes, std::size_t(ate - de + antes));
            std::string_view v = lido.texto();
            std::size_t comeco = 0;  // of the block's first line, in `lido`
            if (antes) {
                const auto lf = v.substr(0, v.size() - (v.size() > 0)).find('\n');
                comeco = lf == std::string_view::npos ? v.size() : lf + 1;
            }
            if (v.size() < ate - de + antes) comeco = v.size();  // a failed read: said by erro()
            if (comeco < v.size() && v.back() != '\n') {
                // The last line, read on to its end (a row is short: a page first, then as much
                // again as it has): refused when MAIOR_LINHA bytes hold no end.
                const auto ultimo_lf = v.rfind('\n');
                const std::size_t ultima = ultimo_lf == std::string_view::npos || ultimo_lf < comeco ? comeco : ultimo_lf + 1;
                const std::uint64_t inicio_da_ultima = de - antes + ultima;
                for (;;) {
                    const std::size_t olhado = lido.tamanho;
                    const std::size_t pedido = std::size_t(std::min<std::uint64_t>(
                        std::max<std::size_t>(PAGINA, olhado - ultima), inicio_da_ultima + MAIOR_LINHA - (de - antes + olhado)));
                    const std::size_t r = pedido ? junta_bytes(lido, de - antes + olhado, pedido) : 0;
                    const std::string_view novo(lido.dados.get() + olhado, r);
                    if (const auto lf = novo.find('\n'); lf != std::string_view::npos) {
                        lido.tamanho = olhado + lf + 1;
                        break;
                    }
                    if (lido.tamanho - ultima >= MAIOR_LINHA) {
                        lido.tamanho = ultima;
                        longa = true;
                        parar = true;
                        break;
                    }
                    if (r == 0) break;  // the file's last line, without its LF
                }
            }
            trata_bloco(lido.texto().substr(std::min(comeco, lido.tamanho)), k, longa, h, pontos, turnos, a, c);
        }
    };
    std::vector<std::thread> t;
    for (int i = 0; i < tarefas; ++i) t.emplace_back(trabalha, i);
    for (auto& x : t) x.join();
    junta(achados, total);
}

}  // namespace

std::variant<Avaliacao, std::string> le_csv(Leitor& l, Verdade& verdade, std::span<const Campo> campos, bool guarda, int tarefas)
{
    std::string_view cabecalho;
    if (!l.linha(cabecalho)) return na_linha(1, "the file is empty: it needs a header naming K, H, k1 or k2");
    std::vector<std::string_view> nomes_vistos;
    campos_da_linha(cabecalho, nomes_vistos);
    std::vector<std::string> nomes;
    for (auto n : nomes_vistos) {
        if (n.size() >= 2 && n.front() == '"' && n.back() == '"') n = n.substr(1, n.size() - 2);
        nomes.emplace_back(n);
    }
    Cabecalho h;
    h.anel = std::string(verdade.nome_do_anel());
    h.coluna.fill(-1);
    for (std::size_t c = 0; c < nomes.size(); ++c) {
        for (std::size_t q = c + 1; q < nomes.size(); ++q)
            if (!nomes[c].empty() && nomes[c] == nomes[q]) return na_linha(1, "column " + citado(nomes[c]) + " appears twice");
        if (const int g = grandeza_de(nomes[c], campos); g >= 0) h.coluna[std::size_t(g)] = int(c);
        // Rows matched by index only where the points are a grid's.
        if (verdade.chaves() && nomes[c] == h.anel) h.coluna_anel = int(c);
        if (verdade.chaves() && nomes[c] == "k") h.coluna_k = int(c);
        for (int x = 0; x < 3; ++x)
            if (nomes[c] == std::string(1, char('x' + x))) h.coluna_xyz[std::size_t(x)] = int(c);
    }
    for (const Campo& c : campos)
        if (std::find(nomes.begin(), nomes.end(), c.nome) == nomes.end())
            return na_linha(1, "the header has no column " + citado(c.nome) + " for --campo " + c.nome + "=" +
                                   std::string(nome_de(QUANTIDADES[std::size_t(c.quantidade)])) + "; its columns: " + lista_de_nomes(nomes));
    if (std::all_of(h.coluna.begin(), h.coluna.end(), [](int c) { return c < 0; }))
        return na_linha(1, "the header names none of the columns K, H, k1, k2 (name the one to score with --campo COLUMN=QUANTITY); its columns: " +
                               lista_de_nomes(nomes));
    if ((h.coluna_anel >= 0) != (h.coluna_k >= 0)) {
        const std::string tem(h.coluna_k >= 0 ? "k" : h.anel), falta(h.coluna_k >= 0 ? h.anel : "k");
        return na_linha(1, "the header names '" + tem + "' but not '" + falta + "': give both to match rows by index, or neither to match them by order");
    }
    h.colunas = nomes.size();
    for (const int c : h.coluna) h.usadas = std::max(h.usadas, std::size_t(c + 1));
    if (h.coluna_anel >= 0) h.usadas = std::max({h.usadas, std::size_t(h.coluna_anel + 1), std::size_t(h.coluna_k + 1)});
    h.por_indice = h.coluna_anel >= 0;
    h.com_posicoes = std::all_of(h.coluna_xyz.begin(), h.coluna_xyz.end(), [](int c) { return c >= 0; });
    if (h.com_posicoes)
        for (const int c : h.coluna_xyz) h.usadas = std::max(h.usadas, std::size_t(c + 1));
    auto le = [&](int c) {
        if (c >= 0 && c < 64) h.lidas |= std::uint64_t(1) << c;
    };
    for (const int c : h.coluna) le(c);
    if (h.por_indice) le(h.coluna_anel), le(h.coluna_k);
    if (h.com_posicoes)
        for (const int c : h.coluna_xyz) le(c);
    h.n = verdade.vertices();
    if (h.por_indice) {
        const std::size_t palavras = std::size_t(h.n + 63) / 64;
        h.dados.reset(new std::atomic<std::uint64_t>[palavras]);
        for (std::size_t w = 0; w < palavras; ++w) h.dados[w].store(0, std::memory_order_relaxed);
    }

    if (h.por_indice) h.chaves = verdade.chaves();
    std::array<bool, QUANTIDADES.size()> dadas;
    for (std::size_t g = 0; g < QUANTIDADES.size(); ++g) dadas[g] = h.coluna[g] >= 0;
    Pontuador p(verdade, dadas, h.com_posicoes, h.por_indice, guarda, tarefas);

    // Blank lines at the end are not rows; one before another row is a row (with a single
    // column, a row without a value), so a fault there if there is more than one column.
    Achado achado;
    if (tarefas > 1 && h.colunas > 1) {
        if (const auto arquivo = l.posicional()) le_em_paralelo_do_arquivo(l, arquivo->first, arquivo->second, h, p, tarefas, achado);
        else le_em_paralelo(l, h, p, tarefas, achado);
    } else {
        Contagem contagem(p);
        std::vector<std::string_view> c;
        std::string_view texto;
        std::vector<std::size_t> brancas;
        auto linha = [&](std::string_view t, std::size_t numero) -> bool {
            const std::int64_t ordem = std::int64_t(numero) - 2;
            if (ordem >= h.n) return true;
            std::optional<Falha> outra;  // never on one thread: rows come in order
            if (auto erro = linha_csv(t, numero, ordem, h, p, contagem, c, outra)) {
                achado.falhou(numero, std::move(*erro));
                return false;
            }
            return true;
        };
        bool seguir = true;
        while (seguir && l.linha(texto)) {
            const std::size_t numero = l.linhas_lidas();
            if (apara(texto).empty()) {
                brancas.push_back(numero);
                continue;
            }
            for (const std::size_t b : brancas)
                if (!(seguir = linha("", b))) break;
            brancas.clear();
            achado.ultima_cheia = numero;
            if (seguir && !linha(texto, numero)) seguir = false;
        }
    }
    const std::size_t linhas_de_dados = achado.ultima_cheia == 0 ? 0 : achado.ultima_cheia - 1;
    if (achado.branca && *achado.branca < achado.ultima_cheia)
        achado.falhou(*achado.branca, na_linha(*achado.branca, "1 field where the header has " + std::to_string(h.colunas)));
    if (std::int64_t(linhas_de_dados) > h.n)
        achado.falhou(std::size_t(h.n) + 2, na_linha(std::size_t(h.n) + 2, "more rows than the mesh's " + std::to_string(h.n) + " vertices" + sem_grade(verdade)));
    auto notas = p.conclui(h.por_indice, h.com_posicoes);
    // A wrong position is found where its row is scored: it comes first unless a fault is
    // on an earlier line (on its own line, the row's values come after its position).
    if (const auto* e = std::get_if<PosicaoErrada>(&notas)) {
        const std::size_t linha = h.por_indice ? std::size_t(e->linha) : std::size_t(e->vertice) + 2;
        if (!achado.falha || linha <= achado.falha->linha) return na_linha(linha, outra_posicao(verdade, e->vertice, e->p.data(), ""));
    }
    if (achado.falha) return achado.falha->texto;
    if (std::int64_t(linhas_de_dados) < h.n)
        return na_linha(linhas_de_dados + 2, "the file ends after " + std::to_string(linhas_de_dados) + " rows; the mesh has " + std::to_string(h.n) + " vertices" + sem_grade(verdade));
    return std::get<Avaliacao>(std::move(notas));
}
