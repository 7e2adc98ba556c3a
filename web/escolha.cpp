#include "escolha.h"

#include <algorithm>
#include <cmath>
#include <numbers>
#include <vector>

#include "cena.h"
#include "surface/grade.h"

namespace {

// The ray parameter s (along d, from o) and barycentric hit of triangle a b c, or a negative s.
double raio_triangulo(const Vetor& o, const Vetor& d, const Vetor& a, const Vetor& b, const Vetor& c, double& u, double& v)
{
    const Vetor e1{b[0] - a[0], b[1] - a[1], b[2] - a[2]}, e2{c[0] - a[0], c[1] - a[1], c[2] - a[2]};
    const Vetor p{d[1] * e2[2] - d[2] * e2[1], d[2] * e2[0] - d[0] * e2[2], d[0] * e2[1] - d[1] * e2[0]};
    const double det = e1[0] * p[0] + e1[1] * p[1] + e1[2] * p[2];
    if (std::abs(det) < 1e-300) return -1;
    const Vetor s{o[0] - a[0], o[1] - a[1], o[2] - a[2]};
    u = (s[0] * p[0] + s[1] * p[1] + s[2] * p[2]) / det;
    if (u < 0 || u > 1) return -1;
    const Vetor q{s[1] * e1[2] - s[2] * e1[1], s[2] * e1[0] - s[0] * e1[2], s[0] * e1[1] - s[1] * e1[0]};
    v = (d[0] * q[0] + d[1] * q[1] + d[2] * q[2]) / det;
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

    // First the nearest hit on a mesh of the surface, then Newton on X(t, theta) = o + s d.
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
    double melhor = INFINITY, t = 0, theta = 0;
    for (int k = 0; k < m.passos(); ++k) {
        m.faixa(k, ts);
        for (const Triangulo& tri : ts) {
            const Vertice &a = todos[static_cast<std::size_t>(tri.a)], &b = todos[static_cast<std::size_t>(tri.b)],
                          &c = todos[static_cast<std::size_t>(tri.c)];
            double u = 0, v = 0;
            const double s = raio_triangulo(o, d, a.ponto.position, b.ponto.position, c.ponto.position, u, v);
            if (s < 0 || s >= melhor) continue;
            melhor = s;
            // theta of a pole is its neighbours'; across ring 0, unwrapped
            const double ia = m.polo(a.k) ? (m.polo(b.k) ? c.i : b.i) : a.i;
            auto angulo = [&](const Vertice& w) {
                double i = m.polo(w.k) ? ia : w.i;
                if (i - ia > m.aneis() / 2.0) i -= m.aneis();
                if (ia - i > m.aneis() / 2.0) i += m.aneis();
                return 2 * std::numbers::pi * i / m.aneis();
            };
            // a closed chain's t across its wrap, unwrapped about a's
            const auto em_t = [&](const Vertice& w) {
                double x = w.ponto.t;
                if (m.fechada() && x - a.ponto.t > 0.5) x -= 1;
                if (m.fechada() && a.ponto.t - x > 0.5) x += 1;
                return x;
            };
            t = (1 - u - v) * em_t(a) + u * em_t(b) + v * em_t(c);
            theta = (1 - u - v) * angulo(a) + u * angulo(b) + v * angulo(c);
        }
    }
    if (!std::isfinite(melhor)) return std::nullopt;
    double s = melhor;
    for (int i = 0; i < 30; ++i) {
        const Amostra a = avalia(perfil, t);
        const double c = std::cos(theta), sn = std::sin(theta);
        const double r[3] = {a.x * c - (o[0] + s * d[0]), a.y - (o[1] + s * d[1]), a.x * sn - (o[2] + s * d[2])};
        // J = [X_t, X_theta, -d]; solved by Cramer's rule
        const double J[3][3] = {{a.dx * c, -a.x * sn, -d[0]}, {a.dy, 0, -d[1]}, {a.dx * sn, a.x * c, -d[2]}};
        const auto det3 = [](const double M[3][3]) {
            return M[0][0] * (M[1][1] * M[2][2] - M[1][2] * M[2][1]) - M[0][1] * (M[1][0] * M[2][2] - M[1][2] * M[2][0]) +
                   M[0][2] * (M[1][0] * M[2][1] - M[1][1] * M[2][0]);
        };
        const double D = det3(J);
        if (std::abs(D) < 1e-300) break;
        double passo[3];
        for (int col = 0; col < 3; ++col) {
            double Jc[3][3];
            for (int l = 0; l < 3; ++l)
                for (int cc = 0; cc < 3; ++cc) Jc[l][cc] = cc == col ? -r[l] : J[l][cc];
            passo[col] = det3(Jc) / D;
        }
        t = perfil.fechado() ? t + passo[0] - std::floor(t + passo[0]) : std::clamp(t + passo[0], 0.0, 1.0);
        theta += passo[1];
        s += passo[2];
        if (std::abs(passo[0]) < 1e-15 && std::abs(passo[1]) < 1e-15) break;
    }
    theta = std::fmod(theta, 2 * std::numbers::pi);
    if (theta < 0) theta += 2 * std::numbers::pi;
    return analisa_ponto(perfil, t, theta);
}
