// The page's side of cli/arquivo_da_opcao.h: a page has no files (and its program is given
// no command line), so a --perfil @FILE is refused rather than read.
#include "cli/arquivo_da_opcao.h"

std::optional<std::string> le_arquivo_da_opcao(const std::string& caminho, std::string&)
{
    return "--perfil: cannot read " + caminho + ": the web page reads no files";
}
