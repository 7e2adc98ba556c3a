#include "exporter/escrita.h"

#include "exporter/guardada.h"
#include "exporter/pecas.h"

namespace {

// Writes every piece in order from one thread, handing `saida` blocks of about a MiB.
std::optional<std::string> escreve(const Fonte& fonte, const Perfil& perfil, Formato formato, Quantidade q, const EscreveBloco& saida,
                                   Precisao precisao)
{
    constexpr std::size_t BLOCO = std::size_t(1) << 20;
    const std::vector<Peca> pecas = plano(fonte, perfil, formato, q, precisao);
    const auto guardadas = guardada(fonte, pecas, precisao);
    const Fonte& f = guardadas ? *guardadas : fonte;
    Texto t(BLOCO + (BLOCO >> 2));  // untouched memory costs nothing
    Rascunho r;
    for (const Peca& p : pecas) {
        t.texto(p.texto);
        const int n = blocos_da_peca(f, p);
        for (int b = 0; b < n; ++b) {
            formata_bloco(f, p, b, r, t);
            if (t.tamanho() >= BLOCO) {
                if (auto falha = saida(t.vista())) return falha;
                t.limpa();
            }
        }
    }
    if (t.tamanho() > 0) return saida(t.vista());
    return std::nullopt;
}

}  // namespace

std::optional<std::string> escreve_fonte(const Fonte& f, const Perfil& perfil, Formato formato, Quantidade qualidade,
                                         const EscreveBloco& saida, Precisao precisao)
{
    return escreve(f, perfil, formato, qualidade, saida, precisao);
}

std::vector<Peca> plano(const Fonte& f, const Perfil& perfil, Formato formato, Quantidade qualidade, Precisao precisao)
{
    const bool dupla = precisao == Precisao::dupla;
    switch (formato) {
    case Formato::vtk: return escrita::plano_vtk(f, perfil, dupla);
    case Formato::csv: return escrita::plano_csv(f, !perfil.texto().empty(), dupla);
    case Formato::ply: return escrita::plano_ply(f, perfil, qualidade, dupla);
    case Formato::obj: return escrita::plano_obj(f, perfil, dupla);
    case Formato::vtu: return escrita::plano_vtu(f, perfil, dupla);
    }
    return {};
}

int blocos_da_peca(const Fonte& f, const Peca& p)
{
    switch (p.sobre) {
    case Peca::Sobre::nada: return 0;
    case Peca::Sobre::vertices: return f.blocos_de_vertices();
    case Peca::Sobre::celulas: return f.blocos_de_celulas();
    }
    return 0;
}

void formata_bloco(const Fonte& f, const Peca& p, int bloco, Rascunho& r, Texto& t)
{
    if (p.sobre == Peca::Sobre::vertices) {
        const auto v = f.vertices(bloco, r.valores, p.campos);
        t.garante(v.size() * p.maior_por_item);
        for (const Valores& x : v) p.vertice(t, x);
    } else if (p.sobre == Peca::Sobre::celulas) {
        f.celulas(bloco, r.celulas);
        t.garante(r.celulas.size() * p.maior_por_item);
        std::int64_t antes = f.indices_antes_do_bloco(bloco);
        for (const Celula& c : r.celulas) {
            p.celula(t, c, antes);
            antes += c.n;
        }
    }
}

std::optional<std::string> escreve_superficie(const Superficie& s, const Perfil& perfil, Formato formato,
                                              Quantidade qualidade, const EscreveBloco& saida)
{
    return escreve(*fonte_da_superficie(s, perfil), perfil, formato, qualidade, saida, Precisao::simples);
}

std::optional<std::string> escreve_malha(const Malha& m, Formato formato, Quantidade qualidade,
                                         const EscreveBloco& saida, Precisao precisao)
{
    return escreve(*fonte_da_malha(m), m.perfil(), formato, qualidade, saida, precisao);
}
