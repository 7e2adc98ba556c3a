/*
 * Acts as a second X client that finds another program's window by title, moves and resizes it,
 * reads its pixels and sends it events. Queries, captures and the close request run under
 * ErrosEsperados, so a window that vanishes gives an empty answer. Characters become a keysym in
 * tecla_codigo(), a keycode in keycode_para() and a press and release in envia_tecla(); named keys
 * join at the second step. Sending a key only flushes the connection, so call sincroniza() before
 * waiting for its effect.
 */
#include "harness/tela.h"

#include <X11/XKBlib.h>
#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <X11/keysym.h>

#include <stdexcept>
#include <thread>

namespace {

// Xlib ignores the returned value; returning at all is what keeps the process alive.
int ignora_erro(Display*, XErrorEvent*) { return 0; }

// For the requests about another program's windows, which may go away at any moment: an
// error there means "no answer", not the default handler's exit. Everything else keeps the
// default handler.
class ErrosEsperados {
public:
    explicit ErrosEsperados(Display* dpy) : dpy_(dpy)
    {
        // Errors arrive asynchronously, so those of earlier requests are collected first and still
        // meet the previous handler.
        XSync(dpy_, False);
        // The handler is global to the process, not tied to dpy_. Nested guards work because each
        // restores what it found, in reverse order, as when captura() calls its other overload.
        anterior_ = XSetErrorHandler(ignora_erro);
    }
    ~ErrosEsperados()
    {
        // Collects the errors of the guarded requests before the old handler, which might exit,
        // comes back.
        XSync(dpy_, False);
        XSetErrorHandler(anterior_);
    }
    ErrosEsperados(const ErrosEsperados&) = delete;
    ErrosEsperados& operator=(const ErrosEsperados&) = delete;

private:
    Display* dpy_;
    int (*anterior_)(Display*, XErrorEvent*);
};

// Counts the zero bits below a colour mask: 0xff0000 gives 16. The test for zero keeps an empty
// mask from looping for ever.
int deslocamento(unsigned long mascara)
{
    int s = 0;
    while (mascara != 0 && (mascara & 1) == 0) {
        mascara >>= 1;
        ++s;
    }
    return s;
}

constexpr auto intervalo = std::chrono::milliseconds(5);  // polling period of espera_janela

}  // namespace

Tela::Tela(const std::string& display)
{
    dpy_ = XOpenDisplay(display.c_str());
    if (dpy_ == nullptr) throw std::runtime_error("cannot open X display " + display);
}

Tela::~Tela()
{
    if (dpy_ != nullptr) XCloseDisplay(dpy_);
}

void Tela::sincroniza() { XSync(dpy_, False); }

JanelaId Tela::espera_janela(const std::string& titulo_procurado, std::chrono::milliseconds prazo)
{
    const auto fim = std::chrono::steady_clock::now() + prazo;
    for (;;) {
        Window raiz, pai, *filhos = nullptr;
        unsigned int n = 0;
        Window achada = 0;
        const ErrosEsperados erros(dpy_);
        // Looks only at the root's direct children, which is where a program's top-level window
        // stays when no window manager reparents it.
        if (XQueryTree(dpy_, DefaultRootWindow(dpy_), &raiz, &pai, &filhos, &n)) {
            for (unsigned int i = 0; i < n && achada == 0; ++i) {
                XWindowAttributes a;
                // A window that has its title but is not yet viewable does not count, since its
                // contents cannot be captured.
                if (titulo(filhos[i]) == titulo_procurado && XGetWindowAttributes(dpy_, filhos[i], &a) &&
                    a.map_state == IsViewable)
                    achada = filhos[i];
            }
            if (filhos) XFree(filhos);
        }
        if (achada != 0) return achada;
        // Tested after the search, so even a zero prazo looks once.
        if (std::chrono::steady_clock::now() >= fim) return 0;
        std::this_thread::sleep_for(intervalo);
    }
}

