// capturas PROGRAM DIR [ARGUMENTS...]: the headless run. Starts PROGRAM (the viewer) with
// ARGUMENTS in a private X server, lets its startup report through to this terminal, saves PNG
// screenshots of the three modes at the start view and of a turned view into DIR, closes the
// window and ends.
#include <cstdio>
#include <filesystem>
#include <string>

#include "harness/sessao.h"

int main(int argc, char** argv)
{
    if (argc < 3) {
        std::fprintf(stderr, "usage: %s PROGRAM DIR [ARGUMENTS...]\n", argv[0]);
        return 2;
    }
    const std::filesystem::path pasta = argv[2];
    try {
        OpcoesSessao opcoes;
        opcoes.captura_saida = false;  // the report goes straight to this terminal
        opcoes.argumentos.assign(argv + 3, argv + argc);
        Sessao v(argv[1], opcoes);
        std::filesystem::create_directories(pasta);
        const struct {
            const char* nome;
            std::string teclas;
            char modo;
        } vistas[] = {
            {"modo_n.png", "", 'n'},
            {"modo_g.png", "", 'g'},
            {"modo_m.png", "", 'm'},
            {"girado_g.png", std::string(25, 'x') + std::string(5, 'y'), 'g'},  // from above, turned 5 degrees
        };
        std::fflush(stdout);
        for (const auto& vista : vistas) escreve_png(v.teclas(vista.teclas, vista.modo), (pasta / vista.nome).string());
        v.tela().fecha(v.janela());
        if (!v.processo().espera_fim(std::chrono::seconds(10)))
            std::fprintf(stderr, "capturas: the viewer did not end when its window was closed\n");
        std::printf("\nNo display: ran the viewer in a private X server. Screenshots:\n");
        for (const auto& vista : vistas) std::printf("  %s\n", (pasta / vista.nome).c_str());
    } catch (const std::exception& e) {
        std::fprintf(stderr, "capturas: %s\n", e.what());
        return 1;
    }
    return 0;
}
