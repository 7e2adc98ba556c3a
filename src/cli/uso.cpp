/*
 * Builds the messages for refused command lines and failed writes, sends them to stderr and
 * returns the matching exit status. Printing ends in a flush, because buffered text can still fail
 * after fputs has succeeded.
 */
#include "cli/uso.h"

#include <cerrno>
#include <cstdio>
#include <cstring>

std::string texto_erro_de_uso(std::string_view programa, std::string_view texto)
{
    std::string r;
    r.append(programa).append(": ").append(texto).append("\n");
    r.append("Try '").append(programa).append(" --help' for more information.\n");
    return r;
}

int erro_de_uso(std::string_view programa, std::string_view texto)
{
    std::fputs(texto_erro_de_uso(programa, texto).c_str(), stderr);
    return ESTADO_USO;
}

int confere_saida_padrao(std::string_view programa, std::string_view o_que, int erro)
{
    errno = 0;
    if (std::fflush(stdout) != 0 && erro == 0) erro = errno;
    // The stream's error flag also reveals a write that failed earlier; if no errno was kept for
    // it, the message goes out without a reason.
    if (!std::ferror(stdout) && erro == 0) return 0;
    std::string r;
    r.append(programa).append(": cannot write ").append(o_que).append(" to standard output");
    if (erro != 0) r.append(": ").append(std::strerror(erro));
    r.append("\n");
    std::fputs(r.c_str(), stderr);
    return ESTADO_ESCRITA;
}

int escreve_na_saida_padrao(std::string_view programa, std::string_view o_que, const char* texto)
{
    errno = 0;
    const int erro = std::fputs(texto, stdout) == EOF ? errno : 0;  // a text longer than the buffer is written here
    return confere_saida_padrao(programa, o_que, erro);
}
