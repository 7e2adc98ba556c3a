/*
 * Turns a --perfil value into one text, its own or that of the named file, and hands it to
 * le_perfil.
 */
#include "cli/perfil_da_opcao.h"

#include "cli/arquivo_da_opcao.h"
#include "surface/texto_perfil.h"

std::variant<Perfil, std::string> perfil_da_opcao(const std::string& valor)
{
    std::string texto = valor;
    if (valor.starts_with("@")) {
        const std::string caminho = valor.substr(1);
        if (caminho.empty()) return std::string("--perfil @FILE needs a file name after '@' (@- for standard input)");
        // A file error returns here, before le_perfil sees any text.
        if (auto erro = le_arquivo_da_opcao(caminho, texto)) return std::move(*erro);
    }
    auto lido = le_perfil(texto);
    if (auto* erro = std::get_if<std::string>(&lido)) return "--perfil: " + *erro;
    return lido;
}
