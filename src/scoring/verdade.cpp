#include "scoring/verdade.h"

#include "surface/formata.h"
#include "surface/juncoes.h"
#include "surface/vertice_guardado.h"

#include <algorithm>
#include <cmath>
#include <unordered_map>

namespace {

using V3 = std::array<double, 3>;

V3 menos(const V3& a, const V3& b) { return {a[0] - b[0], a[1] - b[1], a[2] - b[2]}; }
double escalar(const V3& a, const V3& b) { return a[0] * b[0] + a[1] * b[1] + a[2] * b[2]; }
V3 vetorial(const V3& a, const V3& b) { return {a[1] * b[2] - a[2] * b[1], a[2] * b[0] - a[0] * b[2], a[0] * b[1] - a[1] * b[0]}; }

std::int64_t chave(int anel, int k) { return (static_cast<std::int64_t>(anel) << 32) ^ static_cast<std::uint32_t>(k); }

// The points alone, shared by the copies (read only).
class VerdadePontos : public Verdade {
public:
    VerdadePontos(Tabela<Exato> v, std::string descricao)
        : v_(std::make_shared<const Tabela<Exato>>(std::move(v))), descricao_(std::move(descricao))
    {
        for (const Exato& e : *v_) interiores_ += e.interior;
    }
    VerdadePontos(std::span<const Exato> v, std::string descricao) : VerdadePontos(Tabela<Exato>(v.begin(), v.end()), std::move(descricao)) {}
    std::int64_t vertices() const override { return std::int64_t(v_->size()); }
    std::int64_t interiores() const override { return interiores_; }
    const Exato& vertice(std::int64_t v) override { return (*v_)[std::size_t(v)]; }
    std::string descricao() const override { return descricao_; }
    std::string opcoes() const override { return ""; }
    std::unique_ptr<Verdade> copia() const override { return std::make_unique<VerdadePontos>(*this); }
    std::span<const Exato> pontos() const { return *v_; }

private:
    std::shared_ptr<const Tabela<Exato>> v_;
    std::int64_t interiores_ = 0;
    std::string descricao_;
};

// A table's (ring, sample) pairs, hashed.
class ChavesTabela : public ChavesDaGrade {
public:
    ChavesTabela(std::span<const Exato> v, std::string anel) : anel_(std::move(anel))
    {
        posicao_.reserve(v.size());
        for (std::size_t i = 0; i < v.size(); ++i) posicao_.emplace(chave(v[i].indice, v[i].k), std::int64_t(i));
    }
    std::int64_t indice_de(int anel, int k) const override
    {
        const auto p = posicao_.find(chave(anel, k));
        return p == posicao_.end() ? -1 : p->second;
    }
    std::string_view nome_do_anel() const override { return anel_; }

private:
    std::unordered_map<std::int64_t, std::int64_t> posicao_;
    std::string anel_;
};

class VerdadeTabela : public VerdadePontos {
public:
    VerdadeTabela(const std::vector<Exato>& v, std::string descricao, std::string anel)
        : VerdadePontos(std::span<const Exato>(v), std::move(descricao)), chaves_(std::make_shared<const ChavesTabela>(pontos(), std::move(anel))) {}
    const ChavesDaGrade* chaves() const override { return chaves_.get(); }
    std::unique_ptr<Verdade> copia() const override { return std::make_unique<VerdadeTabela>(*this); }

private:
    std::shared_ptr<const ChavesTabela> chaves_;
};

// The viewer's grid: ring j, sample k is vertex j * aSteps + k.
class ChavesVisualizador : public ChavesDaGrade {
public:
    std::int64_t indice_de(int j, int k) const override { return j >= 0 && j < ANEIS && k >= 0 && k < aSteps ? j * aSteps + k : -1; }
    std::string_view nome_do_anel() const override { return "j"; }
};

class VerdadeVisualizador : public VerdadePontos {
public:
    VerdadeVisualizador(const Superficie& s, const Perfil& p) : VerdadePontos(std::span<const Exato>(exatos_do_visualizador(s, p)), "the viewer's 36 x 30 grid") {}
    const ChavesDaGrade* chaves() const override { return &chaves_; }
    std::unique_ptr<Verdade> copia() const override { return std::make_unique<VerdadeVisualizador>(*this); }

private:
    ChavesVisualizador chaves_;
};

// A --grade mesh's parallel k holds vertices primeiro(k) .. primeiro(k) + vertices_no_paralelo(k) - 1.
class ChavesMalha : public ChavesDaGrade {
public:
    explicit ChavesMalha(const Malha& m) : m_(m) {}
    std::int64_t indice_de(int i, int k) const override
    {
        if (k < 0 || k >= m_.paralelos() || i < 0 || i >= m_.vertices_no_paralelo(k)) return -1;
        return m_.primeiro(k) + i;
    }
    std::string_view nome_do_anel() const override { return "i"; }

private:
    const Malha& m_;
};

// The mesh's parallels analysed as they are asked for; the last few are kept, so a walk in
// index order analyses each once (a few walks, a few times). A walk that jumps about gets
// the whole table instead.
class VerdadeMalha : public Verdade {
public:
    explicit VerdadeMalha(const Malha& m) : m_(m), chaves_(m) {}
    std::int64_t vertices() const override { return m_.vertices(); }
    std::int64_t interiores() const override
    {
        std::int64_t n = 0;
        for (int k = 0; k < m_.paralelos(); ++k) n += m_.interior(k) ? m_.vertices_no_paralelo(k) : 0;
        return n;
    }
    const Exato& vertice(std::int64_t v) override
    {
        if (!tabela_.empty()) return tabela_[std::size_t(v)];
        if (v < inicio_ || v >= fim_) {
            int k = 0;
            for (int a = 0, b = m_.paralelos() - 1; a <= b;) {  // the last parallel starting at or before v
                const int c = a + (b - a) / 2;
                if (m_.primeiro(c) <= v) k = c, a = c + 1;
                else b = c - 1;
            }
            if (++preparos_ > 8 * std::int64_t(m_.paralelos()) + 16) {
                tabela_ = exatos_da_grade(m_);
                return tabela_[std::size_t(v)];
            }
            prepara(k);
        }
        return atual_[std::size_t(v - inicio_)];
    }
    const ChavesDaGrade* chaves() const override { return &chaves_; }
    std::unique_ptr<Verdade> copia() const override { return std::make_unique<VerdadeMalha>(m_); }
    std::int64_t corte(std::int64_t v) const override
    {
        int a = 0, b = m_.paralelos();  // the first parallel starting at or after v, in [a, b]
        while (a < b) {
            const int c = a + (b - a) / 2;
            if (m_.primeiro(c) < v) a = c + 1;
            else b = c;
        }
        return a == m_.paralelos() ? m_.vertices() : m_.primeiro(a);
    }
    std::string descricao() const override
    {
        const Grade& g = m_.grade();
        std::string d = "--grade " + std::to_string(g.aneis) + "," + std::to_string(g.passos);
        if (g.diagonais == Diagonais::alternadas) d += ", diagonals alternadas";
        if (g.tremor > 0) d += ", tremor " + mais_curto(g.tremor) + ", seed " + std::to_string(g.semente);
        return d;
    }
    std::string opcoes() const override
    {
        const Grade& g = m_.grade();
        std::string d = "--grade " + std::to_string(g.aneis) + "," + std::to_string(g.passos);
        if (g.diagonais == Diagonais::alternadas) d += " --diagonais alternadas";
        if (g.tremor > 0) d += " --tremor " + mais_curto(g.tremor) + " --semente " + std::to_string(g.semente);
        return d;
    }

private:
    // Parallel k's vertices, analysed or kept. The least recently used is the one replaced, so
    // the parallel just looked up outlives the next lookup: a strip holds both of its own.
    const std::vector<Vertice>& bruto(int k)
    {
        Guardado* velho = &cache_[0];
        for (auto& c : cache_) {
            if (c.k == k) {
                c.uso = ++relogio_;
                return c.v;
            }
            if (c.uso < velho->uso) velho = &c;
        }
        velho->k = k;
        velho->uso = ++relogio_;
        m_.paralelo(k, velho->v);
        return velho->v;
    }
    void prepara(int k)
    {
        atual_.clear();
        const bool interior = m_.interior(k);
        for (const Vertice& x : bruto(k)) {
            atual_.push_back(exato_de(x.ponto, x.anel, x.k, interior));
        }
        const std::int64_t base = m_.primeiro(k);
        const int P = m_.paralelos();
        Exato fora;  // the corners on the neighbouring parallels
        // The strips either side: strip f joins parallel f to f + 1 (mod P on a closed grid).
        // The strip below was the one above when the parallel below was prepared: its shares
        // of this parallel's areas were kept then, the first added to each vertex either way.
        const int abaixo = m_.fechada() ? (k - 1 + P) % P : k - 1;
        const bool guardada = faixa_seguinte_ >= 0 && faixa_seguinte_ == abaixo && seguinte_.size() == atual_.size();
        if (guardada)
            for (std::size_t i = 0; i < atual_.size(); ++i) {
                atual_[i].area_baricentrica = seguinte_[i].area_baricentrica;
                atual_[i].area_mista = seguinte_[i].area_mista;
            }
        faixa_seguinte_ = -1;
        for (int faixa : {k - 1, k}) {
            if (m_.fechada()) faixa = (faixa + P) % P;
            if (faixa < 0 || faixa >= m_.passos()) continue;
            if (faixa == abaixo && guardada) continue;
            const int de = faixa, ate = (faixa + 1) % P;
            const auto& baixo = bruto(de);
            const auto& cima = bruto(ate);
            const std::int64_t inicio_baixo = m_.primeiro(de), inicio_cima = m_.primeiro(ate);
            auto dentro = [](std::int64_t n, std::int64_t inicio, std::size_t tamanho) { return n >= inicio && n < inicio + std::int64_t(tamanho); };
            auto posicao = [&](std::int32_t n) -> const V3& {
                return dentro(n, inicio_baixo, baixo.size()) ? baixo[std::size_t(n - inicio_baixo)].ponto.position
                                                             : cima[std::size_t(n - inicio_cima)].ponto.position;
            };
            // The strip above keeps its shares of the parallel above, for that parallel's turn.
            const bool acima = faixa != abaixo && ate != k;
            if (acima) {
                seguinte_.assign(cima.size(), Exato{});
                faixa_seguinte_ = faixa;
            }
            auto destino = [&](std::int32_t n) -> Exato& {
                if (dentro(n, base, atual_.size())) return atual_[std::size_t(n - base)];
                if (acima && dentro(n, inicio_cima, seguinte_.size())) return seguinte_[std::size_t(n - inicio_cima)];
                return fora;
            };
            m_.tira(faixa, triangulos_);
            for (const Triangulo& t : triangulos_) soma_areas(posicao(t.a), posicao(t.b), posicao(t.c), destino(t.a), destino(t.b), destino(t.c));
        }
        inicio_ = base;
        fim_ = base + std::int64_t(atual_.size());
    }

