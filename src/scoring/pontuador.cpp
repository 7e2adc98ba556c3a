#include "scoring/pontuador.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <thread>

#include "scoring/em_paralelo.h"

namespace {

// Points per range, about: a range is the parallels that start before the next multiple.
constexpr std::int64_t PONTOS_POR_TRECHO = std::int64_t(1) << 14;

// The first of two wrong positions: by line where lines are kept, else by vertex.
bool antes(const PosicaoErrada& a, const PosicaoErrada& b, bool por_linha)
{
    if (por_linha && a.linha != b.linha) return a.linha < b.linha;
    return a.vertice < b.vertice;
}

}  // namespace

Pontuador::Pontuador(Verdade& verdade, std::array<bool, QUANTIDADES.size()> dadas, bool posicoes, bool linhas, bool guarda, int tarefas)
    : pontuacao_(verdade, dadas, guarda), dadas_(dadas), posicoes_(posicoes), linhas_(linhas), tarefas_(std::max(1, tarefas))
{
    const std::int64_t n = verdade.vertices();
    cortes_.push_back(0);
    for (std::int64_t v = PONTOS_POR_TRECHO; v < n; v += PONTOS_POR_TRECHO) {
        const std::int64_t c = verdade.corte(v);
        if (c > cortes_.back() && c < n) cortes_.push_back(c);
    }
    cortes_.push_back(n);
    trechos_ = std::vector<std::atomic<Trecho*>>(cortes_.size() - 1);
}

Pontuador::~Pontuador() = default;

void Pontuador::ativa(Quantidade g)
{
    const std::size_t q = std::size_t(g);
    if (dadas_[q]) return;
    std::lock_guard<std::mutex> trava(m_);
    dadas_[q] = true;
    pontuacao_.ativa(g);
    for (auto& t : donos_)
        if (!t->pontuado) t->valores[q].assign(std::size_t(t->ate - t->de), std::numeric_limits<double>::quiet_NaN());
}

Trecho& Pontuador::trecho(std::int64_t v)
{
    const std::size_t i = std::size_t(std::upper_bound(cortes_.begin(), cortes_.end(), v) - cortes_.begin()) - 1;
    if (Trecho* t = trechos_[i].load(std::memory_order_acquire)) return *t;
    auto t = std::make_unique<Trecho>();
    t->de = cortes_[i];
    t->ate = cortes_[i + 1];
    const std::size_t n = std::size_t(t->ate - t->de);
    const double nan = std::numeric_limits<double>::quiet_NaN();
    // Columns of ranges scored taken under the lock, and filled outside it: a fresh column's
    // pages are faulted in on this thread while others make their own ranges.
    std::array<bool, QUANTIDADES.size()> dadas;
    {
        std::lock_guard<std::mutex> trava(m_);
        dadas = dadas_;
        auto toma = [&](std::vector<double>& c) {
            if (!colunas_livres_.empty()) c = std::move(colunas_livres_.back()), colunas_livres_.pop_back();
        };
        if (posicoes_) toma(t->posicoes);
        for (std::size_t g = 0; g < QUANTIDADES.size(); ++g)
            if (dadas[g]) toma(t->valores[g]);
        if (linhas_ && !linhas_livres_.empty()) t->linhas = std::move(linhas_livres_.back()), linhas_livres_.pop_back();
    }
    if (posicoes_) t->posicoes.assign(3 * n, nan);
    for (std::size_t g = 0; g < QUANTIDADES.size(); ++g)
        if (dadas[g]) t->valores[g].assign(n, nan);
    if (linhas_) t->linhas.assign(n, 0);
    std::lock_guard<std::mutex> trava(m_);
    if (Trecho* x = trechos_[i].load(std::memory_order_relaxed)) {
        // Another thread made it first: the columns go back for the next ranges.
        if (t->posicoes.capacity() > 0) colunas_livres_.push_back(std::move(t->posicoes));
        for (auto& c : t->valores)
            if (c.capacity() > 0) colunas_livres_.push_back(std::move(c));
        if (t->linhas.capacity() > 0) linhas_livres_.push_back(std::move(t->linhas));
        return *x;
    }
    for (std::size_t g = 0; g < QUANTIDADES.size(); ++g)  // a quantity added meanwhile
        if (dadas_[g] && !dadas[g]) t->valores[g].assign(n, nan);
    trechos_[i].store(t.get(), std::memory_order_release);
    donos_.push_back(std::move(t));
    return *donos_.back();
}

void Pontuador::escritos(Trecho& t, std::int64_t n)
{
    if (t.escritos.fetch_add(n, std::memory_order_acq_rel) + n == t.ate - t.de) pontua(t);
}

