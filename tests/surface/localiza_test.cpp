// The nearest point of the surface: the sphere and the torus against their closed forms, read
// from each point's own coordinates; the viewer's cubic and a mixed chain against a dense
// search of the profile; poles, rims, the axis, a closed chain across t = 0 = 1, and ties.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <numbers>
#include <string>
#include <variant>
#include <vector>

#include "surface/localiza.h"
#include "surface/ponto.h"
#include "surface/texto_perfil.h"

namespace {

Perfil lido(const std::string& texto)
{
    auto p = le_perfil(texto);
    if (auto* erro = std::get_if<std::string>(&p)) ADD_FAILURE() << texto << ": " << *erro;
    return std::get<Perfil>(p);
}

// Uniform in [a, b), the same sequence everywhere.
struct Sorteio {
    std::uint64_t s = 0x243f6a8885a308d3ull;
    double operator()(double a, double b)
    {
        s = s * 6364136223846793005ull + 1442695040888963407ull;
        return a + (b - a) * double(s >> 11) * 0x1.0p-53;
    }
};

double distancia(const Vetor& a, const Vetor& b) { return std::hypot(a[0] - b[0], a[1] - b[1], a[2] - b[2]); }

double angulo_de(const Vetor& q)
{
    const double a = std::atan2(q[2], q[0]);
    return a < 0 ? a + 2 * std::numbers::pi : a;
}

// The closed form's nearest point and signed distance (outward normal positive).
struct Pe {
    Vetor pe;
    double distancia;
};

// The sphere of radius R about the origin.
Pe da_esfera(const Vetor& q, double R)
{
    const double n = std::hypot(q[0], q[1], q[2]);
    return {{R * q[0] / n, R * q[1] / n, R * q[2] / n}, n - R};
}

// The torus, a tube of radius r about the circle of radius R in the plane y = 0.
Pe do_toro(const Vetor& q, double R, double r)
{
    const double rho = std::hypot(q[0], q[2]), dr = rho - R, n = std::hypot(dr, q[1]);
    const double pr = R + r * dr / n, py = r * q[1] / n;
    return {{pr * q[0] / rho, py, pr * q[2] / rho}, n - r};
}

// What every location must satisfy: the analysis at its (t, theta) is its nearest point, and
// that point's normal carries q's offset (off a rim).
void coerente(const Perfil& p, const Vetor& q, const Localizacao& l, double tol)
{
    const Ponto x = analisa_ponto(p, l.t, l.theta);
    EXPECT_LT(distancia(x.position, l.pe), tol);
    EXPECT_NEAR(std::abs(l.distancia), distancia(q, l.pe), tol);
    EXPECT_EQ(l.segmento, p.segmento_de(l.t));
    EXPECT_GE(l.theta, 0);
    EXPECT_LT(l.theta, 2 * std::numbers::pi);
    EXPECT_GE(l.t, 0);
    EXPECT_LE(l.t, 1);
}

TEST(Localiza, SphereAndTorusMatchTheirClosedFormsInsideAndOutside)
{
    struct Caso {
        const char* perfil;
        double R, r;                    // r = 0: a sphere of radius R
        double menor, maior;            // the distances from the surface drawn, signed
    } casos[] = {
        {"esfera:1", 1, 0, -0.9, 2},
        {"esfera:250", 250, 0, -200, 400},
        {"toro:3,1", 3, 1, -0.9, 2},
        {"toro:2,1.5", 2, 1.5, -1.4, 0.4},  // outside only to less than the hole's radius
        {"toro:1e4,1", 1e4, 1, -0.9, 5},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.perfil);
        const Perfil p = lido(c.perfil);
        const Localizador l(p);
        const double escala = c.R + c.r;
        Sorteio sorteio;
        for (int i = 0; i < 2000; ++i) {
            // a direction and a signed distance from the surface, so the draws cover inside and out
            const double u = sorteio(-1, 1), fi = sorteio(0, 2 * std::numbers::pi), d = sorteio(c.menor, c.maior);
            const double th = sorteio(0, 2 * std::numbers::pi);
            Vetor q;
            if (c.r == 0) {
                const double s = std::sqrt(1 - u * u), n = c.R + d;
                q = {n * s * std::cos(fi), n * u, n * s * std::sin(fi)};
            } else {
                const double rho = c.R + (c.r + d) * std::cos(fi);
                q = {rho * std::cos(th), (c.r + d) * std::sin(fi), rho * std::sin(th)};
            }
            const Pe e = c.r == 0 ? da_esfera(q, c.R) : do_toro(q, c.R, c.r);
            const Localizacao r = l.localiza(q);
            SCOPED_TRACE(i);
            EXPECT_EQ(r.empate, Empate::nenhum);
            EXPECT_NEAR(r.distancia, e.distancia, 1e-12 * escala);
            EXPECT_LT(distancia(r.pe, e.pe), 1e-12 * escala);
            EXPECT_NEAR(r.theta, angulo_de(q), 1e-15 * 8);
            coerente(p, q, r, 1e-12 * escala);
        }
    }
}

