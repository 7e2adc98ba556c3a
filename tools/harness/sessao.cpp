/*
 * Runs the viewer in a private X server and synchronises with it purely by what its window shows.
 * The constructor starts the server, then the program, then its own X connection, and returns
 * after the first lit frame. Every later wait goes through observa(), which polls captures until a
 * condition holds, the program settles, it ends or time runs out. Key input is confirmed by
 * telling the grey mode from a map by colour, so mostra_mapa() decides when teclas() may go on.
 */
#include "harness/sessao.h"

#include <algorithm>
#include <map>
#include <tuple>
#include <stdexcept>
#include <thread>

#include "render/cores.h"
#include "shell/callbacks.h"

namespace {

// Rounds to the nearest level: 0.5 gives 127.5 + 0.5, hence 128.
Rgb oito_bits(const Cor& c)
{
    auto canal = [](float x) { return static_cast<int>(x * 255.0f + 0.5f); };
    return {canal(c.r), canal(c.g), canal(c.b)};
}

bool cor_do_modo_n(const Rgb& p)
{
    static const Rgb fixas[] = {{0, 0, 0}, oito_bits(CINZA_MALHA), oito_bits(COR_NORMAL), oito_bits(COR_TANGENTE1),
                                oito_bits(COR_TANGENTE2)};
    // Two levels of slack per channel absorb rounding differences between this conversion and the
    // renderer's.
    for (const Rgb& f : fixas)
        if (p.distancia(f) <= 2) return true;
    return false;
}

constexpr auto intervalo = std::chrono::milliseconds(5);  // polling period of the waits
constexpr auto sossego = std::chrono::milliseconds(300);  // how long a settled picture must hold

}  // namespace

bool mostra_mapa(const Imagem& quadro)
{
    int outras = 0;
    for (int y = 0; y < quadro.altura; ++y)
        for (int x = 0; x < quadro.largura; ++x)
            if (!cor_do_modo_n(quadro.pixel(x, y))) ++outras;
    // The threshold lets a few stray pixels pass without taking the frame for a map. An empty
    // image counts none and is therefore not a map.
    return outras > 200;  // a map colours thousands of pixels
}

std::string descreve(const Imagem& quadro)
{
    if (quadro.largura == 0) return "no readable image";
    std::map<std::tuple<int, int, int>, int> cores;
    int acesos = 0;
    for (int y = 0; y < quadro.altura; ++y) {
        for (int x = 0; x < quadro.largura; ++x) {
            const Rgb p = quadro.pixel(x, y);
            if (p.preto()) continue;
            ++acesos;
            ++cores[{p.r, p.g, p.b}];
        }
    }
    std::string r = std::to_string(quadro.largura) + " x " + std::to_string(quadro.altura) + ", ";
    if (acesos == 0) return r + "all black: nothing drawn";
    r += std::to_string(acesos) + " lit pixels, ";
    r += mostra_mapa(quadro) ? "a curvature map" : "only the grey mode's colours";
    std::vector<std::pair<int, std::tuple<int, int, int>>> frequentes;
    // The count goes first in the pair, so the reversed sort below puts the commonest colour
    // first.
    for (const auto& [c, n] : cores) frequentes.emplace_back(n, c);
    std::sort(frequentes.rbegin(), frequentes.rend());
    r += "; commonest colours:";
    for (std::size_t i = 0; i < frequentes.size() && i < 4; ++i) {
        const auto [cr, cg, cb] = frequentes[i].second;
        r += " (" + std::to_string(cr) + "," + std::to_string(cg) + "," + std::to_string(cb) + ") x" +
             std::to_string(frequentes[i].first);
    }
    return r;
}

