#include "surface/perfil.h"

#include <algorithm>
#include <cmath>

#include "surface/superficie.h"

namespace {

// Two parameters closer than this (in t) to a joint are on it.
constexpr double TOLERANCIA_JUNCAO = 1e-12;

// Homogeneous point and its first two derivatives in u: (w (x - rx), w (y - ry), w), about the
// segment's end control point nearer to u. Taken about a point near the curve, P' = (X' - P W')
// / W subtracts two small terms, not two large ones: near an end (a pole) the derivative keeps
// its full relative precision.
struct Homogeneo {
    double rx, ry;
    double X, Y, W;
    double dX, dY, dW;
    double ddX, ddY, ddW;
};

// Bernstein basis of degree n at u (n <= 3), s = 1 - u.
void bernstein(int n, double u, double b[4])
{
    const double s = 1 - u;
    switch (n) {
    case 0: b[0] = 1; break;
    case 1: b[0] = s, b[1] = u; break;
    case 2: b[0] = s * s, b[1] = 2 * s * u, b[2] = u * u; break;
    default: b[0] = s * s * s, b[1] = 3 * s * s * u, b[2] = 3 * s * u * u, b[3] = u * u * u; break;
    }
}

Homogeneo homogeneo(const Segmento& g, double u)
{
    const int n = g.grau;
    Homogeneo h{};
    const std::size_t ref = u < 0.5 ? 0 : std::size_t(n);
    h.rx = g.x[ref];
    h.ry = g.y[ref];
    double hx[4], hy[4], hw[4];
    for (int i = 0; i <= n; ++i) hx[i] = g.w[i] * (g.x[i] - h.rx), hy[i] = g.w[i] * (g.y[i] - h.ry), hw[i] = g.w[i];
    double b[4];
    bernstein(n, u, b);
    for (int i = 0; i <= n; ++i) h.X += b[i] * hx[i], h.Y += b[i] * hy[i], h.W += b[i] * hw[i];
    // The hodographs: n times the first differences, n (n - 1) times the second.
    bernstein(n - 1, u, b);
    for (int i = 0; i < n; ++i) {
        h.dX += b[i] * n * (hx[i + 1] - hx[i]);
        h.dY += b[i] * n * (hy[i + 1] - hy[i]);
        h.dW += b[i] * n * (hw[i + 1] - hw[i]);
    }
    if (n >= 2) {
        bernstein(n - 2, u, b);
        for (int i = 0; i + 1 < n; ++i) {
            const double c = double(n) * (n - 1);
            h.ddX += b[i] * c * (hx[i + 2] - 2 * hx[i + 1] + hx[i]);
            h.ddY += b[i] * c * (hy[i + 2] - 2 * hy[i + 1] + hy[i]);
            h.ddW += b[i] * c * (hw[i + 2] - 2 * hw[i + 1] + hw[i]);
        }
    }
    return h;
}

}  // namespace

Perfil::Perfil() : Perfil(perfil_de(ctrlpoints)) {}

Perfil::Perfil(std::vector<Segmento> segmentos, std::string texto, std::string nome)
    : segmentos_(std::move(segmentos)), texto_(std::move(texto)), nome_(std::move(nome))
{
    const Segmento& a = segmentos_.front();
    const Segmento& z = segmentos_.back();
    fechado_ = a.x[0] == z.x[std::size_t(z.grau)] && a.y[0] == z.y[std::size_t(z.grau)];
}

void Perfil::localiza(double t, int& j, double& u) const
{
    const int S = segmentos();
    if (fechado_) t -= std::floor(t);
    const double v = t * S;
    const double r = std::nearbyint(v);
    const bool juncao = std::abs(v - r) <= TOLERANCIA_JUNCAO * S && r > 0 && (r < S || fechado_);
    if (juncao) {
        j = int(r) % S;
        u = 0;
        return;
    }
    j = std::clamp(int(std::floor(v)), 0, S - 1);
    u = v - j;
}

int Perfil::segmento_de(double t) const
{
    int j;
    double u;
    localiza(t, j, u);
    return j;
}

