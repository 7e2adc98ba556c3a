// The file of a --perfil @FILE: its bytes read whole. The native programs read the file
// (arquivo_da_opcao.cpp, stdio); the page has no files and no command line, and links
// web/arquivo_da_opcao.cpp instead, so that no file reading comes into its download.
#pragma once

#include <optional>
#include <string>

// The text of the file at caminho ("-": standard input) into texto, at most 1 MiB; or one
// sentence saying why it cannot be read (texto then unspecified).
std::optional<std::string> le_arquivo_da_opcao(const std::string& caminho, std::string& texto);
