#include "surface/raizes.h"

#include <algorithm>
#include <cmath>
#include <utility>

namespace {

// Brent's method on [a, b] with f(a) and f(b) of opposite signs (R. P. Brent, Algorithms for
// Minimization without Derivatives, 1973, ch. 4): inverse quadratic or secant steps kept
// inside the bracket, bisection whenever they would not shrink it fast enough.
double brent(const std::function<double(double)>& f, double a, double b, double fa, double fb, double tolerancia)
{
    double c = a, fc = fa, d = b - a, e = d;
    for (int iteracao = 0; iteracao < 200; ++iteracao) {
        if ((fb > 0) == (fc > 0)) {
            c = a;
            fc = fa;
            d = e = b - a;
        }
        if (std::abs(fc) < std::abs(fb)) {
            a = b;
            b = c;
            c = a;
            fa = fb;
            fb = fc;
            fc = fa;
        }
        const double tol = 2 * 2.220446049250313e-16 * std::abs(b) + tolerancia / 2;
        const double m = (c - b) / 2;
        if (std::abs(m) <= tol || fb == 0) return b;
        if (std::abs(e) >= tol && std::abs(fa) > std::abs(fb)) {
            double p, q;
            const double s = fb / fa;
            if (a == c) {
                p = 2 * m * s;
                q = 1 - s;
            } else {
                const double qa = fa / fc, r = fb / fc;
                p = s * (2 * m * qa * (qa - r) - (b - a) * (r - 1));
                q = (qa - 1) * (r - 1) * (s - 1);
            }
            if (p > 0)
                q = -q;
            else
                p = -p;
            if (2 * p < std::min(3 * m * q - std::abs(tol * q), std::abs(e * q))) {
                e = d;
                d = p / q;
            } else {
                d = m;
                e = m;
            }
        } else {
            d = m;
            e = m;
        }
        a = b;
        fa = fb;
        b += std::abs(d) > tol ? d : (m > 0 ? tol : -tol);
        fb = f(b);
    }
    return b;
}

}  // namespace

std::vector<double> raizes(const std::function<double(double)>& f, int pedacos, double tolerancia)
{
    std::vector<double> r;
    double t0 = 0, f0 = f(0);
    if (f0 == 0) r.push_back(0);
    for (int i = 1; i <= pedacos; ++i) {
        const double t1 = static_cast<double>(i) / pedacos, f1 = f(t1);
        if (f1 == 0)
            r.push_back(t1);
        else if (f0 != 0 && (f0 > 0) != (f1 > 0))
            r.push_back(brent(f, t0, t1, f0, f1, tolerancia));
        t0 = t1;
        f0 = f1;
    }
    return r;
}

Nivel parallelos_no_nivel(const Perfil& p, Quantidade q, double nivel)
{
    const auto f = [&](double t) { return valor_de(analisa_ponto(p, t, 0), q) - nivel; };
    double desvio = 0, maior = std::abs(nivel);
    for (int i = 0; i <= PEDACOS_RAIZES; ++i) {
        const double v = f(static_cast<double>(i) / PEDACOS_RAIZES);
        desvio = std::max(desvio, std::abs(v));
        maior = std::max(maior, std::abs(v + nivel));
    }
    const double extensao = p.extensao();
    const double escala = extensao > 0 ? (q == Quantidade::K ? 1 / (extensao * extensao) : 1 / extensao) : 0;
    Nivel n;
    if (desvio <= 1e-12 * std::max(maior, escala)) {
        n.constante = true;
        return n;
    }
    n.t = raizes(f);
    return n;
}

Extremos extremos(const Perfil& p, Quantidade q)
{
    const auto f = [&](double t) { return valor_de(analisa_ponto(p, t, 0), q); };
    Extremos e{INFINITY, -INFINITY};
    const auto inclui = [&](double v) {
        e.menor = std::min(e.menor, v);
        e.maior = std::max(e.maior, v);
    };
    for (int i = 0; i <= PEDACOS_RAIZES; ++i) inclui(f(static_cast<double>(i) / PEDACOS_RAIZES));
    if (parallelos_no_nivel(p, q, e.menor).constante) return {e.menor, e.menor};
    constexpr double H = 1e-7;
    const auto derivada = [&](double t) {
        const double a = std::max(0.0, t - H), b = std::min(1.0, t + H);
        return (f(b) - f(a)) / (b - a);
    };
    for (const double t : raizes(derivada)) inclui(f(t));
    return e;
}
