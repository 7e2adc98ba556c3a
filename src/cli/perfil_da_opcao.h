// The profile of a --perfil value, the one reading both programs share: a chain text or a
// preset's name (surface/texto_perfil.h), or @FILE, the text of that file (@- standard input).
#pragma once

#include <string>
#include <variant>

#include "surface/perfil.h"

// The profile, or one sentence saying what is wrong with the text or why the file cannot be
// read. Whether the chain makes a surface is surface/dominio.h's question.
std::variant<Perfil, std::string> perfil_da_opcao(const std::string& valor);