void Pontuador::confere_tambem(std::int64_t v, std::uint64_t linha, const double p[3])
{
    std::lock_guard<std::mutex> trava(m_);
    tambem_.push_back({v, linha, {p[0], p[1], p[2]}});
}

void Pontuador::nota(const PosicaoErrada& e)
{
    std::lock_guard<std::mutex> trava(m_);
    if (!errada_ || antes(e, *errada_, linhas_)) errada_ = e;
}

void Pontuador::pontua(Trecho& t)
{
    std::unique_ptr<Pontuacao::Parte> parte;
    {
        std::lock_guard<std::mutex> trava(m_);
        if (!livres_.empty()) {
            parte = std::move(livres_.back());
            livres_.pop_back();
        } else {
            parte = pontuacao_.parte();
        }
    }
    std::optional<PosicaoErrada> errada;
    for (std::int64_t v = t.de; v < t.ate; ++v) {
        const std::size_t i = std::size_t(v - t.de);
        if (posicoes_ && !std::isnan(t.posicoes[3 * i])) {
            const double* p = &t.posicoes[3 * i];
            if (!parte->mesma_posicao(v, p)) {
                const PosicaoErrada e{v, linhas_ ? t.linhas[i] : 0, {p[0], p[1], p[2]}};
                if (!errada || antes(e, *errada, linhas_)) errada = e;
                continue;
            }
        }
        if (errada) continue;  // refused: only the first wrong position matters
        for (std::size_t g = 0; g < QUANTIDADES.size(); ++g)
            if (!t.valores[g].empty() && !std::isnan(t.valores[g][i])) parte->soma(Quantidade(g), v, t.valores[g][i]);
    }
    if (errada) nota(*errada);
    std::unique_ptr<Pontuacao::Parte> somas = parte->retira();
    const std::size_t indice = std::size_t(std::upper_bound(cortes_.begin(), cortes_.end(), t.de) - cortes_.begin()) - 1;
    std::lock_guard<std::mutex> trava(m_);
    livres_.push_back(std::move(parte));
    // The range's values are scored: its columns go to the next ranges.
    auto devolve = [&](std::vector<double>& c) {
        if (c.capacity() > 0) colunas_livres_.push_back(std::move(c));
        c = std::vector<double>();
    };
    devolve(t.posicoes);
    for (auto& c : t.valores) devolve(c);
    if (t.linhas.capacity() > 0) linhas_livres_.push_back(std::move(t.linhas));
    t.linhas = std::vector<std::uint64_t>();
    prontas_.emplace(indice, std::move(somas));
    for (auto i = prontas_.begin(); i != prontas_.end() && i->first == a_juntar_; i = prontas_.erase(i), ++a_juntar_) pontuacao_.junta(*i->second);
    t.pontuado = true;
}

std::variant<Avaliacao, PosicaoErrada> Pontuador::conclui(bool por_indice, bool conferidas)
{
    std::vector<Trecho*> resto;
    for (auto& t : trechos_)
        if (Trecho* x = t.load(std::memory_order_acquire); x && !x->pontuado) resto.push_back(x);
    em_threads(resto.size(), tarefas_, [&](std::size_t i) { pontua(*resto[i]); });
    // The ranges never written are between: the rest joined in range order.
    for (auto& [i, somas] : prontas_) pontuacao_.junta(*somas);
    prontas_.clear();
    if (posicoes_) {
        for (const PosicaoErrada& e : tambem_) {
            auto parte = pontuacao_.parte();
            if (!parte->mesma_posicao(e.vertice, e.p.data())) nota(e);
        }
    }
    if (errada_) return *errada_;
    // The columns and parts kept for further ranges, freed beside the medians.
    auto libera = [c = std::move(colunas_livres_), l = std::move(linhas_livres_), p = std::move(livres_)]() mutable {
        c.clear();
        l.clear();
        p.clear();
    };
    if (tarefas_ == 1) {
        libera();
        return pontuacao_.conclui(por_indice, conferidas, tarefas_);
    }
    struct Juntando {
        std::thread t;
        ~Juntando() { t.join(); }
    } liberando{std::thread(std::move(libera))};
    return pontuacao_.conclui(por_indice, conferidas, tarefas_);
}

std::variant<Avaliacao, std::string> Pontuador::conclui(bool conferidas, std::optional<std::string> falha,
                                                   const std::function<std::string(const PosicaoErrada&)>& diz)
{
    auto r = conclui(false, conferidas);
    if (const auto* e = std::get_if<PosicaoErrada>(&r)) return diz(*e);
    if (falha) return *falha;
    return std::get<Avaliacao>(std::move(r));
}
