// How both programs report a bad command line: one line saying what is wrong, one naming --help,
// both on standard error, and exit status 2.
#pragma once

#include <string>
#include <string_view>

inline constexpr int ESTADO_USO = 2;      // exit status of a refused command line or profile
inline constexpr int ESTADO_ESCRITA = 1;  // exit status of a failed write

// "PROGRAMA: TEXTO\nTry 'PROGRAMA --help' for more information.\n"
std::string texto_erro_de_uso(std::string_view programa, std::string_view texto);

// Prints texto_erro_de_uso on stderr and returns ESTADO_USO.
int erro_de_uso(std::string_view programa, std::string_view texto);

// Flushes standard output. 0 when everything printed there has reached it; else one line on
// stderr, "PROGRAMA: cannot write O_QUE to standard output: REASON", and ESTADO_ESCRITA.
// `erro`: the errno of an earlier flush that failed (the reason errno no longer holds); 0:
// the reason is this flush's.
int confere_saida_padrao(std::string_view programa, std::string_view o_que, int erro = 0);

// Prints `texto` on standard output and then confere_saida_padrao.
int escreve_na_saida_padrao(std::string_view programa, std::string_view o_que, const char* texto);
