#include "surface/dominio.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <memory>
#include <vector>

#include "surface/curvatura.h"
#include "surface/perfil.h"
#include "surface/superficie.h"

namespace {

// The message with the parameter where it applies; a root within rounding (1e-9) of an end
// is that end, so a repeated first point says t = 0 and not t = 4.95e-16.
std::string com_t(const char* texto, double t)
{
    constexpr double TOLERANCIA_EXTREMO = 1e-9;
    if (std::fabs(t) <= TOLERANCIA_EXTREMO) t = 0;
    if (std::fabs(t - 1) <= TOLERANCIA_EXTREMO) t = 1;
    char b[200];
    std::snprintf(b, sizeof b, texto, t);
    return b;
}

// Real roots in [0, 1] of a t^2 + b t + c (all of [0, 1] is not a root set: a zero
// polynomial gives none).
std::vector<double> raizes_no_intervalo(double a, double b, double c)
{
    std::vector<double> r;
    if (a == 0) {
        if (b != 0) r.push_back(-c / b);
    } else {
        const double d = b * b - 4 * a * c;
        if (d >= 0) {
            const double q = -0.5 * (b + std::copysign(std::sqrt(d), b));  // no cancellation
            if (q != 0) r.push_back(c / q);
            r.push_back(q / a);
        }
    }
    std::erase_if(r, [](double t) { return !(t >= 0 && t <= 1); });
    return r;
}

bool store_finito(const Superficie& s)
{
    for (int j = 0; j < ANEIS; ++j)
        for (int k = 0; k < aSteps; ++k) {
            for (const float* v : {s.pts_super[j][k], s.tangente1[j][k], s.tangente2[j][k], s.normais[j][k]})
                for (int i = 0; i < 3; ++i)
                    if (!std::isfinite(v[i])) return false;
            for (const Curvatura q : {Curvatura::gauss, Curvatura::media})
                if (!std::isfinite(valor(s, q, j, k))) return false;
        }
    return true;
}

// The profile itself, before any building: every test that needs no store.
std::optional<Recusa> recusa_do_perfil(const float pontos[4][3])
{
    using M = Recusa::Motivo;
    for (int i = 0; i < 4; ++i)
        for (int c = 0; c < 2; ++c)
            if (!std::isfinite(pontos[i][c]) || std::fabs(pontos[i][c]) > LIMITE_COORDENADA)
                return Recusa{M::nao_finito, "every coordinate must be a finite number within +-1e6"};

    const Perfil p = perfil_de(pontos);
    auto x = [&](double t) { return avalia(p, t).x; };
    auto velocidade = [&](double t) {
        const Amostra a = avalia(p, t);
        return std::hypot(a.dx, a.dy);
    };

    // The speed |(x', y')| against its own scale over the curve: a relative zero is a cusp.
    double maior = 0, menor = INFINITY, onde = 0;
    constexpr int N = 2000;
    for (int i = 0; i <= N; ++i) {
        const double t = double(i) / N, v = velocidade(t);
        maior = std::max(maior, v);
        if (v < menor) menor = v, onde = t;
    }
    for (double a = std::max(0.0, onde - 1.0 / N), b = std::min(1.0, onde + 1.0 / N); b - a > 1e-15;) {  // golden section
        const double m1 = b - 0.618033988749895 * (b - a), m2 = a + 0.618033988749895 * (b - a);
        if (velocidade(m1) < velocidade(m2)) b = m2; else a = m1;
        onde = (a + b) / 2;
    }
    menor = std::min(menor, velocidade(onde));
    if (maior == 0 || menor <= 1e-9 * maior)
        return Recusa{M::derivada_nula, com_t("the profile's derivative vanishes at t = %.4g: it has no tangent there (a cusp, or a repeated end point)", onde)};

    // The radius: its smallest value over (0, 1] is at t = 1 or where x' = 0.
    std::vector<double> candidatos = raizes_no_intervalo(3 * p.ax, 2 * p.bx, p.cx);
    candidatos.push_back(1.0);
    if (x(0) < 0) return Recusa{M::raio_negativo, "the profile starts at a negative radius (P0.x < 0)"};
    for (double t : candidatos) {
        if (t == 0) continue;
        if (x(t) < 0) return Recusa{M::raio_negativo, com_t("the radius x(t) is negative at t = %.4g: the profile crosses the axis", t)};
        if (x(t) == 0 && t == 1) {
            // Closing on the axis: smooth when it arrives level, a cone point otherwise.
            if (pontos[2][1] == pontos[3][1] && pontos[2][0] > pontos[3][0]) continue;
            return Recusa{M::toca_eixo, "the profile meets the axis at t = 1 at an angle, a cone point with no finite curvature: "
                                        "ending on the axis, its last tangent must point straight inwards (P2.y = P3.y, P2.x > P3.x)"};
        }
        if (x(t) == 0)
            return Recusa{M::toca_eixo, com_t("the profile meets the axis at t = %.4g; only its first and last points may lie on the axis", t)};
    }
    if (x(0) == 0) {
        const Amostra a = avalia(p, 0);
        if (a.dy != 0 || a.dx <= 0)
            return Recusa{M::ponta_de_cone, "the profile leaves the axis at an angle, a cone point with no finite curvature: "
                                           "starting on the axis, its first tangent must point straight outwards (P1.y = P0.y, P1.x > P0.x)"};
    }

    return std::nullopt;
}

}  // namespace

std::optional<Recusa> constroi_se_aceito(const float pontos[4][3], Superficie& s)
{
    if (auto recusa = recusa_do_perfil(pontos)) return recusa;
    auto nova = std::make_unique<Superficie>();
    constroi_superficie(pontos, *nova);
    if (!store_finito(*nova)) return Recusa{Recusa::Motivo::valor_infinito, "the surface's frame or curvature overflows for this profile"};
    s = *nova;
    return std::nullopt;
}

std::string mensagem_de(const Recusa& r) { return "this profile cannot be analysed: " + r.texto; }
