// A file's points and triangles as a source of blocks, each block's values made when asked for.
#include <algorithm>
#include <cstdio>
#include <thread>

#include "exporter/esteira.h"
#include "exporter/exportacao.h"
#include "exporter/gravacao.h"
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
            Valores& v = saida[std::size_t(i - de)];
            v = {x.pe, x.distancia, std::int32_t(i), 0, p_.segmento_de(x.pe.t)};
            v.ponto.position = x.posicao;  // the file's own point, not its foot on the surface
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

std::optional<std::string> grava_pontos(const std::string& caminho, const Pontos& pontos,
                                        std::span<const std::array<std::int64_t, 3>> triangulos, const std::string& descricao,
                                        const Perfil& perfil, Formato formato, Quantidade qualidade, Precisao precisao, int tarefas)
{
    const FontePontos f(pontos, triangulos, perfil, descricao);
    return grava(caminho, [&](const EscreveBloco& e) { return escreve_fonte_em_paralelo(f, perfil, formato, qualidade, e, tarefas, precisao); });
}

std::optional<std::string> grava_xyz(const std::string& prefixo, const Pontos& pontos, Precisao precisao, int tarefas)
{
    const char* fins[3] = {".xyz", ".normals", ".curv"};
    std::vector<Gravacao> arquivos;
    for (const char* fim : fins) {
        auto aberta = Gravacao::abre(prefixo + fim);
        if (auto* erro = std::get_if<std::string>(&aberta)) return *erro;
        arquivos.push_back(std::move(std::get<Gravacao>(aberta)));
    }
    const char* formato = precisao == Precisao::dupla ? "%.17g" : "%.9g";
    const auto escreve = [&](std::string& t, const double* v, int n) {
        char b[32];
        for (int i = 0; i < n; ++i) {
            const double x = v[i] == 0 ? 0 : v[i];  // no negative zero
            std::snprintf(b, sizeof b, formato, precisao == Precisao::dupla ? x : double(float(x)));
            t += b;
            t += i + 1 < n ? ' ' : '\n';
        }
    };
    // A piece of points at a time, made on `tarefas` threads, then each file's lines of it.
    constexpr std::int64_t PEDACO = 1 << 16;
    std::vector<PontoEscrito> pedaco(std::size_t(std::min(pontos.n, PEDACO)));
    std::string textos[3];
    for (std::int64_t de = 0; de < pontos.n; de += PEDACO) {
        const std::int64_t n = std::min(pontos.n - de, PEDACO);
        const std::int64_t partes = std::clamp<std::int64_t>(n / 4096, 1, std::max(1, tarefas));
        std::vector<std::thread> fios;
        for (std::int64_t k = 1; k < partes; ++k)
            fios.emplace_back([&, k] { pontos.faz(de + n * k / partes, de + n * (k + 1) / partes, pedaco.data() + n * k / partes); });
        pontos.faz(de, de + n / partes, pedaco.data());
        for (auto& f : fios) f.join();
        for (std::string& t : textos) t.clear();
        for (std::int64_t i = 0; i < n; ++i) {
            const PontoEscrito& q = pedaco[std::size_t(i)];
            const double curvaturas[2] = {q.pe.k1, q.pe.k2};
            escreve(textos[0], q.posicao.data(), 3);
            escreve(textos[1], q.pe.normal.data(), 3);
            escreve(textos[2], curvaturas, 2);
        }
        for (int f = 0; f < 3; ++f)
            if (auto erro = arquivos[std::size_t(f)].escreve(textos[f])) return erro;
    }
    for (Gravacao& g : arquivos)
        if (auto erro = g.conclui()) return erro;
    return std::nullopt;
}
