/*
 * Opens its own connection to an X display, creates a window on a depth-buffered RGBA visual and
 * makes a direct GL context current on it, so GL calls work as soon as the constructor returns.
 */
#include "harness/contexto_gl.h"

#include <GL/gl.h>
#include <GL/glx.h>

#include <stdexcept>

ContextoGL::ContextoGL(const std::string& display, int largura, int altura)
{
    dpy_ = XOpenDisplay(display.c_str());
    if (dpy_ == nullptr) throw std::runtime_error("cannot open X display " + display);
    int atributos[] = {GLX_RGBA, GLX_DEPTH_SIZE, 1, None};
    XVisualInfo* vi = glXChooseVisual(dpy_, DefaultScreen(dpy_), atributos);
    if (vi == nullptr) throw std::runtime_error("no RGBA visual with a depth buffer");
    const Window raiz = RootWindow(dpy_, vi->screen);
    // The chosen visual may differ from the root's. The window then cannot inherit the root's
    // colormap, and creating it without one of its own would be a BadMatch error.
    XSetWindowAttributes swa{};
    swa.colormap = XCreateColormap(dpy_, raiz, vi->visual, AllocNone);
    janela_ = XCreateWindow(dpy_, raiz, 0, 0, static_cast<unsigned>(largura), static_cast<unsigned>(altura), 0, vi->depth,
                            InputOutput, vi->visual, CWColormap, &swa);
    XMapWindow(dpy_, janela_);
    XSync(dpy_, False);
    ctx_ = glXCreateContext(dpy_, vi, nullptr, True);
    XFree(vi);
    if (ctx_ == nullptr || !glXMakeCurrent(dpy_, janela_, ctx_)) throw std::runtime_error("cannot make a GL context current");
}

ContextoGL::~ContextoGL()
{
    if (ctx_ != nullptr) {
        // Released first, because GLX puts off destroying a context for as long as it is current.
        glXMakeCurrent(dpy_, None, nullptr);
        glXDestroyContext(dpy_, ctx_);
    }
    if (janela_ != 0) XDestroyWindow(dpy_, janela_);
    if (dpy_ != nullptr) XCloseDisplay(dpy_);
}

const char* ContextoGL::renderizador() const
{
    return reinterpret_cast<const char*>(glGetString(GL_RENDERER));
}