std::string Tela::titulo(JanelaId janela)
{
    const ErrosEsperados erros(dpy_);
    char* nome = nullptr;
    std::string r;
    if (XFetchName(dpy_, janela, &nome) && nome != nullptr) {
        r = nome;
        XFree(nome);
    }
    return r;
}

void Tela::tamanho(JanelaId janela, int& largura, int& altura)
{
    const ErrosEsperados erros(dpy_);
    // Zeroed so that a failed request reports a size of 0 by 0.
    XWindowAttributes a{};
    XGetWindowAttributes(dpy_, janela, &a);
    largura = a.width;
    altura = a.height;
}

void Tela::move(JanelaId janela, int x, int y)
{
    XMoveWindow(dpy_, janela, x, y);
    // On return the server has handled the move, though the program may not have reacted to it
    // yet.
    sincroniza();
}

void Tela::redimensiona(JanelaId janela, int largura, int altura)
{
    XResizeWindow(dpy_, janela, static_cast<unsigned>(largura), static_cast<unsigned>(altura));
    sincroniza();
}

Imagem Tela::captura(JanelaId janela)
{
    const ErrosEsperados erros(dpy_);
    XWindowAttributes a{};
    // An empty image stands for "not readable now"; callers recognise it by its zero width.
    if (!XGetWindowAttributes(dpy_, janela, &a) || a.map_state != IsViewable) return {};
    return captura(janela, 0, 0, a.width, a.height);
}

Imagem Tela::captura(JanelaId janela, int x0, int y0, int largura, int altura)
{
    const ErrosEsperados erros(dpy_);
    Imagem r;
    // The rectangle must lie inside the window and on the screen. Otherwise, or if the window went
    // away after its size was read, the error is swallowed and the result is null.
    XImage* img = XGetImage(dpy_, janela, x0, y0, static_cast<unsigned>(largura), static_cast<unsigned>(altura),
                            AllPlanes, ZPixmap);
    if (img == nullptr) return r;
    const int sr = deslocamento(img->red_mask), sg = deslocamento(img->green_mask), sb = deslocamento(img->blue_mask);
    r.largura = largura;
    r.altura = altura;
    r.rgb.resize(static_cast<std::size_t>(largura) * altura * 3);
    std::size_t i = 0;
    for (int y = 0; y < altura; ++y) {
        for (int x = 0; x < largura; ++x) {
            const unsigned long p = XGetPixel(img, x, y);
            // Masking and shifting isolate a channel: 0x123456 with mask 0xff0000 gives 0x12. The
            // cast keeps 8 bits, so this counts on masks no wider than that.
            r.rgb[i++] = static_cast<std::uint8_t>((p & img->red_mask) >> sr);
            r.rgb[i++] = static_cast<std::uint8_t>((p & img->green_mask) >> sg);
            r.rgb[i++] = static_cast<std::uint8_t>((p & img->blue_mask) >> sb);
        }
    }
    XDestroyImage(img);
    return r;
}

void Tela::envia_tecla(JanelaId janela, unsigned int keycode, unsigned int estado)
{
    XKeyEvent e{};
    e.display = dpy_;
    e.window = janela;
    e.root = DefaultRootWindow(dpy_);
    e.subwindow = None;
    e.time = CurrentTime;
    e.x = e.y = 10;
    e.x_root = e.y_root = 10;
    e.same_screen = True;
    e.keycode = keycode;
    e.state = estado;
    e.type = KeyPress;
    // Sent straight to the window, so it needs no keyboard focus. One structure serves for both
    // events, with only the type changed in between.
    XSendEvent(dpy_, janela, True, KeyPressMask, reinterpret_cast<XEvent*>(&e));
    e.type = KeyRelease;
    XSendEvent(dpy_, janela, True, KeyReleaseMask, reinterpret_cast<XEvent*>(&e));
    XFlush(dpy_);
}

