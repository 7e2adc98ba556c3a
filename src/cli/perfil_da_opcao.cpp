#include "cli/perfil_da_opcao.h"

#include <cerrno>
#include <cstdio>
#include <cstring>

#include "surface/texto_perfil.h"

namespace {

// A profile's text is short; anything longer than this is not one.
constexpr std::size_t MAIOR_ARQUIVO = std::size_t(1) << 20;

}  // namespace

std::variant<Perfil, std::string> perfil_da_opcao(const std::string& valor)
{
    std::string texto = valor;
    if (valor.starts_with("@")) {
        const std::string caminho = valor.substr(1);
        if (caminho.empty()) return std::string("--perfil @FILE needs a file name after '@' (@- for standard input)");
        std::FILE* f = caminho == "-" ? stdin : std::fopen(caminho.c_str(), "rb");
        if (!f) return "--perfil: cannot read " + caminho + ": " + std::strerror(errno);
        texto.clear();
        char bloco[4096];
        for (std::size_t n; (n = std::fread(bloco, 1, sizeof bloco, f)) > 0 && texto.size() <= MAIOR_ARQUIVO;) texto.append(bloco, n);
        const bool erro = std::ferror(f);
        if (f != stdin) std::fclose(f);
        if (erro) return "--perfil: cannot read " + caminho;
        if (texto.size() > MAIOR_ARQUIVO) return "--perfil: " + caminho + " is larger than 1 MiB, too large for a profile";
    }
    auto lido = le_perfil(texto);
    if (auto* erro = std::get_if<std::string>(&lido)) return "--perfil: " + *erro;
    return lido;
}
