// revolucao_dados's command line on any arguments: either one line saying what is wrong, or
// options inside every documented range with at least one output, no empty file name and
// at most one output on standard output.
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <variant>

#include "argumentos.h"
#include "cli/opcoes_dados.h"

namespace {

void confere(bool condicao)
{
    if (!condicao) std::abort();
}

void confere_opcoes(const OpcoesDados& o)
{
    for (const auto& p : o.pontos)
        for (float c : p) confere(std::isfinite(c));
    const auto saidas = o.saidas();
    int padrao = 0;
    for (const Saida& s : saidas) {
        confere(!s.caminho.empty());
        padrao += s.caminho == "-";
    }
    confere(padrao <= 1);
    confere(!saidas.empty() || !o.avalia.empty());
    confere(o.json.empty() || !o.avalia.empty());
    if (o.grade) {
        const Grade& g = *o.grade;
        confere(g.aneis >= 3 && g.passos >= 1);
        confere(std::int64_t{g.aneis} * (std::int64_t{g.passos} + 1) <= MAIOR_GRADE);
        confere(g.tremor >= 0 && g.tremor < 0.5);
    }
    confere(std::isfinite(o.passo) && o.passo > 0);
    switch (o.tarefa()) {
    case Tarefa::geodesica: {
        const PedidoGeodesica& g = *o.geodesica;
        confere(g.t >= 0 && g.t <= 1);
        confere(std::isfinite(g.teta_graus) && std::isfinite(g.psi_graus));
        confere(g.comprimento > 0 && g.comprimento <= MAX_COMPRIMENTO_GEODESICA);
        confere(o.passo <= g.comprimento);
        confere(!o.grade && o.avalia.empty() && o.ply.empty() && o.obj.empty());
        break;
    }
    case Tarefa::avaliacao: confere(o.vtk.empty() && o.csv.empty() && o.ply.empty() && o.obj.empty()); break;
    case Tarefa::superficie: confere(!saidas.empty()); break;
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* dados, std::size_t tamanho)
{
    const auto argumentos = argumentos_de(dados, tamanho);
    const auto r = le_opcoes_dados(argumentos);
    if (const auto* erro = std::get_if<std::string>(&r)) {
        confere(uma_linha(*erro));
    } else if (const auto& o = std::get<OpcoesDados>(r); !o.ajuda) {
        confere_opcoes(o);
    }
    return 0;
}
