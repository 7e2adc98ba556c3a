// A file's points and triangles as a source of blocks, each block's values made when asked for.
#include <cstdio>

#include "exporter/esteira.h"
#include "exporter/exportacao.h"
#include "exporter/plano.h"
#include "exporter/pontos.h"

namespace {

class FontePontos : public Fonte {
public:
    static constexpr std::int64_t PEDACO = 4096;
    FontePontos(const Pontos& v, std::span<const std::array<std::int64_t, 3>> c, const Perfil& p, std::string d)
        : v_(v), c_(c), p_(p), descricao_(std::move(d)) {}
    int blocos_de_vertices() const override { return int((vertices() + PEDACO - 1) / PEDACO); }
    int blocos_de_celulas() const override { return int((celulas() + PEDACO - 1) / PEDACO); }
    std::int64_t vertices() const override { return v_.n; }
    bool calcula() const override { return true; }
    std::int64_t celulas() const override { return std::int64_t(c_.size()); }
    std::int64_t triangulos() const override { return celulas(); }
    std::int64_t indices_das_celulas() const override { return 3 * celulas(); }
    std::int64_t primeiro_do_bloco(int bloco) const override { return std::min(std::int64_t(bloco) * PEDACO, vertices()); }
    std::span<const Valores> vertices(int bloco, std::vector<Valores>& saida, Campos) const override
    {
        const std::int64_t de = primeiro_do_bloco(bloco), ate = primeiro_do_bloco(bloco + 1);
        thread_local std::vector<PontoEscrito> feitos;
        feitos.resize(std::size_t(ate - de));
        v_.faz(de, ate, feitos.data());
        saida.resize(std::size_t(ate - de));
        for (std::int64_t i = de; i < ate; ++i) {
            const PontoEscrito& x = feitos[std::size_t(i - de)];
            const Ponto& e = x.pe;
            Valores& v = saida[std::size_t(i - de)];
            copia3(v.pos, x.posicao);
            copia3(v.n, e.normal);
            copia3(v.t1, e.tangente1);
            copia3(v.t2, e.tangente2);
            copia3(v.d1, e.d1);
            copia3(v.d2, e.d2);
            v.K = e.K;
            v.H = e.H;
            v.k1 = e.k1;
            v.k2 = e.k2;
            v.t = e.t;
            v.theta = e.theta;
            v.distancia = x.distancia;
            v.i = std::int32_t(i);
            v.k = 0;
            v.s = p_.segmento_de(e.t);
        }
        return saida;
    }
    void celulas(int bloco, std::vector<Celula>& saida) const override
    {
        const std::size_t de = std::min(std::size_t(bloco) * PEDACO, c_.size()), ate = std::min(de + PEDACO, c_.size());
        saida.resize(ate - de);
        for (std::size_t i = de; i < ate; ++i)
            saida[i - de] = Celula{3, {std::int32_t(c_[i][0]), std::int32_t(c_[i][1]), std::int32_t(c_[i][2]), 0}};
    }
    std::int64_t indices_antes_do_bloco(int bloco) const override { return 3 * std::min(std::int64_t(bloco) * PEDACO, celulas()); }
    const char* nome_do_anel() const override { return "i"; }
    bool de_pontos() const override { return true; }
    std::string linhas_vtk() const override { return {}; }
    std::string descricao() const override { return descricao_; }

private:
    const Pontos& v_;
    std::span<const std::array<std::int64_t, 3>> c_;
    const Perfil& p_;
    std::string descricao_;
};

}  // namespace

Pontos pontos_guardados(std::span<const PontoEscrito> pontos)
{
    return {std::int64_t(pontos.size()), [pontos](std::int64_t de, std::int64_t ate, PontoEscrito* saida) {
                std::copy(pontos.begin() + de, pontos.begin() + ate, saida);
            }};
}

std::optional<std::string> grava_pontos(const std::string& caminho, const Pontos& pontos,
                                        std::span<const std::array<std::int64_t, 3>> triangulos, const std::string& descricao,
                                        const Perfil& perfil, Formato formato, Quantidade qualidade, Precisao precisao, int linhas)
{
    const FontePontos f(pontos, triangulos, perfil, descricao);
    return grava(caminho, [&](const EscreveBloco& e) { return escreve_fonte_em_paralelo(f, perfil, formato, qualidade, e, linhas, precisao); });
}

std::optional<std::string> grava_xyz(const std::string& prefixo, const Pontos& pontos, Precisao precisao)
{
    const char* formato = precisao == Precisao::dupla ? "%.17g" : "%.9g";
    std::optional<std::string> falha;
    const auto arquivo = [&](const char* fim, int n, const auto& valores) {
        const auto f = grava(prefixo + fim, [&](const EscreveBloco& e) -> std::optional<std::string> {
            std::string t;
            char b[32];
            std::vector<PontoEscrito> bloco;
            for (std::int64_t de = 0; de < pontos.n; de += 4096) {
              const std::int64_t ate = std::min(pontos.n, de + 4096);
              bloco.resize(std::size_t(ate - de));
              pontos.faz(de, ate, bloco.data());
              for (const PontoEscrito& p : bloco) {
                const auto v = valores(p);
                for (int i = 0; i < n; ++i) {
                    const double x = v[std::size_t(i)] == 0 ? 0 : v[std::size_t(i)];  // no negative zero
                    std::snprintf(b, sizeof b, formato, precisao == Precisao::dupla ? x : double(float(x)));
                    t += b;
                    t += i + 1 < n ? ' ' : '\n';
                }
                if (t.size() >= (std::size_t(1) << 20)) {
                    if (auto erro = e(t)) return erro;
                    t.clear();
                }
              }
            }
            return t.empty() ? std::nullopt : e(t);
        });
        if (f && !falha) falha = f;
    };
    arquivo(".xyz", 3, [](const PontoEscrito& p) { return p.posicao; });
    arquivo(".normals", 3, [](const PontoEscrito& p) { return p.pe.normal; });
    arquivo(".curv", 2, [](const PontoEscrito& p) { return std::array<double, 2>{p.pe.k1, p.pe.k2}; });
    return falha;
}
