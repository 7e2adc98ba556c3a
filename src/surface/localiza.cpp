#include "surface/localiza.h"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace {

constexpr double EMPATE_DISTANCIA = 1e-9;  // of the extent: two distances this close are equal
constexpr double EMPATE_POSICAO = 1e-4;    // of the extent: two nearest points this far apart are two
constexpr double GIRO_MAXIMO = 0.25;       // radians a piece's control polygon may turn
constexpr int PROFUNDIDADE_MAXIMA = 6;     // at most 2^6 pieces per segment

// Homogeneous control points (w x, w y, w) of a segment.
struct Homogeneo {
    int n;
    double h[4][3];
};

Homogeneo homogeneo(const Segmento& g)
{
    Homogeneo r{g.grau, {}};
    for (int i = 0; i <= g.grau; ++i) {
        const std::size_t k = std::size_t(i);
        r.h[i][0] = g.w[k] * g.x[k];
        r.h[i][1] = g.w[k] * g.y[k];
        r.h[i][2] = g.w[k];
    }
    return r;
}

// De Casteljau at s: the control points of [0, s] (esquerda) and of [s, 1] (direita).
void divide(const Homogeneo& c, double s, Homogeneo& esquerda, Homogeneo& direita)
{
    double p[4][3];
    for (int i = 0; i <= c.n; ++i)
        for (int k = 0; k < 3; ++k) p[i][k] = c.h[i][k];
    esquerda.n = direita.n = c.n;
    for (int k = 0; k < 3; ++k) esquerda.h[0][k] = p[0][k], direita.h[c.n][k] = p[c.n][k];
    for (int nivel = 1; nivel <= c.n; ++nivel) {
        for (int i = 0; i + nivel <= c.n; ++i)
            for (int k = 0; k < 3; ++k) p[i][k] = (1 - s) * p[i][k] + s * p[i + 1][k];
        for (int k = 0; k < 3; ++k) esquerda.h[nivel][k] = p[0][k], direita.h[c.n - nivel][k] = p[c.n - nivel][k];
    }
}

// How far the projected control polygon turns, radians (zero-length legs skipped).
double giro(const Homogeneo& c)
{
    double total = 0, ax = 0, ay = 0;
    bool tem = false;
    for (int i = 0; i < c.n; ++i) {
        const double bx = c.h[i + 1][0] / c.h[i + 1][2] - c.h[i][0] / c.h[i][2];
        const double by = c.h[i + 1][1] / c.h[i + 1][2] - c.h[i][1] / c.h[i][2];
        if (bx == 0 && by == 0) continue;
        if (tem) total += std::atan2(std::fabs(ax * by - ay * bx), ax * bx + ay * by);
        ax = bx, ay = by, tem = true;
    }
    return total;
}

std::array<double, 4> caixa(const Homogeneo& c, double folga)
{
    std::array<double, 4> b{INFINITY, INFINITY, -INFINITY, -INFINITY};
    for (int i = 0; i <= c.n; ++i) {
        const double x = c.h[i][0] / c.h[i][2], y = c.h[i][1] / c.h[i][2];
        b[0] = std::min(b[0], x), b[1] = std::min(b[1], y), b[2] = std::max(b[2], x), b[3] = std::max(b[3], y);
    }
    b[0] -= folga, b[1] -= folga, b[2] += folga, b[3] += folga;
    return b;
}

// Distance from (x, y) to a box, 0 inside.
double ate_caixa(double x, double y, double x0, double y0, double x1, double y1)
{
    const double dx = x < x0 ? x0 - x : (x > x1 ? x - x1 : 0);
    const double dy = y < y0 ? y0 - y : (y > y1 ? y - y1 : 0);
    return std::hypot(dx, dy);
}

}  // namespace

