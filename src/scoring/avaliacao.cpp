#include "scoring/avaliacao.h"

#if defined(__linux__) && !defined(__EMSCRIPTEN__)
#include <sys/mman.h>
#endif

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <limits>
#include <memory>
#include <new>
#include <span>
#include <type_traits>
#include <utility>
#include <vector>

#include "scoring/em_paralelo.h"


namespace {

// One value per vertex, every bit zero until written: calloc's memory, so nothing is written
// before the scores (fresh pages come zeroed, each faulted in by whoever first writes it) and
// the pages of vertices never given are never touched.
template <class T>
class Zerados {
public:
    void aloca(std::size_t n)
    {
        p_.reset(static_cast<T*>(std::calloc(std::max<std::size_t>(n, 1), sizeof(T))));
        if (!p_) {
#if defined(__cpp_exceptions)
            throw std::bad_alloc();  // as new: the program says so and exits
#else
            std::abort();  // (where new would too)
#endif
        }
        n_ = n;
    }
    void libera() { p_.reset(), n_ = 0; }
    // The whole pages of values de <= i < ate, no longer read, given back now (on this
    // thread: slices given back on several threads at once; a free of the whole would give
    // them back on one). They read as 0 afterwards.
    void devolve(std::size_t de, std::size_t ate)
    {
#if defined(__linux__) && !defined(__EMSCRIPTEN__)
        constexpr std::uintptr_t PAGINA = 4096;
        const std::uintptr_t a = (reinterpret_cast<std::uintptr_t>(p_.get() + de) + PAGINA - 1) & ~(PAGINA - 1);
        const std::uintptr_t b = reinterpret_cast<std::uintptr_t>(p_.get() + ate) & ~(PAGINA - 1);
        if (a < b) madvise(reinterpret_cast<void*>(a), b - a, MADV_DONTNEED);
#else
        (void)de, (void)ate;
#endif
    }
    T& operator[](std::size_t i) { return p_.get()[i]; }
    std::size_t size() const { return n_; }

private:
    struct Livra {
        void operator()(T* p) const { std::free(p); }
    };
    std::unique_ptr<T, Livra> p_;
    std::size_t n_ = 0;
};

constexpr std::size_t MAIOR_EXATO = std::size_t(1) << 20;  // scored values kept as doubles, 16 MiB

// The relative errors: |e| / max(|exact|, PISO_RELATIVO s), s the quantity's scale (the RMS
// of its exact values); where every exact value is 0, the absolute error.
constexpr double PISO_RELATIVO = 1e-3;
// A diagnosis needs an RMS error before it is undone over this much of the values' scale (the
// larger RMS of the exact values and of the estimate): finer than that is rounding.
constexpr double PISO_DIAGNOSTICO = 1e-6;
// Two diagnoses of one quantity that undo to RMS errors within this factor of each other
// (plus the floor above) explain the estimate equally: the mesh cannot tell them apart.
constexpr double FATOR_IGUAIS = 1.25;

// The medians of |error| and of the relative error of one quantity, over the interior and
// over all, and the largest relative errors.
struct Medianas {
    double abs_interior = 0, abs_todos = 0, rel_interior = 0, rel_todos = 0;
    double rel_max_interior = 0, rel_max_todos = 0;
};

// What the medians of one quantity are found from, per vertex: `erros`, -|error| (every bit
// zero: no value given), and `exatos`, |exact| negated at an exterior vertex (-0 is exterior
// too), made here the relative error in the same sign; `piso`, the relative error's floor.
template <class T>
struct ErrosDaQuantidade {
    Zerados<T>* erros;
    Zerados<T>* exatos;
    double piso;
    Medianas* m;
};

// The medians of every quantity of `q`: selection by the values' bits (the order of
// non-negative floats), a digit at a time: a histogram of the leading 14 bits below the sign,
// then of the next digits among the values whose leading bits are those of a middle rank,
// until every bit of the rank's value is known; the same values as sorting, with nothing
// gathered however many values are equal (an exact estimate's zeros, a constant curvature's
// one rounding). Every quantity in slices at once, on `threads` threads; each quantity's arrays
// freed once read.
template <class T>
void medianas(std::span<const ErrosDaQuantidade<T>> q, int threads)
{
    using Bits = std::conditional_t<sizeof(T) == 4, std::uint32_t, std::uint64_t>;
    constexpr int LARGURA = int(sizeof(T)) * 8 - 1;  // the bits below the sign
    // The digits, from the leading one (a quarter of a MiB of counts a slice) on.
    constexpr std::array<int, 7> DIGITOS = {14, 9, 8, 8, 8, 8, 8};
    constexpr std::size_t NIVEIS = sizeof(T) == 4 ? 3 : 7;
    static_assert(DIGITOS[0] + 9 + 8 == 31 && DIGITOS[0] + 9 + 8 * 5 == 63, "the digits cover every bit below the sign");
    constexpr std::size_t BALDES = std::size_t(1) << DIGITOS[0];
    auto chave = [](T x) {
        const T a = std::abs(x);
        Bits b;
        std::memcpy(&b, &a, sizeof b);
        return b;
    };
    if (q.empty()) return;
    const std::size_t n = q[0].erros->size();
    // Slices of the vertices, each on any thread; counts and largest values added up: the same
    // as one pass.
    const std::size_t fatias = std::max<std::size_t>(
        1, std::min<std::size_t>(std::size_t(std::max(1, threads)) / q.size(), n / (std::size_t(1) << 16)));
    auto fatia = [&](std::size_t k) { return std::pair{n * k / fatias, n * (k + 1) / fatias}; };
    // Sets: |error| over the interior, over all; the relative error over the interior, over all.
    struct Contagem {
        std::vector<std::uint32_t> h;
        std::size_t interiores = 0, todos = 0;
        double rel_max_interior = 0, rel_max_todos = 0;
    };
    std::vector<Contagem> contagens(q.size() * fatias);
    // Per quantity, set and middle rank (n/2 - 1 where n is even, n/2): the leading bits of its
    // value known so far and its rank among the values that have them.
    struct Alvo {
        Bits prefixo = 0;
        std::size_t resto = 0;
    };
    struct Conjunto {
        std::size_t total = 0;
        std::array<Alvo, 2> alvos;  // baixo, meio
    };
    std::vector<std::array<Conjunto, 4>> conjuntos(q.size());
    // The value of each set e (|error|) or r (relative) of vertex i, where given: set s's value.
    const auto valores = [](T e, T r, auto&& faz) {
        if (!std::signbit(r)) faz(0, e), faz(2, r);
        faz(1, e), faz(3, r);
    };
    // Each slice counted, its relative errors made.
    const auto conta = [&](std::size_t tarefa) {
        const ErrosDaQuantidade<T>& g = q[tarefa / fatias];
        Contagem& c = contagens[tarefa];
        c.h.assign(4 * BALDES, 0);
        std::uint32_t* const h[4] = {c.h.data(), c.h.data() + BALDES, c.h.data() + 2 * BALDES, c.h.data() + 3 * BALDES};
        const auto [de, ate] = fatia(tarefa % fatias);
        const T* const erros = &(*g.erros)[0];
        T* const exatos = &(*g.exatos)[0];
        const double piso = g.piso;
        // (counted here, not in c: its fields would be stored at every vertex)
        std::size_t todos = 0, interiores = 0;
        T maior_todos = 0, maior_interior = 0;
        for (std::size_t i = de; i < ate; ++i) {
            const T e = erros[i];
            if (!std::signbit(e)) continue;
            const T x = exatos[i];
            const T relativo = static_cast<T>(-double(e) / std::max(double(std::abs(x)), piso));
            exatos[i] = std::copysign(relativo, x);
            const std::size_t ba = std::size_t(chave(e) >> (LARGURA - DIGITOS[0])), br = std::size_t(chave(relativo) >> (LARGURA - DIGITOS[0]));
            ++todos;
            maior_todos = std::max(maior_todos, relativo);
            ++h[1][ba];
            ++h[3][br];
            if (!std::signbit(x)) {
                ++interiores;
                maior_interior = std::max(maior_interior, relativo);
                ++h[0][ba];
                ++h[2][br];
            }
        }
        c.todos = todos, c.interiores = interiores;
        c.rel_max_todos = double(maior_todos), c.rel_max_interior = double(maior_interior);
    };
    // The digit of histogram h (of `baldes` counts) that holds rank a.resto, taken into a.
    const auto desce = [](Alvo& a, const std::uint32_t* h, std::size_t baldes, int digito) {
        std::size_t b = 0;
        for (; b + 1 < baldes && a.resto >= h[b]; ++b) a.resto -= h[b];
        a.prefixo = Bits(a.prefixo << digito) | Bits(b);
    };
    // Each quantity's counts added up, the leading digits of its middle ranks found.
    const auto acha = [&](std::size_t g) {
        Contagem* const c = &contagens[g * fatias];
        std::vector<std::uint32_t>& contagem = c[0].h;
        std::size_t interiores = 0, todos = 0;
        Medianas& m = *q[g].m;
        for (std::size_t k = 0; k < fatias; ++k) {
            if (k > 0)
                for (std::size_t b = 0; b < contagem.size(); ++b) contagem[b] += c[k].h[b];
            interiores += c[k].interiores;
            todos += c[k].todos;
            m.rel_max_interior = std::max(m.rel_max_interior, c[k].rel_max_interior);
            m.rel_max_todos = std::max(m.rel_max_todos, c[k].rel_max_todos);
        }
        for (std::size_t s = 0; s < 4; ++s) {
            Conjunto& j = conjuntos[g][s];
            j.total = s % 2 == 0 ? interiores : todos;
            if (j.total == 0) continue;
            const std::size_t meio = j.total / 2;
            j.alvos = {Alvo{0, j.total % 2 == 1 ? meio : meio - 1}, Alvo{0, meio}};
            for (Alvo& a : j.alvos) desce(a, contagem.data() + s * BALDES, BALDES, DIGITOS[0]);
        }
        for (std::size_t k = 0; k < fatias; ++k) std::vector<std::uint32_t>().swap(c[k].h);
    };
    // The next digit of every middle rank: a slice's counts per set and rank, of the values
    // whose leading bits are that rank's (the last level gives the slice's pages back).
    constexpr std::size_t MAIOR_DIGITO = std::size_t(1) << 9;
    std::vector<std::uint32_t> digitos(q.size() * fatias * 8 * MAIOR_DIGITO);
    const auto conta_digito = [&](std::size_t nivel, std::size_t tarefa) {
        const std::size_t g = tarefa / fatias;
        const ErrosDaQuantidade<T>& x = q[g];
        int conhecidos = 0;  // the leading bits every rank has known by now
        for (std::size_t l = 0; l < nivel; ++l) conhecidos += DIGITOS[l];
        const int d = DIGITOS[nivel], antes = LARGURA - conhecidos;
        std::uint32_t* const h = &digitos[tarefa * 8 * MAIOR_DIGITO];
        std::fill(h, h + 8 * MAIOR_DIGITO, 0);
        std::array<Bits, 8> prefixos{};
        std::array<bool, 8> vivos{};
        for (std::size_t s = 0; s < 4; ++s)
            for (std::size_t r = 0; r < 2; ++r) vivos[2 * s + r] = conjuntos[g][s].total > 0, prefixos[2 * s + r] = conjuntos[g][s].alvos[r].prefixo;
        const auto [de, ate] = fatia(tarefa % fatias);
        const T* const erros = &(*x.erros)[0];
        const T* const relativos = &(*x.exatos)[0];
        for (std::size_t i = de; i < ate; ++i) {
            const T e = erros[i];
            if (!std::signbit(e)) continue;
            valores(e, relativos[i], [&](std::size_t s, T v) {
                const Bits k = chave(v);
                const Bits alto = Bits(k >> antes);
                const std::size_t digito = std::size_t((k >> (antes - d)) & Bits((Bits(1) << d) - 1));
                for (std::size_t r = 0; r < 2; ++r)
                    if (vivos[2 * s + r] && alto == prefixos[2 * s + r]) ++h[(2 * s + r) * MAIOR_DIGITO + digito];
            });
        }
        if (nivel + 1 == NIVEIS) x.erros->devolve(de, ate), x.exatos->devolve(de, ate);
    };
    const auto acha_digito = [&](std::size_t nivel, std::size_t g) {
        const int d = DIGITOS[nivel];
        for (std::size_t k = 1; k < fatias; ++k)
            for (std::size_t b = 0; b < 8 * MAIOR_DIGITO; ++b) digitos[(g * fatias) * 8 * MAIOR_DIGITO + b] += digitos[(g * fatias + k) * 8 * MAIOR_DIGITO + b];
        for (std::size_t s = 0; s < 4; ++s)
            for (std::size_t r = 0; r < 2; ++r)
                if (conjuntos[g][s].total > 0)
                    desce(conjuntos[g][s].alvos[r], &digitos[((g * fatias) * 8 + 2 * s + r) * MAIOR_DIGITO], std::size_t(1) << d, d);
    };
    // Each quantity's medians, from every bit of its middle ranks' values.
    const auto escolhe = [&](std::size_t g) {
        q[g].erros->libera();
        q[g].exatos->libera();
        Medianas& m = *q[g].m;
        double* const saida[4] = {&m.abs_interior, &m.abs_todos, &m.rel_interior, &m.rel_todos};
        for (std::size_t s = 0; s < 4; ++s) {
            const Conjunto& j = conjuntos[g][s];
            if (j.total == 0) continue;
            const auto valor = [](const Alvo& a) {
                T x;
                std::memcpy(&x, &a.prefixo, sizeof x);
                return double(x);
            };
            const double baixo = valor(j.alvos[0]), alto = valor(j.alvos[1]);
            *saida[s] = j.total % 2 == 1 ? alto : baixo + (alto - baixo) / 2;
        }
    };
    std::vector<Fase> fases = {{contagens.size(), conta}, {q.size(), acha}};
    for (std::size_t nivel = 1; nivel < NIVEIS; ++nivel) {
        fases.push_back({contagens.size(), [&, nivel](std::size_t t) { conta_digito(nivel, t); }});
        fases.push_back({q.size(), [&, nivel](std::size_t g) { acha_digito(nivel, g); }});
    }
    fases.push_back({q.size(), escolhe});
    em_fases(threads, fases);
}

// Sums over one set that every figure and diagnosis is made from.
struct Somas {
    std::size_t n = 0;
    double quadrados = 0, maximo = -1;
    double exatos = 0, estimados = 0;  // sums of exact^2 and x^2: the values' scale
    double absolutos = 0, maior_exato = 0;  // sum of |e|, largest |exact|
    double pcpnet = 0, pcpnet_quadrados = 0;  // sums of L = |e| / max(|exact|, 1) and of L^2
    Lugar lugar;
    // (x - s exact_p)^2 for p in Quantidade order and s = +1, -1: the exchanges and the other normal.
    std::array<double, 2 * QUANTIDADES.size()> trocas{};
    double magnitude = 0;      // (copysign(x, exact) - exact)^2
    double dobro = 0, metade = 0;  // (x / 2 - exact)^2, (2 x - exact)^2: given doubled, halved
    double minimo = std::numeric_limits<double>::infinity();
    double baricentrica = 0, mista = 0;  // (x / area - exact)^2
    bool areas = true;                   // every vertex of the set has both areas

