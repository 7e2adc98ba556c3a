// An RGB image read back from a window, 8 bits a channel, rows top to bottom.
#pragma once

#include <cstdint>
#include <cstdlib>
#include <string>
#include <vector>

struct Rgb {
    int r, g, b;

    // Largest channel difference, in levels of 0..255.
    int distancia(const Rgb& o) const
    {
        const int dr = std::abs(r - o.r), dg = std::abs(g - o.g), db = std::abs(b - o.b);
        return dr > dg ? (dr > db ? dr : db) : (dg > db ? dg : db);
    }
    bool preto() const { return r < 8 && g < 8 && b < 8; }
};

struct Imagem {
    int largura = 0, altura = 0;
    std::vector<std::uint8_t> rgb;  // largura * altura * 3

    Rgb pixel(int x, int y) const
    {
        const std::uint8_t* p = &rgb[(static_cast<std::size_t>(y) * largura + x) * 3];
        return {p[0], p[1], p[2]};
    }
    bool dentro(int x, int y) const { return x >= 0 && y >= 0 && x < largura && y < altura; }
    // Has anything been drawn? Some channel of some pixel clearly above black.
    bool algo_aceso() const
    {
        for (std::uint8_t c : rgb)
            if (c > 40) return true;
        return false;
    }
    bool operator==(const Imagem&) const = default;
};

// Writes `imagem` as an 8-bit RGB PNG; throws std::runtime_error on failure.
void escreve_png(const Imagem& imagem, const std::string& caminho);
