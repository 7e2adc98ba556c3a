// The viewer running in a private X server, driven through its window.
#pragma once

#include <chrono>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "imagem.h"
#include "processo.h"
#include "servidor_x.h"
#include "tela.h"

inline constexpr const char* TITULO = "Solido de Revolucao";

// True when the frame shows a curvature map: colours other than the grey mode's black,
// grey and the three frame-vector colours.
bool mostra_mapa(const Imagem& quadro);

struct OpcoesVisualizador {
    bool captura_saida = true;             // keep stdout for saida_ate_primeiro_quadro(), else inherit it
    std::vector<std::string> ambiente;     // more for the program's environment: "NAME=value", or "NAME" to remove
    std::string erros;                     // a file for its stderr; empty: inherited
    std::vector<std::string> prefixo;      // a command to run it under, such as valgrind and its options
    std::chrono::seconds prazo{20};        // for the window, the first frame and every later wait
    int x = 0, y = 0;                      // where the window is moved to
};

class Visualizador {
public:
    // Starts Xvfb and `programa` in it with Mesa's software renderer, waits for its window,
    // moves it fully onto the screen and waits for the first frame. Throws
    // std::runtime_error when any step fails.
    explicit Visualizador(const std::string& programa, const OpcoesVisualizador& opcoes = {});

    Tela& tela() { return *tela_; }
    JanelaId janela() const { return janela_; }
    Processo& processo() { return *processo_; }
    const std::string& display() const { return servidor_.display(); }

    // stdout as read up to the first frame, and what came after it since.
    const std::string& saida_ate_primeiro_quadro() const { return saida_inicial_; }

    Imagem quadro() { return tela_->captura(janela_); }

    // Types `teclas`, then two mode keys ending in `modo_final` ('n', 'g' or 'm'), and
    // returns the first frame drawn after all of them: a mode switch shows in the image,
    // and keys are handled in order, so the frame that shows the last switch shows the
    // effect of every key before it. Throws if that frame does not come.
    Imagem teclas(const std::string& teclas, char modo_final);

private:
    void espera(const std::function<bool(const Imagem&)>& condicao, Imagem& quadro, const char* o_que);

    std::chrono::seconds prazo_;
    ServidorX servidor_;
    std::unique_ptr<Processo> processo_;
    std::unique_ptr<Tela> tela_;
    JanelaId janela_ = 0;
    std::string saida_inicial_;
};