    // x into these sums, and into `tambem`'s as well when given (the interior's): each term
    // computed once.
    void soma(double x, const Exato& e, Quantidade g, std::int64_t v, Somas* tambem = nullptr)
    {
        const double exato = e.valor[std::size_t(g)];
        const double erro = std::abs(x - exato);
        std::array<double, 2 * QUANTIDADES.size()> t;
        for (std::size_t p = 0; p < QUANTIDADES.size(); ++p) {
            const double a = x - e.valor[p], b = x + e.valor[p];
            t[2 * p] = a * a;
            t[2 * p + 1] = b * b;
        }
        const double q = erro * erro, ex = exato * exato, es = x * x;
        const double L = erro / std::max(std::abs(exato), 1.0);
        const double m = std::copysign(x, exato) - exato, mm = m * m;
        const double d = (x / 2 - exato) * (x / 2 - exato), h = (2 * x - exato) * (2 * x - exato);
        const bool tem_areas = e.area_baricentrica > 0 && e.area_mista > 0;
        double bb = 0, cc = 0;
        if (tem_areas) {
            const double b = x / e.area_baricentrica - exato, c = x / e.area_mista - exato;
            bb = b * b;
            cc = c * c;
        }
        for (Somas* s : {this, tambem}) {
            if (!s) continue;
            ++s->n;
            s->quadrados += q;
            s->exatos += ex;
            s->estimados += es;
            s->absolutos += erro;
            s->maior_exato = std::max(s->maior_exato, std::abs(exato));
            s->pcpnet += L;
            s->pcpnet_quadrados += L * L;
            if (erro > s->maximo) s->maximo = erro, s->lugar = {v, e.indice, e.k, e.t};
            for (std::size_t i = 0; i < t.size(); ++i) s->trocas[i] += t[i];
            s->magnitude += mm;
            s->dobro += d;
            s->metade += h;
            s->minimo = std::min(s->minimo, x);
            if (tem_areas) {
                s->baricentrica += bb;
                s->mista += cc;
            } else {
                s->areas = false;
            }
        }
    }
    double rms(double soma) const { return std::sqrt(soma / double(n)); }
    void junta(const Somas& o)
    {
        if (o.n == 0) return;
        if (o.maximo > maximo || (o.maximo == maximo && o.lugar.vertice < lugar.vertice)) maximo = o.maximo, lugar = o.lugar;
        n += o.n;
        quadrados += o.quadrados;
        exatos += o.exatos;
        estimados += o.estimados;
        absolutos += o.absolutos;
        maior_exato = std::max(maior_exato, o.maior_exato);
        pcpnet += o.pcpnet;
        pcpnet_quadrados += o.pcpnet_quadrados;
        for (std::size_t i = 0; i < trocas.size(); ++i) trocas[i] += o.trocas[i];
        magnitude += o.magnitude;
        dobro += o.dobro;
        metade += o.metade;
        minimo = std::min(minimo, o.minimo);
        baricentrica += o.baricentrica;
        mista += o.mista;
        areas = areas && o.areas;
    }
};

}  // namespace

