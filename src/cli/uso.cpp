/*
 * Words the refusal of a command line, keeping the building of the text apart from the printing so
 * that it can be had alone.
 */
#include "cli/uso.h"

#include <cstdio>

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
