/*
 * Starts a viewer program inside its own X server and judges what it draws from captured pixels
 * alone. The constructor launches the process, connects to the display, finds the window and waits
 * for a lit frame, throwing if the window or that frame does not come. Later key sequences go
 * through teclas, which relies on mode switches being visible in the image to know when the keys
 * have taken effect.
 */
#include "visualizador.h"

#include <stdexcept>

namespace {

bool cor_do_modo_n(const Rgb& p)
{
    const Rgb fixas[] = {{0, 0, 0}, {77, 77, 77}, {0, 255, 0}, {255, 0, 0}, {51, 51, 255}};
    for (const Rgb& f : fixas)
        if (p.distancia(f) <= 2) return true;
    return false;
}

}  // namespace

bool mostra_mapa(const Imagem& quadro)
{
    int outras = 0;
    for (int y = 0; y < quadro.altura; ++y)
        for (int x = 0; x < quadro.largura; ++x)
            if (!cor_do_modo_n(quadro.pixel(x, y))) ++outras;
    return outras > 200;  // a map colours thousands of pixels
}

Visualizador::Visualizador(const std::string& programa, const OpcoesVisualizador& opcoes)
    : prazo_(opcoes.prazo)
{
    std::vector<std::string> argv = opcoes.prefixo;
    argv.push_back(programa);
    std::vector<std::string> ambiente = {"DISPLAY=" + servidor_.display(), "LIBGL_ALWAYS_SOFTWARE=1"};
    ambiente.insert(ambiente.end(), opcoes.ambiente.begin(), opcoes.ambiente.end());
    processo_ = std::make_unique<Processo>(argv, ambiente, opcoes.captura_saida, opcoes.erros);
    // The server is a member, so its display already exists when this body runs.
    tela_ = std::make_unique<Tela>(servidor_.display());
    janela_ = tela_->espera_janela(TITULO, prazo_);
    if (janela_ == 0) throw std::runtime_error("no window titled \"" + std::string(TITULO) + "\" appeared");
    // With no window manager the window sits at (-1, -1), partly off the screen.
    tela_->move(janela_, opcoes.x, opcoes.y);
    Imagem q;
    espera([](const Imagem& i) { return i.algo_aceso(); }, q, "the first frame");
    saida_inicial_ = processo_->le_saida();
}

void Visualizador::espera(const std::function<bool(const Imagem&)>& condicao, Imagem& quadro, const char* o_que)
{
    bool ok = false;
    quadro = tela_->espera_imagem(janela_, condicao, prazo_, ok);
    if (!ok) throw std::runtime_error(std::string("timed out waiting for ") + o_que);
}

Imagem Visualizador::teclas(const std::string& teclas, char modo_final)
{
    for (char c : teclas) tela_->tecla(janela_, c);
    // 'g' and 'm' both count as maps here, so the sentinel is the opposite kind of mode. With
    // modo_final 'm', 'n' is typed first and a frame without a map awaited, so a map already on
    // the screen cannot pass for the final one.
    const bool mapa = modo_final != 'n';
    Imagem q;
    tela_->tecla(janela_, mapa ? 'n' : 'g');
    espera([&](const Imagem& i) { return mostra_mapa(i) != mapa; }, q, "the sentinel mode");
    tela_->tecla(janela_, modo_final);
    espera([&](const Imagem& i) { return mostra_mapa(i) == mapa; }, q, "the final mode");
    return q;
}