struct Pontuacao::Coluna {
    Somas todos, interior;
};

// What every part writes into: per vertex and quantity -|error| (every bit zero where none
// was given) and |exact|, negated at an exterior vertex (made the relative error at the end,
// when the quantity's scale is known), for the medians; and the estimates kept.
struct Pontuacao::Armazem {
    std::size_t n = 0;
    bool compacto = false;
    std::array<Zerados<float>, QUANTIDADES.size()> abs_f, rel_f;
    std::array<Zerados<double>, QUANTIDADES.size()> abs_d, rel_d;
    std::array<std::vector<double>, QUANTIDADES.size()> guardadas;
};

Pontuacao::Parte::Parte(Pontuacao& p, Verdade& v, std::unique_ptr<Verdade> propria)
    : p_(p), propria_(std::move(propria)), verdade_(propria_ ? propria_.get() : &v), colunas_(new Coluna[QUANTIDADES.size()])
{
}

Pontuacao::Parte::~Parte() = default;

std::unique_ptr<Pontuacao::Parte> Pontuacao::Parte::retira()
{
    std::unique_ptr<Parte> r(new Parte(p_, p_.verdade_, nullptr));
    std::swap(r->colunas_, colunas_);
    std::swap(r->flutuantes_, flutuantes_);
    std::swap(r->posicoes_, posicoes_);
    std::swap(r->alcances_, alcances_);
    std::swap(r->alcance_k_, alcance_k_);
    std::swap(r->alcance_K_, alcance_K_);
    return r;
}

