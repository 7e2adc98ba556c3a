// A real GL context for tests and benchmarks that call the renderer directly: a plain X
// window of its own with a single-buffered RGBA visual (as the viewer's), current on this
// thread for the object's lifetime.
#pragma once

#include <string>

class ContextoGL {
public:
    ContextoGL(const std::string& display, int largura, int altura);  // throws std::runtime_error
    ~ContextoGL();
    ContextoGL(const ContextoGL&) = delete;
    ContextoGL& operator=(const ContextoGL&) = delete;

    const char* renderizador() const;  // GL_RENDERER, e.g. "llvmpipe (LLVM 15.0.6, 256 bits)"

private:
    struct _XDisplay* dpy_ = nullptr;
    unsigned long janela_ = 0;
    struct __GLXcontextRec* ctx_ = nullptr;
};
