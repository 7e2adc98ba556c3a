// revolucao_final's command line on any arguments after argv[0]: either one line saying what
// is wrong, or a finite profile and GLUT's arguments, argv[0] first, in their order, none of
// them one of the viewer's own options.
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <variant>
#include <vector>

#include "argumentos.h"
#include "cli/opcoes_visualizador.h"

namespace {

void confere(bool condicao)
{
    if (!condicao) std::abort();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* dados, std::size_t tamanho)
{
    std::vector<std::string> argv = argumentos_de(dados, tamanho);
    argv.insert(argv.begin(), "revolucao_final");
    const auto r = le_opcoes_visualizador(argv);
    if (const auto* erro = std::get_if<std::string>(&r)) {
        confere(uma_linha(*erro));
        return 0;
    }
    const auto& o = std::get<OpcoesVisualizador>(r);
    if (o.ajuda) return 0;
    for (const auto& p : o.pontos)
        for (float c : p) confere(std::isfinite(c));
    confere(!o.glut.empty() && o.glut[0] == argv[0]);
    std::size_t i = 1;  // GLUT's arguments are a subsequence of argv
    for (std::size_t g = 1; g < o.glut.size(); ++g) {
        confere(!o.glut[g].starts_with("--"));
        while (i < argv.size() && argv[i] != o.glut[g]) ++i;
        confere(i < argv.size());
        ++i;
    }
    return 0;
}