// Points whose nearest point is a pole, a rim, the axis, an equator, a joint or the closing
// point of a closed chain: the parameters, the distance and the tie stated exactly.
TEST(Localiza, PolesAxisEquatorsAndTheClosingPoint)
{
    struct Caso {
        const char* nome;
        const char* perfil;
        Vetor q;
        double t, theta, distancia;  // expected; t < 0: not checked
        int segmento;
        Empate empate;
    } casos[] = {
        {"above the north pole", "esfera:2", {0, 3, 0}, 1, 0, 1, 1, Empate::nenhum},
        {"inside, below the north pole", "esfera:2", {0, 1.5, 0}, 1, 0, -0.5, 1, Empate::nenhum},
        {"below the south pole", "esfera:2", {0, -2.5, 0}, 0, 0, 0.5, 0, Empate::nenhum},
        {"the south pole itself", "esfera:2", {0, -2, 0}, 0, 0, 0, 0, Empate::nenhum},
        {"the centre of the sphere", "esfera:2", {0, 0, 0}, -1, 0, -2, -1, Empate::perfil},
        {"the equator, from outside, towards -Z", "esfera:2", {0, 0, -3}, 0.5, 1.5 * std::numbers::pi, 1, 1, Empate::nenhum},
        {"the torus's outer equator: t = 0", "toro:3,1", {5, 0, 0}, 0, 0, 1, 0, Empate::nenhum},
        {"the inner equator, on it", "toro:3,1", {0, 0, 2}, 0.5, 0.5 * std::numbers::pi, 0, 2, Empate::nenhum},
        {"the top circle: a joint", "toro:3,1", {-3, 1.25, 0}, 0.25, std::numbers::pi, 0.25, 1, Empate::nenhum},
        {"the axis of the torus", "toro:3,1", {0, 0, 0}, 0.5, 0, 2, 2, Empate::circulo},
        {"the axis, above the hole", "toro:3,1", {0, 4, 0}, -1, 0, -1, -1, Empate::circulo},
        {"the tube's centre", "toro:3,1", {0, 0, -3}, -1, 1.5 * std::numbers::pi, -1, -1, Empate::perfil},
        {"beyond the viewer's rim", "padrao", {3, 5, 0}, 1, 0, -1, 0, Empate::nenhum},
        {"the viewer's pole, from below", "padrao", {0, -1, 0}, 0, 0, 1, 0, Empate::nenhum},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.nome);
        const Perfil p = lido(c.perfil);
        const Localizacao r = localiza(p, c.q);
        EXPECT_EQ(r.empate, c.empate);
        if (c.t >= 0) { EXPECT_NEAR(r.t, c.t, 1e-12); }
        EXPECT_NEAR(r.theta, c.theta, 1e-15);
        if (c.empate != Empate::perfil && c.distancia != -1) { EXPECT_NEAR(r.distancia, c.distancia, 1e-12); }
        if (c.segmento >= 0) { EXPECT_EQ(r.segmento, c.segmento); }
        EXPECT_NEAR(std::abs(r.distancia), distancia(c.q, r.pe), 1e-12);
    }
}

// Across a closed chain's t = 0 = 1: just below the outer equator the nearest point is at the
// end of the last segment, t just under 1; just above, at the start of the first. Within
// 1e-12 of the joint in t the model takes the joint itself (surface/perfil.h), hence the
// positions' tolerance.
TEST(Localiza, ClosedChainAcrossTheClosingPoint)
{
    const Perfil p = lido("toro:3,1");
    const Localizador l(p);
    for (const double y : {-1e-3, -1e-7, -1e-12, 0.0, 1e-12, 1e-7, 1e-3}) {
        SCOPED_TRACE(y);
        const Vetor q{4.5, y, 0};
        const Localizacao r = l.localiza(q);
        const Pe e = do_toro(q, 3, 1);
        EXPECT_NEAR(r.distancia, e.distancia, 1e-13);
        EXPECT_LT(distancia(r.pe, e.pe), 1e-11);
        EXPECT_LT(r.t, 1);
        if (y < 0) { EXPECT_TRUE(r.t > 0.99 || r.t == 0) << r.t; }
        if (y > 0) { EXPECT_LT(r.t, 0.01); }
        coerente(p, q, r, 1e-11);
    }
}

