// A client connection to an X display that drives another program's window as a user
// would: finds it by title, moves and resizes it, types keys, reads its pixels, closes it.
#pragma once

#include <chrono>
#include <string>

#include "harness/imagem.h"

using JanelaId = unsigned long;  // an X Window

class Tela {
public:
    explicit Tela(const std::string& display);  // throws std::runtime_error
    ~Tela();
    Tela(const Tela&) = delete;
    Tela& operator=(const Tela&) = delete;

    // The top-level window titled `titulo` once it is mapped and viewable, or 0 at the deadline.
    JanelaId espera_janela(const std::string& titulo, std::chrono::milliseconds prazo);

    std::string titulo(JanelaId janela);
    void tamanho(JanelaId janela, int& largura, int& altura);
    void move(JanelaId janela, int x, int y);
    void redimensiona(JanelaId janela, int largura, int altura);

    // The window's whole content; an empty image if it cannot be read (not viewable, or
    // not wholly on the screen).
    Imagem captura(JanelaId janela);
    // A rectangle of it, in window coordinates; it must lie on the screen.
    Imagem captura(JanelaId janela, int x, int y, int largura, int altura);

    // A key press and release of one character key, sent to the window (XSendEvent).
    void tecla(JanelaId janela, char c);
    // The same for a keysym name such as "Left" or "F1".
    void tecla_nome(JanelaId janela, const std::string& keysym);

    // A key press for which Xlib's XLookupString gives the one character `codigo`: printable
    // Latin-1 through a key bound to that keysym (a spare keycode is bound when the keymap
    // has none), control codes as Ctrl with the matching key, 127 as Delete. Returns false
    // for 0x80..0x9f, which no keysym produces.
    bool tecla_codigo(JanelaId janela, unsigned char codigo);

    // What a window manager sends on the close button: WM_DELETE_WINDOW.
    void fecha(JanelaId janela);

    // Flushes the requests and waits for the server to have handled them.
    void sincroniza();

private:
    void envia_tecla(JanelaId janela, unsigned int keycode, unsigned int estado);
    unsigned int keycode_para(unsigned long keysym, unsigned int& estado);

    struct _XDisplay* dpy_ = nullptr;
    int keycode_livre_ = -1;  // bound on demand to keysyms the keymap lacks
};