void Pontuacao::Parte::soma(Quantidade g, std::int64_t v, double x)
{
    if (std::isnan(x)) return;
    const Exato& e = verdade_->vertice(v);
    const std::size_t q = std::size_t(g), i = std::size_t(v);
    Coluna& c = colunas_[q];
    c.todos.soma(x, e, g, v, e.interior ? &c.interior : nullptr);
    const double exato = std::abs(e.valor[q]), erro = std::abs(x - e.valor[q]);
    Armazem& a = *p_.armazem_;
    const double sinal = e.interior ? 1 : -1;  // the set, in the sign bit: -0 is exterior too
    if (a.compacto) a.abs_f[q][i] = -float(erro), a.rel_f[q][i] = float(sinal * exato);
    else a.abs_d[q][i] = -erro, a.rel_d[q][i] = sinal * exato;
    if (p_.guarda_) a.guardadas[q][i] = x;
}

bool Pontuacao::Parte::mesma_posicao(std::int64_t v, const double p[3])
{
    const Exato& e = verdade_->vertice(v);
    double tamanho = 0;
    for (const float x : e.posicao) tamanho = std::max(tamanho, std::abs(double(x)));
    for (int c = 0; c < 3; ++c)
        if (!(std::abs(p[c] - double(e.posicao[std::size_t(c)])) <= 1e-5 * tamanho)) return false;
    ++posicoes_;
    // A float32, or its 9 significant digits (5e-9 off): within 2^-27 of the size of the
    // float nearest, where a double is a uniform 0 to 2^-24 off (an eighth of them pass).
    for (int c = 0; c < 3; ++c)
        if (std::abs(p[c] - double(static_cast<float>(p[c]))) > 0x1p-27 * tamanho) flutuantes_ = false;
    if (e.interior && e.area_baricentrica > 0) {
        const double alcance = 0x1p-24 * tamanho / e.area_baricentrica;
        const double k = std::abs(e.valor[std::size_t(Quantidade::k1)]) + std::abs(e.valor[std::size_t(Quantidade::k2)]);
        ++alcances_;
        alcance_k_ += alcance * alcance;
        alcance_K_ += alcance * k * alcance * k;
    }
    return true;
}