Localizador::Localizador(const Perfil& p) : perfil_(p), extensao_(p.extensao())
{
    // Each piece's box also covers the rounding of its own evaluation (and of the viewer's
    // cubic, evaluated in power basis rather than from these control points).
    const double folga = 1e-12 * std::max(extensao_, 1e-300);
    std::vector<std::array<double, 4>> caixas;
    for (int j = 0; j < p.segmentos(); ++j) {
        struct Parte {
            Homogeneo c;
            double u0, u1;
            int profundidade;
        };
        std::vector<Parte> pilha{{homogeneo(p.segmento(j)), 0.0, 1.0, 0}};
        while (!pilha.empty()) {
            const Parte a = pilha.back();
            pilha.pop_back();
            if (a.c.n > 1 && a.profundidade < PROFUNDIDADE_MAXIMA && (a.profundidade == 0 || giro(a.c) > GIRO_MAXIMO)) {
                Homogeneo e, d;
                divide(a.c, 0.5, e, d);
                const double m = (a.u0 + a.u1) / 2;
                pilha.push_back({d, m, a.u1, a.profundidade + 1});  // the left half is taken first
                pilha.push_back({e, a.u0, m, a.profundidade + 1});
                continue;
            }
            pecas_.push_back({j, a.u0, a.u1, avalia_segmento(p, j, a.u0), avalia_segmento(p, j, a.u1)});
            caixas.push_back(caixa(a.c, folga));
        }
    }
    nos_.resize(1);
    preenche(caixas, 0, 0, int(pecas_.size()));
}

void Localizador::preenche(const std::vector<std::array<double, 4>>& caixas, std::int32_t no, int de, int ate)
{
    if (ate - de == 1) {
        const auto& b = caixas[std::size_t(de)];
        nos_[std::size_t(no)] = {b[0], b[1], b[2], b[3], -1 - de};
        return;
    }
    const std::int32_t filho = std::int32_t(nos_.size());
    nos_.resize(nos_.size() + 2);
    const int meio = de + (ate - de) / 2;
    preenche(caixas, filho, de, meio);
    preenche(caixas, filho + 1, meio, ate);
    const No &a = nos_[std::size_t(filho)], &b = nos_[std::size_t(filho + 1)];
    nos_[std::size_t(no)] = {std::min(a.x0, b.x0), std::min(a.y0, b.y0), std::max(a.x1, b.x1), std::max(a.y1, b.y1), filho};
}

