#include "exporter/formato.h"

#include "exporter/escrita.h"

namespace {

std::string texto(const Superficie& s, const float pontos[4][3], Formato formato)
{
    std::string r;
    escreve_superficie(s, pontos, formato, Quantidade::K, [&](std::string_view bloco) -> std::optional<std::string> {
        if (r.empty()) {
            r = bloco;  // usually the whole file in one block
        } else {
            r += bloco;
        }
        return std::nullopt;
    });
    return r;
}

}  // namespace

std::string texto_vtk(const Superficie& s, const float pontos[4][3]) { return texto(s, pontos, Formato::vtk); }

std::string texto_csv(const Superficie& s) { return texto(s, ctrlpoints, Formato::csv); }