Pontuacao::Pontuacao(Verdade& verdade, std::array<bool, QUANTIDADES.size()> dadas, bool guarda)
    : verdade_(verdade), guarda_(guarda), armazem_(new Armazem)
{
    armazem_->n = std::size_t(verdade.vertices());
    // Doubles while every quantity the mesh could have fits in MAIOR_EXATO values.
    armazem_->compacto = armazem_->n * QUANTIDADES.size() > MAIOR_EXATO;
    principal_.reset(new Parte(*this, verdade_, nullptr));
    dadas_.fill(false);
    ativa(dadas);
}

Pontuacao::~Pontuacao() = default;

void Pontuacao::ativa(Quantidade g)
{
    std::array<bool, QUANTIDADES.size()> novas{};
    novas[std::size_t(g)] = true;
    ativa(novas);
}

void Pontuacao::ativa(std::array<bool, QUANTIDADES.size()> novas)
{
    Armazem& a = *armazem_;
    for (std::size_t q = 0; q < QUANTIDADES.size(); ++q) {
        if (!novas[q] || dadas_[q]) continue;
        dadas_[q] = true;
        if (a.compacto) a.abs_f[q].aloca(a.n), a.rel_f[q].aloca(a.n);
        else a.abs_d[q].aloca(a.n), a.rel_d[q].aloca(a.n);
        if (guarda_) a.guardadas[q].assign(a.n, std::numeric_limits<double>::quiet_NaN());
    }
}

std::unique_ptr<Pontuacao::Parte> Pontuacao::parte() { return std::unique_ptr<Parte>(new Parte(*this, verdade_, verdade_.copia())); }

void Pontuacao::junta(const Parte& p)
{
    Parte& q = *principal_;
    q.flutuantes_ = q.flutuantes_ && p.flutuantes_;
    q.posicoes_ += p.posicoes_;
    q.alcances_ += p.alcances_;
    q.alcance_k_ += p.alcance_k_;
    q.alcance_K_ += p.alcance_K_;
    for (std::size_t g = 0; g < QUANTIDADES.size(); ++g) {
        principal_->colunas_[g].todos.junta(p.colunas_[g].todos);
        principal_->colunas_[g].interior.junta(p.colunas_[g].interior);
    }
}

