// A session of the real program: the viewer started in a private X server and driven
// through its window as a person at the screen would.
#pragma once

#include <chrono>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "harness/imagem.h"
#include "harness/processo.h"
#include "harness/servidor_x.h"
#include "harness/tela.h"

// True when the frame shows a curvature map: colours other than the grey mode's black,
// grey and the three frame-vector colours.
bool mostra_mapa(const Imagem& quadro);

// A short account of a frame for a failure message: nothing drawn, the grey mode, a map.
std::string descreve(const Imagem& quadro);

struct OpcoesSessao {
    bool captura_saida = true;          // keep stdout for saida_ate_primeiro_quadro(), else inherit it
    std::vector<std::string> ambiente;  // more for the program's environment: "NAME=value", or "NAME" to remove
    std::string erros;                  // a file for its stderr; empty: inherited
    std::vector<std::string> prefixo;   // a command to run it under, such as valgrind and its options
    std::vector<std::string> argumentos;  // the program's own arguments, after its name
    std::chrono::seconds prazo{20};     // for the window, the first frame and every later wait
};

class Sessao {
public:
    // Starts Xvfb and `programa` in it with Mesa's software renderer, waits for its window,
    // moves it to the screen's corner and waits for the first frame. Throws
    // std::runtime_error when any step fails.
    explicit Sessao(const std::string& programa, const OpcoesSessao& opcoes = {});

    Tela& tela() { return *tela_; }
    JanelaId janela() const { return janela_; }
    Processo& processo() { return *processo_; }

    // Everything the program wrote to stdout before its first frame was on the screen.
    const std::string& saida_ate_primeiro_quadro() const { return saida_inicial_; }

    // Types `teclas`, then two mode keys ending in `modo_final` ('n', 'g' or 'm'), and
    // returns the first frame drawn after all of them: a mode switch shows in the image,
    // and keys are handled in order, so the frame that shows the last switch shows the
    // effect of every key before it. Throws if that frame does not come.
    Imagem teclas(const std::string& teclas, char modo_final);

    // Captures until `condicao` holds and returns that frame. Throws, saying what the window
    // shows, as soon as the program has ended or has settled on another picture (its image
    // and CPU time unchanged and the program asleep for a while: nothing animates, so it
    // will not change by itself), and at the deadline at the latest. Whatever was sent to
    // the window must have reached the X server first (Tela::sincroniza).
    Imagem espera(const std::function<bool(const Imagem&)>& condicao, const std::string& o_que);

    // Waits until the program has settled (as above) and returns what it shows.
    Imagem espera_sossego();

private:
    // Captures into `quadro` until `condicao` holds (true) or the program settles (false);
    // throws when it ends or at the deadline.
    bool observa(const std::function<bool(const Imagem&)>& condicao, const std::string& o_que, Imagem& quadro);

    std::chrono::seconds prazo_;
    ServidorX servidor_;
    std::unique_ptr<Processo> processo_;
    std::unique_ptr<Tela> tela_;
    JanelaId janela_ = 0;
    std::string saida_inicial_;
};
