// What the process writes to its standard output while a piece of code runs: file
// descriptor 1 goes to a temporary file meanwhile, so printf, puts and direct writes all land.
#pragma once

#include <unistd.h>

#include <cstdio>
#include <stdexcept>
#include <string>

template <class F>
std::string saida_de(F&& f)
{
    std::fflush(stdout);
    std::FILE* arquivo = std::tmpfile();
    if (arquivo == nullptr) throw std::runtime_error("tmpfile failed");
    const int original = dup(STDOUT_FILENO);
    dup2(fileno(arquivo), STDOUT_FILENO);
    f();
    std::fflush(stdout);
    dup2(original, STDOUT_FILENO);
    close(original);
    std::string texto;
    std::rewind(arquivo);
    char buf[4096];
    for (std::size_t n; (n = std::fread(buf, 1, sizeof buf, arquivo)) > 0;) texto.append(buf, n);
    std::fclose(arquivo);
    return texto;
}