    const Malha& m_;
    ChavesMalha chaves_;
    struct Guardado {
        int k = -1;
        std::uint64_t uso = 0;  // when last looked up, by relogio_
        std::vector<Vertice> v;
    };
    std::array<Guardado, 4> cache_;
    std::uint64_t relogio_ = 0;
    std::int64_t inicio_ = 0, fim_ = 0;  // the vertices of the parallel prepared last (none before the first)
    std::vector<Exato> atual_;
    // The areas' shares of parallel faixa_seguinte_ + 1 from strip faixa_seguinte_ (-1: none).
    std::vector<Exato> seguinte_;
    int faixa_seguinte_ = -1;
    std::vector<Triangulo> triangulos_;
    std::int64_t preparos_ = 0;
    std::vector<Exato> tabela_;
};

}  // namespace

void soma_areas(const V3& a, const V3& b, const V3& c, Exato& pa, Exato& pb, Exato& pc)
{
    const V3 ab = menos(b, a), ac = menos(c, a), bc = menos(c, b);
    const V3 n = vetorial(ab, ac);
    const double area = 0.5 * std::sqrt(escalar(n, n));
    pa.area_baricentrica += area / 3;
    pb.area_baricentrica += area / 3;
    pc.area_baricentrica += area / 3;
    if (area == 0) return;
    // The cosines' signs say which angle, if any, is obtuse; the cotangents are dot / |cross|.
    const double da = escalar(ab, ac), db = -escalar(ab, bc), dc = escalar(ac, bc);
    Exato* cantos[3] = {&pa, &pb, &pc};
    if (da < 0 || db < 0 || dc < 0) {
        const double d[3] = {da, db, dc};
        for (int i = 0; i < 3; ++i) cantos[i]->area_mista += d[i] < 0 ? area / 2 : area / 4;
        return;
    }
    const double dobro = 2 * area;  // |ab x ac|
    const double cot_a = da / dobro, cot_b = db / dobro, cot_c = dc / dobro;
    // Voronoi region of a corner: (|PQ|^2 cot R + |PR|^2 cot Q) / 8.
    pa.area_mista += (escalar(ab, ab) * cot_c + escalar(ac, ac) * cot_b) / 8;
    pb.area_mista += (escalar(ab, ab) * cot_c + escalar(bc, bc) * cot_a) / 8;
    pc.area_mista += (escalar(ac, ac) * cot_b + escalar(bc, bc) * cot_a) / 8;
}

