// The command line of revolucao_final: its own options, and what it hands on to GLUT.
//
//   revolucao_final [--pontos x0,y0,x1,y1,x2,y2,x3,y3 | --perfil CHAIN|PRESET|@FILE] [--help]
//                   [GLUT's options]
//
// Arguments that start with a single '-' (GLUT's -display, -geometry, -iconic, -sync, ...) and
// any argument that is not an option are GLUT's, in their order. No arguments: the viewer's
// own profile, exactly the program it is without options.
#pragma once

#include <span>
#include <string>
#include <variant>
#include <vector>

struct OpcoesVisualizador {
    bool ajuda = false;              // --help: print the usage, open no window
    float pontos[4][3];              // P0..P3 (z = 0): ctrlpoints unless --pontos
    bool pontos_dados = false;
    std::string perfil;              // --perfil as given (cli/perfil_da_opcao.h); empty: `pontos`
    std::vector<std::string> glut;   // argv[0] and the arguments for glutInit
};

// `argumentos` is the whole argv, argv[0] included. The parsed options, or one sentence saying
// what is wrong (an unknown --option, a repeated or valueless --pontos, text that is not eight
// numbers). Whether the profile can be built is surface/dominio.h's question.
std::variant<OpcoesVisualizador, std::string> le_opcoes_visualizador(std::span<const std::string> argumentos);

// The whole --help text.
extern const char* const USO_VISUALIZADOR;