Avaliacao Pontuacao::conclui(bool por_indice, bool posicoes_conferidas, int threads)
{
    Avaliacao a;
    a.vertices = std::size_t(verdade_.vertices());
    a.por_indice = por_indice;
    a.posicoes_conferidas = posicoes_conferidas;
    a.malha = verdade_.descricao();
    a.nome_do_anel = std::string(verdade_.nome_do_anel());
    a.com_grade = verdade_.chaves() != nullptr;
    const std::size_t interiores = std::size_t(verdade_.interiores());
    Armazem& arm = *armazem_;

    // A quantity each: every |exact| kept made the relative error, in the error's sign (its
    // set), and the largest; then the medians of both arrays over the interior and over all.
    std::array<Medianas, QUANTIDADES.size()> med{};
    std::vector<ErrosDaQuantidade<float>> simples;
    std::vector<ErrosDaQuantidade<double>> duplas;
    for (std::size_t g = 0; g < QUANTIDADES.size(); ++g) {
        const Somas& s = principal_->colunas_[g].todos;
        if (!dadas_[g] || s.n == 0) continue;
        const double escala = std::sqrt(s.exatos / double(s.n)), piso = escala > 0 ? PISO_RELATIVO * escala : 1;
        if (arm.compacto) simples.push_back({&arm.abs_f[g], &arm.rel_f[g], piso, &med[g]});
        else duplas.push_back({&arm.abs_d[g], &arm.rel_d[g], piso, &med[g]});
    }
    medianas<float>(simples, threads);
    medianas<double>(duplas, threads);

    for (std::size_t g = 0; g < QUANTIDADES.size(); ++g) {
        if (!dadas_[g]) continue;
        Coluna& c = principal_->colunas_[g];
        AvaliacaoQuantidade r{static_cast<Quantidade>(g), {}, {}};
        for (auto [s, e, total] : {std::tuple{&c.todos, &r.todos, a.vertices}, std::tuple{&c.interior, &r.interior, interiores}}) {
            e->n = s->n;
            e->faltando = total - s->n;
            if (s->n == 0) continue;
            e->rms = s->rms(s->quadrados);
            e->maximo = s->maximo;
            e->rel_maximo = s == &c.todos ? med[g].rel_max_todos : med[g].rel_max_interior;
            e->lugar_do_maximo = s->lugar;
            const double m = s->maior_exato > 0 ? s->maior_exato : NAN;
            e->maximo_sobre_maior = s->maximo / m;
            e->media_sobre_maior = s->absolutos / double(s->n) / m;
            e->pcpnet_L = s->pcpnet / double(s->n);
            e->pcpnet_rms = s->rms(s->pcpnet_quadrados);
        }
        r.interior.mediana = med[g].abs_interior;
        r.todos.mediana = med[g].abs_todos;
        r.interior.rel_mediana = med[g].rel_interior;
        r.todos.rel_mediana = med[g].rel_todos;
        a.quantidades.push_back(r);

        // The diagnoses, over the interior when it has any value.
        const Somas& s = c.interior.n > 0 ? c.interior : c.todos;
        if (s.n == 0) continue;
        const double antes = s.rms(s.quadrados);
        const double piso = PISO_DIAGNOSTICO * std::sqrt(std::max(s.exatos, s.estimados) / double(s.n));
        if (!(antes > piso)) continue;  // right to rounding: no mistake to name
        const Quantidade q = static_cast<Quantidade>(g);
        std::vector<Diagnostico> achados;
        auto tenta = [&](const char* nome, double soma) {
            const double depois = s.rms(soma);
            if (depois <= DIAGNOSTICO_FATOR * antes) achados.push_back({nome, q, antes, depois, {}});
        };
        auto iguais = [&](double x, double y) { return std::max(x, y) <= FATOR_IGUAIS * std::min(x, y) + piso; };
        auto troca = [&](Quantidade p, bool negada) { return s.trocas[2 * std::size_t(p) + (negada ? 1 : 0)]; };
        switch (q) {
        case Quantidade::K:
            tenta("K and H exchanged", troca(Quantidade::H, false));
            tenta("halved", s.metade);
            break;
        case Quantidade::H:
            tenta("other normal", troca(Quantidade::H, true));
            tenta("K and H exchanged", troca(Quantidade::K, false));
            tenta("doubled", s.dobro);
            if (s.minimo >= 0) tenta("magnitudes", s.magnitude);
            break;
        case Quantidade::k1:
        case Quantidade::k2: {
            const Quantidade outra = q == Quantidade::k1 ? Quantidade::k2 : Quantidade::k1;
            tenta("other normal", troca(outra, true));
            tenta("k1 and k2 exchanged", troca(outra, false));
            if (s.minimo >= 0) tenta("magnitudes", s.magnitude);
            break;
        }
        }
        // One mistake with two readings of the area: the mixed one only where it fits better.
        if (s.areas) {
            const double bar = s.rms(s.baricentrica), mista = s.rms(s.mista);
            if (mista < bar && !iguais(mista, bar)) tenta("integrated, mixed Voronoi area", s.mista);
            else tenta("integrated, barycentric area", s.baricentrica);
        }
        for (Diagnostico& d : achados)
            for (const Diagnostico& o : achados)
                if (&o != &d && iguais(d.rms_depois, o.rms_depois)) d.iguais.push_back(o.nome);
        a.diagnosticos.insert(a.diagnosticos.end(), achados.begin(), achados.end());
    }
    // Float32 positions near the estimate's own error.
    const Parte& pp = *principal_;
    if (posicoes_conferidas && pp.flutuantes_ && pp.posicoes_ > 0 && pp.alcances_ > 0) {
        const double k = std::sqrt(pp.alcance_k_ / double(pp.alcances_)), K = std::sqrt(pp.alcance_K_ / double(pp.alcances_));
        std::string perto;
        for (const auto& g : a.quantidades) {
            const double alcance = g.quantidade == Quantidade::K ? K : k;
            // (an estimate within a few float32 roundings of the exact values is not limited)
            if (g.interior.n > 0 && g.interior.rms <= 10 * alcance && g.interior.rms >= alcance / 10 && g.interior.rel_mediana > 1e-6) {
                char b[96];
                std::snprintf(b, sizeof b, "%s%s %.2e", perto.empty() ? "" : ", ", std::string(nome_de(QUANTIDADES[std::size_t(g.quantidade)])).c_str(),
                              g.interior.rms);
                perto += b;
            }
        }
        if (!perto.empty()) {
            char b[160];
            std::snprintf(b, sizeof b, "by about %.2e in 1/units (K: %.2e in 1/units^2)", k, K);
            a.avisos.push_back("the positions are float32: their rounding alone moves a discrete curvature on this mesh " + std::string(b) +
                               ", and the interior RMS errors (" + perto +
                               ") are within a factor of 10 of that; positions in double (--double) let an estimate do better");
        }
    }
    if (guarda_) a.estimativas = std::move(arm.guardadas);
    return a;
}