std::unique_ptr<Verdade> verdade_dos_pontos(Tabela<Exato> pontos, std::string descricao)
{
    return std::make_unique<VerdadePontos>(std::move(pontos), std::move(descricao));
}

std::unique_ptr<Verdade> verdade_da_tabela(std::vector<Exato> vertices, std::string descricao, std::string nome_do_anel)
{
    return std::make_unique<VerdadeTabela>(vertices, std::move(descricao), std::move(nome_do_anel));
}

std::vector<Exato> exatos_do_visualizador(const Superficie& s, const Perfil& p)
{
    const std::vector<double> saltos = juncoes_com_salto(p);
    const auto interior = [&](int k) { return (k > 0 || p.fechado()) && !em_salto(saltos, double(k) / aSteps); };
    std::vector<Exato> r;
    r.reserve(ANEIS * aSteps);
    for (int j = 0; j < ANEIS; ++j)
        for (int k = 0; k < aSteps; ++k) {
            Exato e = exato_de(vertice_guardado(s, j, k), j, k, interior(k));
            e.t = double(k) / aSteps;  // the sample's own t, not the store's float
            r.push_back(e);
        }
    // The PLY's triangles: each cell (j,k)(j,k+1)(j+1,k+1)(j+1,k) as a fan from its first
    // corner, a triangle where (j,k) and (j+1,k) are both on the axis; a closed store's last
    // sample joins its first.
    auto pos = [&](int j, int k) {
        const float* x = s.pts_super[j % ANEIS][k % aSteps];
        return V3{x[0], x[1], x[2]};
    };
    auto e = [&](int j, int k) -> Exato& { return r[std::size_t((j % ANEIS) * aSteps + k % aSteps)]; };
    auto no_eixo = [&](int j, int k) { return s.pts_super[j % ANEIS][k][0] == 0 && s.pts_super[j % ANEIS][k][2] == 0; };
    for (int j = 0; j < ANEIS; ++j)
        for (int k = 0; k + 1 < aSteps || (s.fechado && k < aSteps); ++k) {
            soma_areas(pos(j, k), pos(j, k + 1), pos(j + 1, k + 1), e(j, k), e(j, k + 1), e(j + 1, k + 1));
            if (!(no_eixo(j, k) && no_eixo(j + 1, k))) soma_areas(pos(j, k), pos(j + 1, k + 1), pos(j + 1, k), e(j, k), e(j + 1, k + 1), e(j + 1, k));
        }
    return r;
}

std::unique_ptr<Verdade> verdade_do_visualizador(const Superficie& s, const Perfil& p) { return std::make_unique<VerdadeVisualizador>(s, p); }

std::unique_ptr<Verdade> verdade_da_grade(const Malha& m) { return std::make_unique<VerdadeMalha>(m); }

std::vector<Exato> exatos_da_grade(const Malha& m)
{
    VerdadeMalha v(m);
    std::vector<Exato> r;
    r.reserve(std::size_t(m.vertices()));
    for (std::int64_t i = 0; i < m.vertices(); ++i) r.push_back(v.vertice(i));
    return r;
}
