#include "cli/arquivo_da_opcao.h"

#include <cerrno>
#include <cstdio>
#include <cstring>

namespace {

// A profile's text is short; anything longer than this is not one.
constexpr std::size_t MAIOR_ARQUIVO = std::size_t(1) << 20;

}  // namespace

std::optional<std::string> le_arquivo_da_opcao(const std::string& caminho, std::string& texto)
{
    std::FILE* f = caminho == "-" ? stdin : std::fopen(caminho.c_str(), "rb");
    if (!f) return "--perfil: cannot read " + caminho + ": " + std::strerror(errno);
    texto.clear();
    char bloco[4096];
    for (std::size_t n; (n = std::fread(bloco, 1, sizeof bloco, f)) > 0 && texto.size() <= MAIOR_ARQUIVO;) texto.append(bloco, n);
    const bool erro = std::ferror(f);
    if (f != stdin) std::fclose(f);
    if (erro) return "--perfil: cannot read " + caminho;
    if (texto.size() > MAIOR_ARQUIVO) return "--perfil: " + caminho + " is larger than 1 MiB, too large for a profile";
    return std::nullopt;
}
