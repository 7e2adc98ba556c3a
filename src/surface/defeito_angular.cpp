#include "surface/defeito_angular.h"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace {

// The angle at o of the triangle o, p, q; 0 when an edge there has no length.
double angulo(const Vetor& o, const Vetor& p, const Vetor& q)
{
    const Vetor u{p[0] - o[0], p[1] - o[1], p[2] - o[2]}, v{q[0] - o[0], q[1] - o[1], q[2] - o[2]};
    const Vetor c{u[1] * v[2] - u[2] * v[1], u[2] * v[0] - u[0] * v[2], u[0] * v[1] - u[1] * v[0]};
    const double seno = std::hypot(c[0], c[1], c[2]), cosseno = u[0] * v[0] + u[1] * v[1] + u[2] * v[2];
    return seno == 0 && cosseno == 0 ? 0 : std::atan2(seno, cosseno);
}

}  // namespace

std::vector<double> defeitos_por_paralelo(const Malha& m)
{
    const int passos = m.passos(), paralelos = m.paralelos(), n = m.aneis();
    // On a grid in place with equal diagonals a turn about the axis by one ring maps the mesh
    // to itself, so every vertex of a parallel has the same defect: only the quads of rings
    // N-1 and 0, which hold every triangle at ring 0, are needed.
    const bool simetrica = m.grade().tremor == 0 && m.grade().diagonais == Diagonais::iguais;
    std::vector<double> soma_angulos(std::size_t(m.vertices()), 0.0);
    std::vector<Vetor> posicoes(std::size_t(m.vertices()));
    // the positions alone, from the profile at each vertex's (t, theta)
    for (int k = 0; k < paralelos; ++k) {
        const std::int64_t base = m.primeiro(k);
        Amostra a{};
        double t_antes = -1;
        for (int i = 0; i < m.vertices_no_paralelo(k); ++i) {
            if (simetrica && i > 1 && i < n - 1) continue;
            double t, theta;
            m.parametros(i, k, t, theta);
            if (t != t_antes) a = avalia(m.perfil(), t);
            t_antes = t;
            posicoes[std::size_t(base + i)] = {a.x * std::cos(theta), a.y, a.x * std::sin(theta)};
        }
    }
    std::vector<Triangulo> ts;
    for (int k = 0; k < passos; ++k) {
        m.tira(k, ts);
        const int por_quad = int(ts.size()) / n;  // triangles per quad, in the order of the quads
        for (std::size_t j = 0; j < ts.size(); ++j) {
            const int quad = int(j) / por_quad;
            if (simetrica && quad != 0 && quad != n - 1) continue;
            const Triangulo& t = ts[j];
            const Vetor &a = posicoes[std::size_t(t.a)], &b = posicoes[std::size_t(t.b)], &c = posicoes[std::size_t(t.c)];
            soma_angulos[std::size_t(t.a)] += angulo(a, b, c);
            soma_angulos[std::size_t(t.b)] += angulo(b, c, a);
            soma_angulos[std::size_t(t.c)] += angulo(c, a, b);
        }
    }
    std::vector<double> por_paralelo(std::size_t(paralelos), 0.0);
    for (int k = 0; k < paralelos; ++k) {
        if (!m.fechada() && (k == 0 || k == passos) && !m.polo(k)) continue;
        const std::int64_t base = m.primeiro(k);
        if (simetrica) {
            // a pole's fan has N equal angles there, of which the two quads held two
            por_paralelo[std::size_t(k)] = m.polo(k) ? 2 * std::numbers::pi - n / 2.0 * soma_angulos[std::size_t(base)]
                                                     : n * (2 * std::numbers::pi - soma_angulos[std::size_t(base)]);
            continue;
        }
        for (int i = 0; i < m.vertices_no_paralelo(k); ++i)
            por_paralelo[std::size_t(k)] += 2 * std::numbers::pi - soma_angulos[std::size_t(base + i)];
    }
    return por_paralelo;
}

double soma_defeitos(const std::vector<double>& por_paralelo, bool fechada, double a, double b)
{
    if (a > b) std::swap(a, b);
    const int n = int(por_paralelo.size());
    const double h = 1.0 / (fechada ? n : n - 1);
    double soma = 0;
    for (int k = 0; k < n; ++k) {
        // the share of the parallel's strip, t within h / 2 of it, inside [a, b]: clipped to
        // [0, 1] on an open profile, and on a closed one also taken one turn on either side
        const double de = fechada ? (k - 0.5) * h : std::max(0.0, (k - 0.5) * h), ate = fechada ? (k + 0.5) * h : std::min(1.0, (k + 0.5) * h);
        double dentro = 0;
        for (int volta = fechada ? -1 : 0; volta <= (fechada ? 1 : 0); ++volta)
            dentro += std::max(0.0, std::min(ate + volta, b) - std::max(de + volta, a));
        soma += por_paralelo[std::size_t(k)] * dentro / (ate - de);
    }
    return soma;
}
