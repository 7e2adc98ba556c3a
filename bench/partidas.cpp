#include "partidas.h"

#include <chrono>
#include <thread>

#include "harness/processo.h"
#include "harness/sessao.h"
#include "shell/callbacks.h"

namespace {

using Relogio = std::chrono::steady_clock;
constexpr auto pausa = std::chrono::microseconds(200);  // polling period: well under a frame

}  // namespace

Partida parte(const std::string& display, Tela& tela, const std::string& programa, const std::vector<std::string>& ambiente)
{
    std::vector<std::string> env = {"DISPLAY=" + display, "LIBGL_ALWAYS_SOFTWARE=1"};
    env.insert(env.end(), ambiente.begin(), ambiente.end());
    const auto t0 = Relogio::now();
    Processo p({programa}, env, true);
    JanelaId janela = 0;
    while ((janela = tela.espera_janela(TITULO, std::chrono::milliseconds(0))) == 0) std::this_thread::sleep_for(pausa);
    // The window sits at (-1, -1): read a rectangle that is on the screen.
    while (!tela.captura(janela, 200, 240, 112, 32).algo_aceso()) std::this_thread::sleep_for(pausa);
    const Partida r{std::chrono::duration<double>(Relogio::now() - t0).count(), p.cpu()};
    p.le_saida();
    tela.fecha(janela);
    p.espera_fim(std::chrono::seconds(10));
    while (tela.espera_janela(TITULO, std::chrono::milliseconds(0)) != 0) std::this_thread::sleep_for(pausa);
    return r;
}

Permanencia permanece(const std::string& programa, double ocioso)
{
    Sessao sessao(programa);
    for (char modo : {'g', 'm', 'n'}) {
        sessao.tela().tecla(sessao.janela(), modo);
        sessao.tela().sincroniza();
        sessao.espera_sossego();
    }
    Permanencia r{sessao.processo().pico_memoria_mib(), 0};
    const double antes = sessao.processo().cpu_fino();
    std::this_thread::sleep_for(std::chrono::duration<double>(ocioso));  // the span measured
    r.cpu_ocioso = sessao.processo().cpu_fino() - antes;
    return r;
}