// The keycode that gives `keysym`, adding Shift to `estado` when it is the key's second
// symbol; binds the spare keycode to it when no key has it.
unsigned int Tela::keycode_para(unsigned long keysym, unsigned int& estado)
{
    const KeyCode kc = XKeysymToKeycode(dpy_, keysym);
    if (kc != 0) {
        // Shift is added only when the plain key gives something else: on a US layout 'A' shares a
        // key with 'a' and needs it, while 'a' does not.
        if (XkbKeycodeToKeysym(dpy_, kc, 0, 0) != keysym && XkbKeycodeToKeysym(dpy_, kc, 0, 1) == keysym)
            estado |= ShiftMask;
        return kc;
    }
    // The search runs once; the keycode found is kept for later calls.
    if (keycode_livre_ < 0) {
        int menor = 0, maior = 0, por_tecla = 0;
        XDisplayKeycodes(dpy_, &menor, &maior);
        KeySym* mapa = XGetKeyboardMapping(dpy_, static_cast<KeyCode>(menor), maior - menor + 1, &por_tecla);
        for (int c = maior; c >= menor && keycode_livre_ < 0; --c) {
            bool vazia = true;
            // The table has por_tecla symbols for each keycode, starting at menor. A key is spare
            // only if its whole row is empty.
            for (int i = 0; i < por_tecla; ++i) vazia &= mapa[(c - menor) * por_tecla + i] == NoSymbol;
            if (vazia) keycode_livre_ = c;
        }
        XFree(mapa);
        if (keycode_livre_ < 0) throw std::runtime_error("no spare keycode to bind");
    }
    // As the key's only symbol it needs no Shift, so estado stays as it was. The next unmapped
    // keysym takes over the same keycode.
    KeySym ks = keysym;
    XChangeKeyboardMapping(dpy_, keycode_livre_, 1, &ks, 1);
    sincroniza();  // the mapping change reaches every client before the key does
    return static_cast<unsigned int>(keycode_livre_);
}

void Tela::tecla(JanelaId janela, char c) { tecla_codigo(janela, static_cast<unsigned char>(c)); }

void Tela::tecla_nome(JanelaId janela, const std::string& keysym)
{
    unsigned int estado = 0;
    const unsigned int kc = keycode_para(XStringToKeysym(keysym.c_str()), estado);
    envia_tecla(janela, kc, estado);
}

bool Tela::tecla_codigo(JanelaId janela, unsigned char codigo)
{
    // These control codes have no Latin-1 keysym, so nothing is sent and the caller is told;
    // tecla() drops that answer.
    if (codigo >= 0x80 && codigo < 0xa0) return false;
    unsigned int estado = 0;
    unsigned long keysym = codigo;  // Latin-1 keysyms are the character codes
    if (codigo == 0x7f) {
        keysym = XK_Delete;
    } else if (codigo < 0x20) {
        // Xlib maps Ctrl with '@'..'_' (letters in lower case) and space to 0x00..0x1f.
        estado = ControlMask;
        // Carriage return, 0x0d, becomes 0x4d, 'M', and then 'm', so it is sent as Ctrl+m; escape,
        // 0x1b, becomes Ctrl+[.
        keysym = codigo == 0 ? ' ' : (codigo | 0x40);
        if (keysym >= 'A' && keysym <= 'Z') keysym += 'a' - 'A';
    }
    const unsigned int kc = keycode_para(keysym, estado);
    envia_tecla(janela, kc, estado);
    return true;
}

void Tela::fecha(JanelaId janela)
{
    const ErrosEsperados erros(dpy_);
    XEvent e{};
    // This is the request a window manager sends for its close button. The program decides how to
    // act on it, so the caller has to wait for the process to end.
    e.xclient.type = ClientMessage;
    e.xclient.window = janela;
    e.xclient.message_type = XInternAtom(dpy_, "WM_PROTOCOLS", False);
    e.xclient.format = 32;
    e.xclient.data.l[0] = static_cast<long>(XInternAtom(dpy_, "WM_DELETE_WINDOW", False));
    e.xclient.data.l[1] = CurrentTime;
    // With an empty event mask the server delivers the event to the client that created the
    // window, whatever events it has selected.
    XSendEvent(dpy_, janela, False, NoEventMask, &e);
    sincroniza();
}
