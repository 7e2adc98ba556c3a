// How both programs report a bad command line: one line saying what is wrong, one naming --help,
// both on standard error, and exit status 2.
#pragma once

#include <string>
#include <string_view>

inline constexpr int ESTADO_USO = 2;  // exit status of a refused command line or profile

// "PROGRAMA: TEXTO\nTry 'PROGRAMA --help' for more information.\n"
std::string texto_erro_de_uso(std::string_view programa, std::string_view texto);

// Prints texto_erro_de_uso on stderr and returns ESTADO_USO.
int erro_de_uso(std::string_view programa, std::string_view texto);
