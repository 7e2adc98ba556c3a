#include "escolha.h"

#include <cmath>
#include <vector>

#include "cena.h"
#include "surface/grade.h"
#include "surface/raio.h"

namespace {

// The ray parameter s (along d, from o) of its hit on triangle a b c, or a negative s.
double raio_triangulo(const Vetor& o, const Vetor& d, const Vetor& a, const Vetor& b, const Vetor& c)
{
    const Vetor e1{b[0] - a[0], b[1] - a[1], b[2] - a[2]}, e2{c[0] - a[0], c[1] - a[1], c[2] - a[2]};
    const Vetor p{d[1] * e2[2] - d[2] * e2[1], d[2] * e2[0] - d[0] * e2[2], d[0] * e2[1] - d[1] * e2[0]};
    const double det = e1[0] * p[0] + e1[1] * p[1] + e1[2] * p[2];
    if (std::abs(det) < 1e-300) return -1;
    const Vetor s{o[0] - a[0], o[1] - a[1], o[2] - a[2]};
    const double u = (s[0] * p[0] + s[1] * p[1] + s[2] * p[2]) / det;
    if (u < 0 || u > 1) return -1;
    const Vetor q{s[1] * e1[2] - s[2] * e1[1], s[2] * e1[0] - s[0] * e1[2], s[0] * e1[1] - s[1] * e1[0]};
    const double v = (d[0] * q[0] + d[1] * q[1] + d[2] * q[2]) / det;
    if (v < 0 || u + v > 1) return -1;
    return (e2[0] * q[0] + e2[1] * q[1] + e2[2] * q[2]) / det;
}

}  // namespace

std::optional<Ponto> ponto_sob(double x, double y)
{
    // The pixel's ray through the view volume, in model units: from the near plane to the far.
    const Cena& sc = cena();
    const fixo::Matriz inv = fixo::inversa(sc.clip);
    const double cx = 2 * x / sc.lado - 1, cy = 1 - 2 * y / sc.lado;
    const Vetor o = fixo::aplica(inv, cx, cy, -1), f = fixo::aplica(inv, cx, cy, 1);
    const Vetor d{f[0] - o[0], f[1] - o[1], f[2] - o[2]};

    // First the nearest hit on a mesh of the surface, then the ray's meeting with the surface
    // itself, refined from there.
    Grade g;
    g.aneis = 96;
    g.passos = 64;
    const Perfil& perfil = sc.perfil;
    const Malha m(perfil, g);
    std::vector<Vertice> vs, todos;
    for (int k = 0; k < m.paralelos(); ++k) {
        m.paralelo(k, vs);
        todos.insert(todos.end(), vs.begin(), vs.end());
    }
    std::vector<Triangulo> ts;
    double melhor = INFINITY;
    for (int k = 0; k < m.passos(); ++k) {
        m.tira(k, ts);
        for (const Triangulo& tri : ts) {
            const Vertice &a = todos[static_cast<std::size_t>(tri.a)], &b = todos[static_cast<std::size_t>(tri.b)],
                          &c = todos[static_cast<std::size_t>(tri.c)];
            const double s = raio_triangulo(o, d, a.ponto.position, b.ponto.position, c.ponto.position);
            if (s >= 0 && s < melhor) melhor = s;
        }
    }
    if (!std::isfinite(melhor)) return std::nullopt;
    const Encontro e = encontro_do_raio(Localizador(perfil), o, d, melhor);
    return analisa_ponto(perfil, e.onde.t, e.onde.theta);
}
