#include "surface/curvatura_total.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <numbers>

namespace {

// r_s = dr/ds at t: the tangent's x component over its length.
double seno_tangente(const Perfil& p, double t)
{
    const Amostra a = avalia(p, t);
    return a.dx / std::hypot(a.dx, a.dy);
}

// Gauss-Legendre nodes on [-1, 1] (the positive half) and weights, 16 points.
constexpr std::array<double, 8> NOS = {0.0950125098376374401853193, 0.2816035507792589132304605, 0.4580167776572273863424194,
                                       0.6178762444026437484466718, 0.7554044083550030338951012, 0.8656312023878317438804679,
                                       0.9445750230732325760779884, 0.9894009349916499325961542};
constexpr std::array<double, 8> PESOS = {0.1894506104550684962853967, 0.1826034150449235888667637, 0.1691565193950025381893121,
                                         0.1495959888165767320815017, 0.1246289712555338720524763, 0.0951585116824927848099251,
                                         0.0622535239386478928628438, 0.0271524594117540948517806};
constexpr int PEDACOS = 64;

// r |γ'| (the area's element) or |γ'| (the length's) at u of segment j alone: across a joint
// |γ'| may jump (each segment has its own speed), so a rule over one segment sees a smooth
// integrand.
double elemento_area(const Amostra& a) { return std::abs(a.x) * std::hypot(a.dx, a.dy); }
double elemento_comprimento(const Amostra& a) { return std::hypot(a.dx, a.dy); }

// The integral of elemento dt over u in [u0, u1] of segment j (dt = du / S), on `pedacos` equal pieces.
double integral_no_segmento(const Perfil& p, int j, double u0, double u1, double (*elemento)(const Amostra&), int pedacos)
{
    double soma = 0;
    const double h = (u1 - u0) / pedacos;
    for (int i = 0; i < pedacos; ++i) {
        const double meio = u0 + (i + 0.5) * h, raio = h / 2;
        for (std::size_t k = 0; k < NOS.size(); ++k)
            soma += PESOS[k] * (elemento(avalia_segmento(p, j, meio - raio * NOS[k])) + elemento(avalia_segmento(p, j, meio + raio * NOS[k])));
    }
    return soma * h / 2 / p.segmentos();
}

// The same over t in [a, b] (a <= b), segment by segment: the rule never straddles a joint.
double integral_ao_longo(const Perfil& p, double a, double b, double (*elemento)(const Amostra&), int pedacos)
{
    const int S = p.segmentos();
    double soma = 0;
    for (int j = 0; j < S; ++j) {
        const double u0 = std::max(0.0, a * S - j), u1 = std::min(1.0, b * S - j);
        if (u1 > u0) soma += integral_no_segmento(p, j, u0, u1, elemento, pedacos);
    }
    return soma;
}

}  // namespace

double curvatura_total(const Perfil& p, double a, double b)
{
    if (a == b) return 0;
    return 2 * std::numbers::pi * (seno_tangente(p, a) - seno_tangente(p, b));
}

double area_da_banda(const Perfil& p, double a, double b)
{
    if (a > b) return -area_da_banda(p, b, a);
    return 2 * std::numbers::pi * integral_ao_longo(p, a, b, elemento_area, PEDACOS);
}

double comprimento_arco(const Perfil& p, double a, double b, int pedacos)
{
    if (a > b) return -comprimento_arco(p, b, a, pedacos);
    return integral_ao_longo(p, a, b, elemento_comprimento, std::max(1, pedacos));
}

Topologia topologia(const Perfil& p)
{
    if (p.fechado()) return {0, 0, true};  // a torus
    const int polos = (avalia(p, 0).x == 0) + (avalia(p, 1).x == 0);
    return {polos, polos, polos == 2};
}
