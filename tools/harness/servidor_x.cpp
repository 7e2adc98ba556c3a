/*
 * Runs Xvfb as a child process and learns its display number through a pipe. The constructor
 * returns only when the whole number has arrived; the server then lives as long as the object,
 * whose Processo member ends it.
 */
#include "harness/servidor_x.h"

#include <poll.h>
#include <unistd.h>

#include <stdexcept>

ServidorX::ServidorX(int largura, int altura)
{
    // -displayfd: Xvfb picks a free display number and writes it here once it is ready.
    int tubo[2];
    // Plain pipe(), without close-on-exec, since Xvfb must inherit the write end under the same
    // descriptor number.
    if (pipe(tubo) != 0) throw std::runtime_error("pipe failed");
    const std::string tela = std::to_string(largura) + "x" + std::to_string(altura) + "x24";
    xvfb_ = std::make_unique<Processo>(
        std::vector<std::string>{"Xvfb", "-displayfd", std::to_string(tubo[1]), "-screen", "0", tela,
                                 "-nolisten", "tcp", "-noreset"},
        std::vector<std::string>{}, false, "/dev/null");
    // With this copy closed, an Xvfb that dies early gives end of file at once instead of a 20
    // second wait.
    close(tubo[1]);

    std::string numero;
    pollfd p{tubo[0], POLLIN, 0};
    while (numero.empty() || numero.back() != '\n') {
        if (poll(&p, 1, 20000) <= 0) break;
        char c;
        if (read(tubo[0], &c, 1) != 1) break;
        numero += c;
    }
    close(tubo[0]);
    if (numero.empty() || numero.back() != '\n')
        throw std::runtime_error("Xvfb did not start (is the xvfb package installed?)");
    numero.pop_back();
    display_ = ":" + numero;
}

ServidorX::~ServidorX() = default;