Sessao::Sessao(const std::string& programa, const OpcoesSessao& opcoes)
    : prazo_(opcoes.prazo)
{
    std::vector<std::string> argv = opcoes.prefixo;
    argv.push_back(programa);
    argv.insert(argv.end(), opcoes.argumentos.begin(), opcoes.argumentos.end());
    // The caller's entries are appended after these two, and Processo applies them in order, so
    // they can override or remove either one.
    std::vector<std::string> ambiente = {"DISPLAY=" + servidor_.display(), "LIBGL_ALWAYS_SOFTWARE=1"};
    ambiente.insert(ambiente.end(), opcoes.ambiente.begin(), opcoes.ambiente.end());
    processo_ = std::make_unique<Processo>(argv, ambiente, opcoes.captura_saida, opcoes.erros);
    tela_ = std::make_unique<Tela>(servidor_.display());
    const auto fim = std::chrono::steady_clock::now() + prazo_;
    // Waits in slices of 50 ms, so that a program that dies at startup is noticed between them
    // rather than at the deadline.
    while ((janela_ = tela_->espera_janela(TITULO, std::chrono::milliseconds(50))) == 0) {
        if (const auto estado = processo_->espera_fim(std::chrono::milliseconds(0)))
            throw std::runtime_error("the program ended (wait status " + std::to_string(*estado) + ") before its window appeared");
        if (std::chrono::steady_clock::now() >= fim)
            throw std::runtime_error("no window titled \"" + std::string(TITULO) + "\" appeared");
    }
    // With no window manager the window sits at (-1, -1), partly off the screen.
    tela_->move(janela_, 0, 0);
    espera([](const Imagem& i) { return i.algo_aceso(); }, "the first frame");
    // Read once the first frame has been seen, so it holds what had reached the pipe by then; it
    // is empty when stdout is inherited.
    saida_inicial_ = processo_->le_saida();
}

bool Sessao::observa(const std::function<bool(const Imagem&)>& condicao, const std::string& o_que, Imagem& quadro)
{
    using Relogio = std::chrono::steady_clock;
    const auto fim = Relogio::now() + prazo_;
    Imagem anterior;
    double cpu_anterior = -1;
    auto desde = Relogio::now();  // when the picture or the CPU time last changed
    for (;;) {
        quadro = tela_->captura(janela_);
        // Tested before the program's end and the deadline, so a frame that fits is accepted even
        // at the last moment. An empty capture, from a window that cannot be read, never reaches
        // the condition.
        if (quadro.largura > 0 && condicao(quadro)) return true;
        const auto agora = Relogio::now();
        if (const auto estado = processo_->espera_fim(std::chrono::milliseconds(0)))
            throw std::runtime_error("the program ended (wait status " + std::to_string(*estado) + ") while waiting for " + o_que);
        const double cpu = processo_->cpu_fino();
        // Any one sign of activity restarts the quiet period. The picture alone is not enough,
        // since a long computation leaves it unchanged while CPU time grows. On the first pass
        // cpu_anterior is -1, which no real reading equals, so the period starts there.
        if (!(quadro == anterior) || cpu != cpu_anterior || !processo_->dormindo()) desde = agora;
        if (agora - desde >= sossego) return false;
        if (agora >= fim) throw std::runtime_error("timed out waiting for " + o_que + "; the window shows " + descreve(quadro));
        anterior = quadro;
        cpu_anterior = cpu;
        std::this_thread::sleep_for(intervalo);
    }
}

Imagem Sessao::espera(const std::function<bool(const Imagem&)>& condicao, const std::string& o_que)
{
    Imagem quadro;
    if (!observa(condicao, o_que, quadro))
        throw std::runtime_error("waiting for " + o_que + ", the program settled on another picture: " + descreve(quadro));
    return quadro;
}

Imagem Sessao::espera_sossego()
{
    Imagem quadro;
    // The condition never holds, so this returns only by settling, or throws.
    observa([](const Imagem&) { return false; }, "the program to settle", quadro);
    return quadro;
}

Imagem Sessao::teclas(const std::string& teclas, char modo_final)
{
    for (char c : teclas) tela_->tecla(janela_, c);
    // For 'g', this types 'n', waits for the grey mode, then types 'g' and waits for a map; for
    // 'n', it goes by way of 'g'. Without the detour, a frame from before the keys could already
    // look like the final mode and be returned too early.
    const bool mapa = modo_final != 'n';
    tela_->tecla(janela_, mapa ? 'n' : 'g');
    // The keys were only flushed; the server must have handled them before the quiet period in
    // espera() starts to count.
    tela_->sincroniza();
    espera([&](const Imagem& i) { return mostra_mapa(i) != mapa; }, mapa ? "the grey mode" : "a map");
    tela_->tecla(janela_, modo_final);
    tela_->sincroniza();
    return espera([&](const Imagem& i) { return mostra_mapa(i) == mapa; }, std::string("mode '") + modo_final + "'");
}