bool Perfil::em_juncao(double t) const
{
    const int S = segmentos();
    if (S == 1 && !fechado_) return false;
    if (fechado_) t -= std::floor(t);
    const double v = t * S, r = std::nearbyint(v);
    return std::abs(v - r) <= TOLERANCIA_JUNCAO * S && (fechado_ || (r > 0 && r < S));
}

double Perfil::extensao() const
{
    double e = 0;
    const double y0 = segmentos_.front().y[0];
    for (const Segmento& g : segmentos_)
        for (int i = 0; i <= g.grau; ++i) e = std::max({e, std::abs(g.x[std::size_t(i)]), std::abs(g.y[std::size_t(i)] - y0)});
    return e;
}

Perfil perfil_de(const float pontos[4][3])
{
    Segmento g;
    for (int i = 0; i < 4; ++i) g.x[std::size_t(i)] = pontos[i][0], g.y[std::size_t(i)] = pontos[i][1];
    Perfil p({g}, "");
    p.fechado_ = false;  // a loop of one cubic is the cubic, as it has always been taken
    p.potencia_ = true;
    for (int i = 0; i < 4; ++i)
        for (int c = 0; c < 3; ++c) p.pontos_[i][c] = pontos[i][c];
    // Differences of the float coordinates, times 3, kept in double.
    p.cx_ = 3.0 * (pontos[1][0] - pontos[0][0]);
    p.bx_ = 3.0 * (pontos[2][0] - pontos[1][0]) - p.cx_;
    p.ax_ = pontos[3][0] - pontos[0][0] - p.cx_ - p.bx_;
    p.cy_ = 3.0 * (pontos[1][1] - pontos[0][1]);
    p.by_ = 3.0 * (pontos[2][1] - pontos[1][1]) - p.cy_;
    p.ay_ = pontos[3][1] - pontos[0][1] - p.cy_ - p.by_;
    p.x0_ = pontos[0][0];
    p.y0_ = pontos[0][1];
    return p;
}

Amostra avalia_segmento(const Perfil& p, int j, double u)
{
    Amostra a;
    if (p.potencia_) {
        const double t = u;
        const double tt = t * t;
        const double ttt = tt * t;
        a.x = p.ax_ * ttt + p.bx_ * tt + p.cx_ * t + p.x0_;
        a.y = p.ay_ * ttt + p.by_ * tt + p.cy_ * t + p.y0_;
        a.dx = 3.0 * p.ax_ * tt + 2.0 * p.bx_ * t + p.cx_;
        a.dy = 3.0 * p.ay_ * tt + 2.0 * p.by_ * t + p.cy_;
        a.ddx = 6.0 * p.ax_ * t + 2.0 * p.bx_;
        a.ddy = 6.0 * p.ay_ * t + 2.0 * p.by_;
        return a;
    }
    const Homogeneo h = homogeneo(p.segmento(j), u);
    // The quotient rule twice: P = X / W, P' = (X' - P W') / W, P'' = (X'' - 2 P' W' - P W'') / W.
    const double S = p.segmentos();
    const double x = h.X / h.W, y = h.Y / h.W;  // about (rx, ry)
    a.x = h.rx + x;
    a.y = h.ry + y;
    const double dx = (h.dX - x * h.dW) / h.W, dy = (h.dY - y * h.dW) / h.W;
    const double ddx = (h.ddX - 2 * dx * h.dW - x * h.ddW) / h.W, ddy = (h.ddY - 2 * dy * h.dW - y * h.ddW) / h.W;
    a.dx = S * dx;
    a.dy = S * dy;
    a.ddx = S * S * ddx;
    a.ddy = S * S * ddy;
    return a;
}

Amostra avalia(const Perfil& p, double t)
{
    if (p.potencia_) return avalia_segmento(p, 0, t);
    int j;
    double u;
    p.localiza(t, j, u);
    return avalia_segmento(p, j, u);
}

Amostra avalia_a_esquerda(const Perfil& p, double t)
{
    if (!p.em_juncao(t)) return avalia(p, t);
    const int j = p.segmento_de(t);
    return avalia_segmento(p, (j + p.segmentos() - 1) % p.segmentos(), 1.0);
}
