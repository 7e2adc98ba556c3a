/*
 * Turns profile samples about the Y axis, varying t at a fixed angle or the angle at a fixed t.
 */
#include "surface/linhas_curvatura.h"

#include <algorithm>
#include <cmath>
#include <numbers>

std::vector<Vetor> meridiano(const Perfil& p, double theta, int pedacos)
{
    // A multiple of the segment count puts a vertex on every joint: 3 segments at 96 give 288
    // steps.
    const int n = std::max(pedacos, 1) * p.segmentos();
    const double c = std::cos(theta), s = std::sin(theta);
    std::vector<Vetor> l;
    l.reserve(std::size_t(n) + 1);
    for (int i = 0; i <= n; ++i) {
        // the last vertex from below: an open chain's end, a closed one's return to its start
        const Amostra a = i == n ? avalia_a_esquerda(p, 1.0) : avalia(p, double(i) / n);
        l.push_back({a.x * c, a.y, a.x * s});
    }
    return l;
}

std::vector<Vetor> paralelo(const Perfil& p, double t, int lados)
{
    lados = std::max(lados, 3);
    const Amostra a = avalia(p, t);
    std::vector<Vetor> l;
    l.reserve(std::size_t(lados) + 1);
    for (int i = 0; i <= lados; ++i) {
        // Exactly 0 at the end: sin(2 pi) rounds to about -2.4e-16, which would leave the circle
        // open.
        const double u = i == lados ? 0 : 2 * std::numbers::pi * i / lados;
        l.push_back({a.x * std::cos(u), a.y, a.x * std::sin(u)});
    }
    return l;
}