Localizacao Localizador::localiza(const Vetor& q) const
{
    const double rho = std::hypot(q[0], q[2]), yq = q[1];
    const double S = perfil_.segmentos();
    const double tolerancia = EMPATE_DISTANCIA * extensao_, separados = EMPATE_POSICAO * extensao_;

    // The nearest point so far, and the others found as near (for the ties).
    struct Candidato {
        double d;
        int j;
        double u;
        Amostra a;
    };
    Candidato melhor{INFINITY, 0, 0, {}};
    constexpr int PERTOS = 8;
    double perto_x[PERTOS], perto_y[PERTOS], perto_d[PERTOS];
    int pertos = 0;
    const auto considera = [&](int j, double u, const Amostra& a) {
        const double d = std::hypot(a.x - rho, a.y - yq);
        if (d > melhor.d + tolerancia) return;
        if (d < melhor.d) {
            melhor = {d, j, u, a};
            int k = 0;
            for (int i = 0; i < pertos; ++i)
                if (perto_d[i] <= d + tolerancia) perto_x[k] = perto_x[i], perto_y[k] = perto_y[i], perto_d[k] = perto_d[i], ++k;
            pertos = k;
        }
        if (pertos < PERTOS) {
            perto_x[pertos] = a.x, perto_y[pertos] = a.y, perto_d[pertos] = d;
            ++pertos;
        }
    };
    // The stationary point of the distance inside a piece whose ends' (P - q) . P' are of
    // opposite signs (decreasing at u0, increasing at u1): Newton's method kept in the bracket,
    // a bisection whenever its step would leave it.
    const auto newton = [&](const Peca& pc) {
        double lo = pc.u0, hi = pc.u1;
        const double cx = pc.a1.x - pc.a0.x, cy = pc.a1.y - pc.a0.y, c2 = cx * cx + cy * cy;
        const double s = c2 > 0 ? std::clamp(((rho - pc.a0.x) * cx + (yq - pc.a0.y) * cy) / c2, 0.0, 1.0) : 0.5;
        double u = std::clamp(lo + s * (hi - lo), lo + 0.01 * (hi - lo), hi - 0.01 * (hi - lo));
        Amostra a{};
        for (int i = 0; i < 100; ++i) {
            a = avalia_segmento(perfil_, pc.segmento, u);
            const double dr = a.x - rho, dy = a.y - yq;
            const double f = dr * a.dx + dy * a.dy;
            if (f == 0) break;
            (f < 0 ? lo : hi) = u;
            const double fp = (a.dx * a.dx + a.dy * a.dy + dr * a.ddx + dy * a.ddy) / S;  // df/du: d/du = d/dt / S
            double v = u - f / fp;
            if (!(fp > 0) || !(v > lo && v < hi)) v = (lo + hi) / 2;
            if (std::fabs(v - u) <= 1e-15 || hi - lo <= 1e-15) break;
            u = v;
        }
        considera(pc.segmento, u, a);
    };

    // The tree, nearer child first; a box farther than the best distance is left out.
    std::pair<std::int32_t, double> pilha[64];
    int topo = 0;
    pilha[topo++] = {0, 0.0};
    while (topo > 0) {
        const auto [indice, limite] = pilha[--topo];
        if (limite > melhor.d + tolerancia) continue;
        const No& n = nos_[std::size_t(indice)];
        if (n.filho < 0) {
            const Peca& pc = pecas_[std::size_t(-1 - n.filho)];
            const double f0 = (pc.a0.x - rho) * pc.a0.dx + (pc.a0.y - yq) * pc.a0.dy;
            const double f1 = (pc.a1.x - rho) * pc.a1.dx + (pc.a1.y - yq) * pc.a1.dy;
            if (f0 >= 0) considera(pc.segmento, pc.u0, pc.a0);
            if (f1 <= 0) considera(pc.segmento, pc.u1, pc.a1);
            if (f0 < 0 && f1 > 0) newton(pc);
            continue;
        }
        const No &a = nos_[std::size_t(n.filho)], &b = nos_[std::size_t(n.filho + 1)];
        const double da = ate_caixa(rho, yq, a.x0, a.y0, a.x1, a.y1), db = ate_caixa(rho, yq, b.x0, b.y0, b.x1, b.y1);
        const bool a_primeiro = da <= db;
        pilha[topo++] = {a_primeiro ? n.filho + 1 : n.filho, a_primeiro ? db : da};
        pilha[topo++] = {a_primeiro ? n.filho : n.filho + 1, a_primeiro ? da : db};
    }

    Localizacao r{};
    const Amostra& a = melhor.a;
    // The chain's t; a segment's end is the next one's start, a closed chain's t = 1 its t = 0.
    double t = (melhor.j + melhor.u) / S;
    if (melhor.u >= 1) t = (melhor.j + 1) / S;
    if (perfil_.fechado() && t >= 1) t = 0;
    r.t = t;
    r.segmento = perfil_.segmento_de(t);
    const double seno = rho > 0 ? q[2] / rho : 0, cosseno = rho > 0 ? q[0] / rho : 1;
    r.theta = 0;
    if (rho > 0) {
        r.theta = std::atan2(q[2], q[0]);
        if (r.theta < 0) r.theta += 2 * std::numbers::pi;
        if (r.theta >= 2 * std::numbers::pi) r.theta = 0;
    }
    r.pe = {a.x * cosseno, a.y, a.x * seno};
    const double lado = (rho - a.x) * a.dy - (yq - a.y) * a.dx;  // against the normal (y', -x') in (r, y)
    r.distancia = lado < 0 ? -melhor.d : melhor.d;
    r.empate = Empate::nenhum;
    for (int i = 0; i < pertos; ++i)
        if (perto_d[i] <= melhor.d + tolerancia && std::hypot(perto_x[i] - a.x, perto_y[i] - a.y) > separados) r.empate = Empate::perfil;
    if (r.empate == Empate::nenhum && rho == 0 && a.x != 0) r.empate = Empate::circulo;
    return r;
}

Localizacao localiza(const Perfil& p, const Vetor& q) { return Localizador(p).localiza(q); }
