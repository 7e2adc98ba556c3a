#include "surface/perfil.h"

#include <algorithm>
#include <cmath>

#include "surface/superficie.h"

namespace {

// Two parameters closer than this (in t) to a joint are on it.
constexpr double TOLERANCIA_JUNCAO = 1e-12;

// The power-basis coefficients of a Bernstein polynomial of degree n with coefficients h.
void potencias(int n, const double h[4], double c[4])
{
    c[0] = h[0], c[1] = c[2] = c[3] = 0;
    if (n == 1) c[1] = h[1] - h[0];
    if (n == 2) c[1] = 2 * (h[1] - h[0]), c[2] = h[2] - 2 * h[1] + h[0];
    if (n == 3) c[1] = 3 * (h[1] - h[0]), c[2] = 3 * (h[2] - 2 * h[1] + h[0]), c[3] = h[3] - 3 * h[2] + 3 * h[1] - h[0];
}

}  // namespace

Perfil::Perfil() : Perfil(perfil_de(ctrlpoints)) {}

Perfil::Perfil(std::vector<Segmento> segmentos, std::string texto, std::string nome)
    : segmentos_(std::move(segmentos)), texto_(std::move(texto)), nome_(std::move(nome))
{
    const Segmento& a = segmentos_.front();
    const Segmento& z = segmentos_.back();
    fechado_ = a.x[0] == z.x[std::size_t(z.grau)] && a.y[0] == z.y[std::size_t(z.grau)];
    for (const Segmento& g : segmentos_) {
        Pedaco p;
        const int n = g.grau;
        for (Expansao* e : {&p.inicio, &p.fim}) {
            const bool fim = e == &p.fim;
            const std::size_t r = fim ? std::size_t(n) : 0;
            e->rx = g.x[r];
            e->ry = g.y[r];
            double hx[4] = {}, hy[4] = {}, hw[4] = {};
            for (int i = 0; i <= n; ++i) {
                const std::size_t q = fim ? std::size_t(n - i) : std::size_t(i);  // about the last point: reversed
                hx[i] = g.w[q] * (g.x[q] - e->rx);
                hy[i] = g.w[q] * (g.y[q] - e->ry);
                hw[i] = g.w[q];
            }
            potencias(n, hx, e->c[0]);
            potencias(n, hy, e->c[1]);
            potencias(n, hw, e->c[2]);
        }
        pedacos_.push_back(p);
    }
}

Perfil::Perfil(Formula formula, std::string texto, std::string nome)
    : formula_(std::move(formula)), texto_(std::move(texto)), nome_(std::move(nome))
{
    constexpr int N = 4096;
    const Amostra a = avalia_segmento(*this, 0, 0), b = avalia_segmento(*this, 0, 1);
    for (int i = 0; i <= N; ++i) {
        const Amostra c = avalia_segmento(*this, 0, double(i) / N);
        extensao_formula_ = std::fmax(extensao_formula_, std::fmax(std::fabs(c.x), std::fabs(c.y - a.y)));
    }
    // Ends that meet, with tangents in the same direction.
    const double afastamento = std::hypot(b.x - a.x, b.y - a.y);
    const double angulo = std::atan2(std::fabs(a.dx * b.dy - a.dy * b.dx), a.dx * b.dx + a.dy * b.dy);
    fechado_ = afastamento <= 1e-12 * extensao_formula_ && angulo <= 1e-9;
}

void Perfil::localiza(double t, int& j, double& u) const
{
    const int S = segmentos();
    if (fechado_) t -= std::floor(t);
    const double v = t * S;
    j = std::clamp(int(std::floor(v)), 0, S - 1);
    u = v - j;
    // Just below a joint: on it, in the later segment.
    if (u >= 1 - TOLERANCIA_JUNCAO * S && (j + 1 < S || fechado_)) {
        j = (j + 1) % S;
        u = 0;
    } else if (u <= TOLERANCIA_JUNCAO * S && (j > 0 || fechado_)) {
        u = 0;
    }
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
    int j;
    double u;
    localiza(t, j, u);
    return u == 0 && (j > 0 || fechado_);
}

double Perfil::extensao() const
{
    if (formula_) return extensao_formula_;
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
    if (p.formula_) {
        const Formula& f = *p.formula_;
        const double L = f.b() - f.a();
        Jato x, y;
        f.avalia(parametro_u(p, u), x, y);
        // An end within rounding of the axis is on it (sin(pi) is 1.2e-16): a pole.
        if ((u == 0 || u == 1) && std::fabs(x.v) <= 1e-12 * p.extensao_formula_) x.v = 0;
        return {x.v, y.v, L * x.d, L * y.d, L * L * x.dd, L * L * y.dd};
    }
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
    const bool fim = u >= 0.5;
    const Perfil::Expansao& e = fim ? p.pedacos_[std::size_t(j)].fim : p.pedacos_[std::size_t(j)].inicio;
    const double v = fim ? 1 - u : u;
    // Horner's rule for X, Y, W and their first two derivatives in v.
    double h[3], dh[3], ddh[3];
    for (int c = 0; c < 3; ++c) {
        const double* k = e.c[c];
        h[c] = ((k[3] * v + k[2]) * v + k[1]) * v + k[0];
        dh[c] = (3 * k[3] * v + 2 * k[2]) * v + k[1];
        ddh[c] = 6 * k[3] * v + 2 * k[2];
    }
    // The quotient rule twice: P = X / W, P' = (X' - P W') / W, P'' = (X'' - 2 P' W' - P W'') / W;
    // d/du = -d/dv about the last point; then d/dt = S d/du.
    const double iW = 1 / h[2], x = h[0] * iW, y = h[1] * iW;
    const double dx = (dh[0] - x * dh[2]) * iW, dy = (dh[1] - y * dh[2]) * iW;
    const double ddx = (ddh[0] - 2 * dx * dh[2] - x * ddh[2]) * iW, ddy = (ddh[1] - 2 * dy * dh[2] - y * ddh[2]) * iW;
    const double S = p.segmentos(), Su = fim ? -S : S;
    a.x = e.rx + x;
    a.y = e.ry + y;
    a.dx = Su * dx;
    a.dy = Su * dy;
    a.ddx = S * S * ddx;
    a.ddy = S * S * ddy;
    return a;
}

double parametro_u(const Perfil& p, double t)
{
    if (!p.formula()) return t;
    const double a = p.formula()->a(), b = p.formula()->b();
    return t < 0.5 ? a + (b - a) * t : b - (b - a) * (1 - t);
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
