#include "piso_exportacao.h"

#include <fcntl.h>
#include <unistd.h>

#include <charconv>
#include <string>

#include "surface/segmentos.h"

std::size_t piso_exportacao(const Superficie& s, const std::string& caminho)
{
    std::string b;
    b.reserve(1 << 18);
    char n[32];
    auto f = [&](float x) {
        b.append(n, std::to_chars(n, n + sizeof n, x, std::chars_format::general, 9).ptr);
        b += ' ';
    };
    auto i = [&](int x) {
        b.append(n, std::to_chars(n, n + sizeof n, x).ptr);
        b += ' ';
    };
    for (const auto* v : {s.pts_super, s.normais, s.tangente1, s.tangente2})
        for (int j = 0; j < ANEIS; ++j)
            for (int k = 0; k < aSteps; ++k) f(v[j][k][0]), f(v[j][k][1]), f(v[j][k][2]);
    for (int c = 0; c < 2; ++c)
        for (int j = 0; j < ANEIS; ++j)
            for (int k = 0; k < aSteps; ++k) f(s.curvaturas[j][k][c]);
    para_cada_segmento([&](Familia, int ja, int ka, int jb, int kb) { i(2), i(ja * aSteps + ka), i(jb * aSteps + kb); });
    for (int j = 0; j < ANEIS; ++j)
        for (int k = 0; k + 1 < aSteps; ++k) i(4), i(j * aSteps + k), i(j * aSteps + k + 1), i(((j + 1) % ANEIS) * aSteps + k + 1), i(((j + 1) % ANEIS) * aSteps + k);
    for (int j = 0; j < ANEIS; ++j)
        for (int k = 0; k < aSteps; ++k) i(j), i(k);
    const int fd = open(caminho.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
    const ssize_t escrito = write(fd, b.data(), b.size());
    close(fd);
    return escrito < 0 ? 0 : static_cast<std::size_t>(escrito);
}
