/*
 * Collects the blocks that escreve_superficie emits into a single string, for callers that want
 * the text in memory.
 */
#include "exporter/formato.h"

#include "exporter/escrita.h"

namespace {

std::string texto(const Superficie& s, const Perfil& perfil, Formato formato)
{
    std::string r;
    escreve_superficie(s, perfil, formato, Quantidade::K, [&](std::string_view bloco) -> std::optional<std::string> {
        if (r.empty()) {
            r = bloco;  // usually the whole file in one block
        } else {
            r += bloco;
        }
        // This sink reports no error, so the writer is never stopped from here.
        return std::nullopt;
    });
    return r;
}

}  // namespace

std::string texto_vtk(const Superficie& s, const Perfil& perfil) { return texto(s, perfil, Formato::vtk); }

std::string texto_csv(const Superficie& s) { return texto(s, Perfil(), Formato::csv); }
