// A private virtual X server (Xvfb) on a display number it chooses itself.
#pragma once

#include <memory>
#include <string>

#include "harness/processo.h"

class ServidorX {
public:
    // Starts Xvfb with a 24-bit screen of the given size and waits until it accepts
    // clients. Throws std::runtime_error when Xvfb is missing or does not come up.
    explicit ServidorX(int largura = 1600, int altura = 1200);
    ~ServidorX();

    const std::string& display() const { return display_; }  // ":N"

private:
    std::unique_ptr<Processo> xvfb_;
    std::string display_;
};
