#include "surface/dominio.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <vector>

#include "surface/dominio_formula.h"
#include "surface/formata.h"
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

// The smallest and largest speed of a curve over u in [0, 1], and where the smallest is: a
// grid of 2000 pieces, then golden-section search about its smallest sample.
struct Parada {
    double menor, maior, onde;
};

template <class V>
Parada menor_velocidade(V&& velocidade)
{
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
    return {menor, maior, onde};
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

    const Parada v = menor_velocidade([&](double t) {
        const Amostra a = avalia(p, t);
        return std::hypot(a.dx, a.dy);
    });
    if (v.maior == 0 || v.menor <= 1e-9 * v.maior)
        return Recusa{M::derivada_nula, com_t("the profile's derivative vanishes at t = %.4g: it has no tangent there (a cusp, or a repeated end point)", v.onde)};

    // The radius: its smallest value over (0, 1] is at t = 1 or where x' = 0.
    const auto [ax, bx, cx, x0] = p.potencia_x();
    std::vector<double> candidatos = raizes_no_intervalo(3 * ax, 2 * bx, cx);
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

// Whether the speed test below (its smallest sample over 1e-9 of its largest) surely passes
// segment g without sampling it: a straight segment between two distinct points, whose speed
// w0 w1 |P1 - P0| / W(u)^2 (W running from w0 to w1) varies by the squared ratio of its weights
// at most.
bool velocidade_sem_parada(const Segmento& g)
{
    if (g.grau != 1 || (g.x[0] == g.x[1] && g.y[0] == g.y[1])) return false;
    const double razao = std::min(g.w[0], g.w[1]) / std::max(g.w[0], g.w[1]);
    return razao * razao > 1e-8;
}

// Whether every control point of g is farther from the axis than 1e-9 of the profile's scale,
// far above the radius test's 1e-12.
bool longe_do_eixo(const Segmento& g, double escala)
{
    for (int i = 0; i <= g.grau; ++i)
        if (!(g.x[std::size_t(i)] > 1e-9 * escala)) return false;
    return true;
}

// The angle between two directions, radians in [0, pi].
double angulo(double ax, double ay, double bx, double by) { return std::atan2(std::fabs(ax * by - ay * bx), ax * bx + ay * by); }

std::optional<Recusa> recusa_da_cadeia(const Perfil& p)
{
    using M = Recusa::Motivo;
    const int S = p.segmentos();
    // Segment j's u as the chain's t, an end within rounding of 0 or 1 said as that end.
    const auto t_de = [&](int j, double u) {
        double t = (j + u) / S;
        if (std::fabs(t) <= 1e-9) t = 0;
        if (std::fabs(t - 1) <= 1e-9) t = 1;
        return t;
    };
    for (int j = 0; j < S; ++j) {
        const Segmento& g = p.segmento(j);
        for (int i = 0; i <= g.grau; ++i) {
            const std::size_t u = std::size_t(i);
            if (!std::isfinite(g.x[u]) || !std::isfinite(g.y[u]) || std::fabs(g.x[u]) > LIMITE_COORDENADA || std::fabs(g.y[u]) > LIMITE_COORDENADA)
                return Recusa{M::nao_finito, formata("point %d of segment %d: every coordinate must be a finite number within +-1e6", i + 1, j + 1)};
            if (!(std::isfinite(g.w[u]) && g.w[u] > 0))
                return Recusa{M::nao_finito, formata("point %d of segment %d: a weight must be a finite number greater than 0", i + 1, j + 1)};
        }
    }
    for (int j = 0; j < S; ++j) {
        if (velocidade_sem_parada(p.segmento(j))) continue;
        const Parada v = menor_velocidade([&](double u) {
            const Amostra a = avalia_segmento(p, j, u);
            return std::hypot(a.dx, a.dy);
        });
        if (v.maior == 0 || v.menor <= 1e-9 * v.maior)
            return Recusa{M::derivada_nula, formata("segment %d is degenerate: its derivative vanishes at t = %.6g, so it has no tangent there "
                                                    "(a cusp, or a repeated point)", j + 1, t_de(j, v.onde))};
    }
    // Joints: where segment j ends and segment j + 1 starts (closed: the last and the first).
    for (int j = 0; j + 1 < S || (p.fechado() && j < S); ++j) {
        const int k = (j + 1) % S;
        const Segmento& a = p.segmento(j);
        const Segmento& b = p.segmento(k);
        const std::size_t n = std::size_t(a.grau);
        if (a.x[n] != b.x[0] || a.y[n] != b.y[0])
            return Recusa{M::quina, formata("segment %d does not start where segment %d ends", k + 1, j + 1)};
        const Amostra fim = avalia_segmento(p, j, 1.0), inicio = avalia_segmento(p, k, 0.0);
        const double d = angulo(fim.dx, fim.dy, inicio.dx, inicio.dy);
        if (!(d <= 1e-9))
            return Recusa{M::quina, formata("segments %d and %d meet at a corner at (%.6g, %.6g), t = %.6g: their tangents differ by %.3g degrees; "
                                            "a joint must be smooth (G1)", j + 1, k + 1, b.x[0], b.y[0], t_de(k, 0),
                                            d * 180 / 3.14159265358979323846)};
    }
    // The radius: every sample, and a golden-section search about each sample no larger than its
    // neighbours; zero is allowed only at an open chain's ends. A segment whose control points
    // all lie well off the axis cannot come near it (a curve of positive weights stays in their
    // hull), so neither search could refuse it: it is passed over.
    const double escala = p.extensao();
    for (int j = 0; j < S; ++j) {
        if (longe_do_eixo(p.segmento(j), escala)) continue;
        constexpr int N = 2000;
        const auto x = [&](double u) { return avalia_segmento(p, j, u).x; };
        const auto recusa = [&](double u, double r) {
            if (p.fechado())
                return Recusa{M::fecho_no_eixo, formata("segment %d reaches the axis at t = %.6g: a closed profile must stay off the axis", j + 1, t_de(j, u))};
            if (r < 0) return Recusa{M::raio_negativo, formata("the radius is negative on segment %d at t = %.6g: the profile crosses the axis", j + 1, t_de(j, u))};
            return Recusa{M::toca_eixo, formata("segment %d meets the axis at t = %.6g; only the first and last points of an open profile may "
                                                "lie on the axis", j + 1, t_de(j, u))};
        };
        std::vector<double> xs(N + 1);
        for (int i = 0; i <= N; ++i) xs[std::size_t(i)] = x(double(i) / N);
        const bool polo_permitido[2] = {j == 0 && !p.fechado(), j == S - 1 && !p.fechado()};
        for (int i = 0; i <= N; ++i) {
            const double u = double(i) / N, xi = xs[std::size_t(i)];
            const bool extremo = (i == 0 && polo_permitido[0]) || (i == N && polo_permitido[1]);
            if (xi < 0 || (xi == 0 && !extremo)) return recusa(u, xi);
            if (i == 0 || i == N || xi > xs[std::size_t(i - 1)] || xi > xs[std::size_t(i + 1)]) continue;
            double lo = double(i - 1) / N, hi = double(i + 1) / N;
            while (hi - lo > 1e-15) {
                const double m1 = hi - 0.618033988749895 * (hi - lo), m2 = lo + 0.618033988749895 * (hi - lo);
                if (x(m1) < x(m2)) hi = m2; else lo = m1;
            }
            const double onde = (lo + hi) / 2, r = x(onde);
            if (r <= 1e-12 * escala) return recusa(onde, r);
        }
    }
    // Poles: the first leg leaves the axis straight outwards, the last reaches it straight inwards.
    if (!p.fechado()) {
        const Segmento& a = p.segmento(0);
        if (a.x[0] == 0 && !(a.y[1] == a.y[0] && a.x[1] > a.x[0]))
            return Recusa{M::ponta_de_cone, "the profile leaves the axis at an angle, a cone point with no finite curvature: starting on the "
                                           "axis, the first segment's first leg must point straight outwards (its second point at the same "
                                           "height, at a larger radius)"};
        const Segmento& z = p.segmento(S - 1);
        const std::size_t n = std::size_t(z.grau);
        if (z.x[n] == 0 && !(z.y[n - 1] == z.y[n] && z.x[n - 1] > z.x[n]))
            return Recusa{M::toca_eixo, "the profile meets the axis at its end at an angle, a cone point with no finite curvature: ending on "
                                        "the axis, the last segment's last leg must point straight inwards (its last but one point at the "
                                        "same height, at a larger radius)"};
    }
    return std::nullopt;
}

}  // namespace

std::optional<Recusa> recusa_perfil(const Perfil& p)
{
    if (p.formula()) return recusa_da_formula(p);
    if (p.texto().empty()) return recusa_do_perfil(p.pontos());
    return recusa_da_cadeia(p);
}

std::optional<Recusa> recusa_superficie(const Perfil& p)
{
    if (auto recusa = recusa_perfil(p)) return recusa;
    if (!superficie_finita(p)) return Recusa{Recusa::Motivo::valor_infinito, "the surface's frame or curvature overflows for this profile"};
    return std::nullopt;
}

std::optional<Recusa> constroi_se_aceito(const Perfil& p, Superficie& s)
{
    if (auto recusa = recusa_superficie(p)) return recusa;
    constroi_superficie(p, s);
    return std::nullopt;
}

std::optional<Recusa> constroi_se_aceito(const float pontos[4][3], Superficie& s) { return constroi_se_aceito(perfil_de(pontos), s); }

std::string mensagem_de(const Recusa& r) { return "this profile cannot be analysed: " + r.texto; }