// A dense search of the profile: its nearest sample of many, refined by golden sections about
// it; independent of the tree and of Newton's method.
struct Bruta {
    double d, t;
};
Bruta por_forca(const Perfil& p, double rho, double y)
{
    constexpr int N = 20000;
    const auto d = [&](double t) {
        const Amostra a = avalia(p, t);
        return std::hypot(a.x - rho, a.y - y);
    };
    Bruta b{INFINITY, 0};
    for (int i = 0; i <= N; ++i) {
        const double t = double(i) / N, v = d(t);
        if (v < b.d) b = {v, t};
    }
    double lo = std::max(0.0, b.t - 1.0 / N), hi = std::min(1.0, b.t + 1.0 / N);
    while (hi - lo > 1e-14) {
        const double m1 = hi - 0.618033988749895 * (hi - lo), m2 = lo + 0.618033988749895 * (hi - lo);
        if (d(m1) < d(m2)) hi = m2; else lo = m1;
    }
    const double t = (lo + hi) / 2;
    if (d(t) < b.d) b = {d(t), t};
    return b;
}

TEST(Localiza, AnyProfileMatchesADenseSearch)
{
    // A zigzag of many straight segments: cells near it list many pieces, far ones search the tree.
    std::string zigzag;
    for (int i = 0; i < 80; ++i)
        zigzag += (i ? "; " : "") + std::to_string(2 + std::sin(0.7 * i)) + "," + std::to_string(0.1 * i) + " " +
                  std::to_string(2 + std::sin(0.7 * (i + 1))) + "," + std::to_string(0.1 * (i + 1));
    struct Caso {
        std::string perfil;
        double x0, y0, x1, y1;  // the box the points are drawn in, (r, y)
    } casos[] = {
        {"padrao", -1, -2, 8, 6},
        {"padrao", -60, -60, 60, 60},
        {zigzag, -1, -1, 5, 9},
        {"1,0 2,0 2,1; 2,1 2,2,0.3 1,2 1,3; 1,3 0.5,3.5 0,3.5", -0.5, -1, 4, 5},
        {"elipsoide:3,0.5", -1, -1.5, 5, 1.5},
        {"1,0 3,0; 3,0 4,0 4,1; 4,1 4,2 3,2; 3,2 1,2; 1,2 0,2 0,1 1,0", -1, -1, 6, 3},
        {"x=2+u^3;y=u^2;u=-1.1..2.3", -1, -1, 16, 6},
        {"x=3+cos(2*pi*u)+0.3*cos(6*pi*u);y=sin(2*pi*u)", -1, -2, 6, 2},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.perfil);
        const Perfil p = lido(c.perfil);
        const Localizador l(p);
        Sorteio s;
        for (int i = 0; i < 400; ++i) {
            const double rho = std::abs(s(c.x0, c.x1)), y = s(c.y0, c.y1), th = s(0, 2 * std::numbers::pi);
            const Vetor q{rho * std::cos(th), y, rho * std::sin(th)};
            const Localizacao r = l.localiza(q);
            const Bruta b = por_forca(p, std::hypot(q[0], q[2]), y);
            SCOPED_TRACE(std::to_string(rho) + ", " + std::to_string(y));
            EXPECT_NEAR(std::abs(r.distancia), b.d, 1e-10);
            coerente(p, q, r, 1e-12);
            if (r.empate == Empate::nenhum) {
                const Amostra a = avalia(p, b.t);
                EXPECT_LT(std::hypot(a.x * std::cos(th) - r.pe[0], a.y - r.pe[1], a.x * std::sin(th) - r.pe[2]), 1e-5);
            }
        }
    }
}

// The sign: positive on the side the normal points to, on profiles that rise and that fall.
TEST(Localiza, DistanceIsSignedAlongTheNormal)
{
    for (const char* texto : {"esfera:1", "1,0 1,2", "1,2 1,0", "padrao"}) {
        SCOPED_TRACE(texto);
        const Perfil p = lido(texto);
        const Localizador l(p);
        for (const double t : {0.2, 0.5, 0.7}) {
            const Ponto x = analisa_ponto(p, t, 1.0);
            for (const double h : {-0.05, 0.05}) {
                const Vetor q{x.position[0] + h * x.normal[0], x.position[1] + h * x.normal[1], x.position[2] + h * x.normal[2]};
                const Localizacao r = l.localiza(q);
                EXPECT_NEAR(r.distancia, h, 1e-12);
                EXPECT_NEAR(r.t, t, 1e-9);
                EXPECT_NEAR(r.theta, 1.0, 1e-12);
            }
        }
    }
}

}  // namespace