namespace {

std::string formata(const char* formato, double x)
{
    char b[64];
    std::snprintf(b, sizeof b, formato, x);
    return b;
}

// "H against the other normal", ...: how the table says each diagnosis.
std::string frase(const Diagnostico& d)
{
    const std::string q(nome_de(QUANTIDADES[std::size_t(d.quantidade)]));
    const bool k = d.quantidade == Quantidade::k1 || d.quantidade == Quantidade::k2;
    const std::string outra = d.quantidade == Quantidade::k1 ? "k2" : d.quantidade == Quantidade::k2 ? "k1" : d.quantidade == Quantidade::K ? "H" : "K";
    if (d.nome == "other normal") return q + " against the other normal" + (k ? " (negated, given as -" + outra + ")" : " (negated)");
    if (d.nome == "k1 and k2 exchanged" || d.nome == "K and H exchanged") return q + " exchanged with " + outra;
    if (d.nome == "magnitudes") return q + " given as its magnitude |" + q + "|";
    if (d.nome == "doubled") return q + " given as k1 + k2 (twice H: a Laplacian's length not halved)";
    if (d.nome == "halved") return q + " given halved (K / 2)";
    if (d.nome == "integrated, barycentric area") return q + " integrated over the barycentric area (value times area)";
    if (d.nome == "integrated, mixed Voronoi area") return q + " integrated over the mixed Voronoi area (value times area)";
    return q + " " + d.nome;
}

}  // namespace

std::string texto_avaliacao(const Avaliacao& a)
{
    std::string t = "estimate against the exact values of " + a.malha + ", " + std::to_string(a.vertices) + " vertices matched by " +
                    (a.por_indice ? "index" : "row order") +
                    (a.quantidades.empty() ? "; it gives no curvature\n" : "; errors in 1/units^2 (K) and 1/units (H, k1, k2)\n");
    if (!a.posicoes_conferidas)
        t += "the file gives no positions: scored as " + a.malha + ", which could not be checked\n";
    if (a.quantidades.empty()) return t;  // (vectors only: their lines follow)
    char b[256];
    std::snprintf(b, sizeof b, "%-8s  %-8s  %10s  %10s  %12s  %12s  %12s  %12s  %12s\n", "quantity", "vertices", "n", "missing", "rms",
                  "median", "max", "rel median", "rel max");
    t += b;
    for (const auto& g : a.quantidades) {
        const std::pair<const char*, const Estatisticas*> conjuntos[] = {{"all", &g.todos}, {"interior", &g.interior}};
        for (const auto& [nome, e] : conjuntos) {
            std::snprintf(b, sizeof b, "%-8s  %-8s  %10zu  %10zu", std::string(nome_de(QUANTIDADES[static_cast<int>(g.quantidade)])).c_str(), nome,
                          e->n, e->faltando);
            t += b;
            for (const double x : {e->rms, e->mediana, e->maximo, e->rel_mediana, e->rel_maximo})
                t += "  " + (e->n == 0 ? std::string(11, ' ') + "-" : formata("%12.5e", x));
            t += '\n';
        }
    }
    // The papers' figures, a row per quantity and set as above.
    std::snprintf(b, sizeof b, "%-8s  %-8s  %12s  %12s  %12s  %12s\n", "quantity", "vertices", "max/largest", "mean/largest", "PCPNet L",
                  "PCPNet RMS");
    t += b;
    for (const auto& g : a.quantidades) {
        const std::pair<const char*, const Estatisticas*> conjuntos[] = {{"all", &g.todos}, {"interior", &g.interior}};
        for (const auto& [nome, e] : conjuntos) {
            std::snprintf(b, sizeof b, "%-8s  %-8s", std::string(nome_de(QUANTIDADES[static_cast<int>(g.quantidade)])).c_str(), nome);
            t += b;
            for (const double x : {e->maximo_sobre_maior, e->media_sobre_maior, e->pcpnet_L, e->pcpnet_rms})
                t += "  " + (e->n == 0 || std::isnan(x) ? std::string(11, ' ') + "-" : formata("%12.5e", x));
            t += '\n';
        }
    }
    for (const auto& g : a.quantidades) {
        const Estatisticas& e = g.todos;
        if (e.n == 0) continue;
        const std::string nome(nome_de(QUANTIDADES[static_cast<int>(g.quantidade)]));
        const long long v = static_cast<long long>(e.lugar_do_maximo.vertice);
        if (a.com_grade)
            std::snprintf(b, sizeof b, "largest %s error %.5e at vertex %lld (%s, k) = (%d, %d), t = %.6g\n", nome.c_str(), e.maximo, v,
                          a.nome_do_anel.c_str(), e.lugar_do_maximo.anel, e.lugar_do_maximo.k, e.lugar_do_maximo.t);
        else
            std::snprintf(b, sizeof b, "largest %s error %.5e at point %lld, t = %.6g\n", nome.c_str(), e.maximo, v, e.lugar_do_maximo.t);
        t += b;
    }
    for (const auto& x : a.avisos) t += "warning: " + x + "\n";
    // Diagnoses that cannot be told apart on this mesh: one line, at the first of them.
    for (std::size_t i = 0; i < a.diagnosticos.size(); ++i) {
        const Diagnostico& d = a.diagnosticos[i];
        auto igual = [&](const Diagnostico& o) {
            return o.quantidade == d.quantidade && std::find(d.iguais.begin(), d.iguais.end(), o.nome) != d.iguais.end();
        };
        if (std::any_of(a.diagnosticos.begin(), a.diagnosticos.begin() + std::ptrdiff_t(i), igual)) continue;
        std::string frases = frase(d);
        for (std::size_t j = i + 1; j < a.diagnosticos.size(); ++j)
            if (igual(a.diagnosticos[j])) frases += " or " + frase(a.diagnosticos[j]);
        if (!d.iguais.empty()) frases += ", which this mesh cannot tell apart";
        t += "looks like " + frases + ": undone, RMS " + formata("%.5e", d.rms_antes) + " \u2192 " + formata("%.5e", d.rms_depois) + "\n";
    }
    return t;
}

std::string json_avaliacao(const Avaliacao& a)
{
    auto numero = [](double x) { return formata("%.17g", x); };
    auto objeto = [&](const Estatisticas& e) {
        std::string t = "\"n\": " + std::to_string(e.n) + ", \"missing\": " + std::to_string(e.faltando);
        const std::pair<const char*, double> campos_json[] = {{"rms", e.rms}, {"median", e.mediana}, {"max", e.maximo},
                                                              {"rel_median", e.rel_mediana}, {"rel_max", e.rel_maximo}};
        for (const auto& [nome, x] : campos_json) t += std::string(", \"") + nome + "\": " + (e.n == 0 ? "null" : numero(x));
        const Lugar& l = e.lugar_do_maximo;
        t += ", \"max_at\": " + (e.n == 0 ? std::string("null")
                                          : "{\"vertex\": " + std::to_string(l.vertice) +
                                                (a.com_grade ? ", \"i\": " + std::to_string(l.anel) + ", \"k\": " + std::to_string(l.k) : "") +
                                                ", \"t\": " + numero(l.t) + "}");
        const std::pair<const char*, double> figuras[] = {{"max_over_largest", e.maximo_sobre_maior}, {"mean_over_largest", e.media_sobre_maior},
                                                          {"pcpnet_L", e.pcpnet_L}, {"pcpnet_rms", e.pcpnet_rms}};
        for (const auto& [nome, x] : figuras) t += std::string(", \"") + nome + "\": " + (e.n == 0 || std::isnan(x) ? "null" : numero(x));
        return t;
    };
    std::string t = "{";
    for (const auto& g : a.quantidades) {
        t += "\n  \"" + std::string(nome_de(QUANTIDADES[static_cast<int>(g.quantidade)])) + "\": {" + objeto(g.todos) + ", \"interior\": {" +
             objeto(g.interior) + "}},";
    }
    t += "\n  \"diagnoses\": [";
    for (std::size_t i = 0; i < a.diagnosticos.size(); ++i) {
        const auto& d = a.diagnosticos[i];
        t += std::string(i ? ",\n    " : "\n    ") + "{\"name\": \"" + d.nome + "\", \"quantity\": \"" +
             std::string(nome_de(QUANTIDADES[std::size_t(d.quantidade)])) + "\", \"rms_before\": " + numero(d.rms_antes) +
             ", \"rms_after\": " + numero(d.rms_depois) + ", \"alike\": [";
        for (std::size_t j = 0; j < d.iguais.size(); ++j) t += std::string(j ? ", " : "") + "\"" + d.iguais[j] + "\"";
        t += "]}";
    }
    t += a.diagnosticos.empty() ? "],\n" : "\n  ],\n";
    auto citado = [](const std::string& x) {
        std::string r = "\"";
        for (const char c : x) {
            if (c == '"' || c == '\\') r += '\\';
            r += c;
        }
        return r + '"';
    };
    t += "  \"warnings\": [";
    for (std::size_t i = 0; i < a.avisos.size(); ++i) t += (i ? ", " : "") + citado(a.avisos[i]);
    t += "],\n";
    t += "  \"mesh\": " + citado(a.malha) + ",\n  \"positions_checked\": " + (a.posicoes_conferidas ? "true" : "false") + "\n}\n";
    return t;
}
