#include "surface/dominio_formula.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <functional>
#include <string>
#include <vector>

#include "surface/formata.h"
#include "surface/formula.h"

namespace {

using M = Recusa::Motivo;
using T = Dominio::Tipo;

// Where along [0, 1] (t), said in u and t.
struct Lugar {
    const Perfil& p;
    std::string operator()(double t) const
    {
        char b[80];
        std::snprintf(b, sizeof b, "u = %.9g (t = %.6g)", parametro_u(p, t), t);
        return b;
    }
};

// The smallest value of g on [a, b] about a sampled minimum, by golden section.
double menor_perto(const std::function<double(double)>& g, double a, double b, double& onde)
{
    constexpr double R = 0.618033988749895;
    for (int i = 0; i < 80 && b - a > 1e-15; ++i) {
        const double m1 = b - R * (b - a), m2 = a + R * (b - a);
        if (g(m1) < g(m2)) b = m2; else a = m1;
    }
    onde = (a + b) / 2;
    return g(onde);
}

// A zero of g between a and b, g(a) and g(b) of opposite signs, by bisection.
double zero_entre(const std::function<double(double)>& g, double a, double b)
{
    const bool positivo_em_a = g(a) > 0;
    for (int i = 0; i < 80 && b - a > 1e-16; ++i) {
        const double m = (a + b) / 2;
        if ((g(m) > 0) == positivo_em_a) a = m; else b = m;
    }
    return (a + b) / 2;
}

}  // namespace

std::optional<Recusa> recusa_da_formula(const Perfil& p)
{
    const Formula& f = *p.formula();
    const Lugar em{p};
    constexpr int N = PEDACOS_FORMULA;
    const auto u_de = [&](double t) { return parametro_u(p, t); };
    const auto t_de = [](int i) { return double(i) / N; };

    // Every operation's jets at every sample.
    const std::vector<Formula::No>& nos = f.nos();
    std::vector<std::vector<Jato>> jatos(N + 1);
    std::vector<Amostra> amostras(N + 1);
    for (int i = 0; i <= N; ++i) {
        f.avalia_todos(u_de(t_de(i)), jatos[std::size_t(i)]);
        amostras[std::size_t(i)] = avalia_segmento(p, 0, t_de(i));
    }
    const auto margem = [&](std::size_t k, double t) {
        std::vector<Jato> j;
        f.avalia_todos(u_de(t), j);
        return dominio_de(nos[k], j).margem;
    };

    // Domain errors, from A towards B: at the samples, then between them.
    for (int i = 0; i <= N; ++i) {
        for (std::size_t k = 0; k < nos.size(); ++k) {
            const Dominio d = dominio_de(nos[k], jatos[std::size_t(i)]);
            if (std::isnan(d.margem)) continue;  // an overflow before it: said below as not finite
            if ((d.tipo == T::positivo && !(d.margem > 0)) || (d.tipo == T::nao_nulo && !(d.margem != 0)))
                return Recusa{M::fora_do_dominio, std::string(d.erro) + " at " + em(t_de(i))};
            if (d.tipo == T::livre || i == N || !std::isfinite(d.margem)) continue;
            const double seguinte = dominio_de(nos[k], jatos[std::size_t(i + 1)]).margem;
            const auto g = [&](double t) { return margem(k, t); };
            if (!std::isfinite(seguinte)) continue;
            if (d.tipo == T::nao_nulo && (d.margem > 0) != (seguinte > 0))
                return Recusa{M::fora_do_dominio, std::string(d.erro) + " at " + em(zero_entre(g, t_de(i), t_de(i + 1)))};
            // A dip to the domain's edge between samples: about each sampled minimum.
            if (i == 0) continue;
            const double antes = dominio_de(nos[k], jatos[std::size_t(i - 1)]).margem;
            if (!std::isfinite(antes)) continue;
            const auto tamanho = [&](double m) { return d.tipo == T::nao_nulo ? std::fabs(m) : m; };
            // a sampled minimum (a flat run, as of a constant operand, has none inside it)
            if (tamanho(d.margem) > tamanho(antes) || tamanho(d.margem) > tamanho(seguinte) ||
                (tamanho(d.margem) == tamanho(antes) && tamanho(d.margem) == tamanho(seguinte)))
                continue;
            double onde;
            const double menor = menor_perto([&](double t) { return tamanho(g(t)); }, t_de(i - 1), t_de(i + 1), onde);
            if (!(menor > 1e-14 * std::max(tamanho(antes), tamanho(seguinte))))
                return Recusa{M::fora_do_dominio, std::string(d.erro) + " at " + em(onde)};
        }
    }
    double extensao = 0, velocidade = 0;
    for (int i = 0; i <= N; ++i) {
        const Amostra& a = amostras[std::size_t(i)];
        for (const double v : {a.x, a.y, a.dx, a.dy, a.ddx, a.ddy})
            if (!std::isfinite(v)) return Recusa{M::nao_finito, "the formula's value or derivative is not finite at " + em(t_de(i))};
        if (std::fabs(a.x) > LIMITE_COORDENADA || std::fabs(a.y) > LIMITE_COORDENADA)
            return Recusa{M::nao_finito, "the profile leaves the coordinates within +-1e6 at " + em(t_de(i))};
        extensao = std::max({extensao, std::fabs(a.x), std::fabs(a.y - amostras[0].y)});
        velocidade = std::max(velocidade, std::hypot(a.dx, a.dy));
    }

    // Singular points: the speed's sampled minima, refined.
    const auto rapidez = [&](double t) {
        const Amostra a = avalia_segmento(p, 0, t);
        return std::hypot(a.dx, a.dy);
    };
    for (int i = 0; i <= N; ++i) {
        const double v = std::hypot(amostras[std::size_t(i)].dx, amostras[std::size_t(i)].dy);
        double onde = t_de(i), menor = v;
        const double va = i > 0 ? std::hypot(amostras[std::size_t(i - 1)].dx, amostras[std::size_t(i - 1)].dy) : INFINITY;
        const double vs = i < N ? std::hypot(amostras[std::size_t(i + 1)].dx, amostras[std::size_t(i + 1)].dy) : INFINITY;
        const bool minimo = v <= va && v <= vs && (v < va || v < vs);  // not inside a flat run (a constant speed)
        if (minimo) menor = std::min(menor, menor_perto(rapidez, t_de(std::max(i - 1, 0)), t_de(std::min(i + 1, N)), onde));
        if (!(menor > 1e-9 * velocidade))
            return Recusa{M::derivada_nula, "the profile has a singular point (x' = y' = 0: no tangent) at " + em(menor < v ? onde : t_de(i))};
    }

    // The ends: meeting, they must do so smoothly (then the profile is closed).
    const Amostra& a = amostras[0];
    const Amostra& z = amostras[N];
    const bool encontram = std::hypot(z.x - a.x, z.y - a.y) <= 1e-12 * extensao;
    if (encontram && !p.fechado())
        return Recusa{M::quina, formata("the formula's ends meet at (%.6g, %.6g) at a corner: a profile that closes must arrive "
                                        "in its starting direction", a.x, a.y)};

    // The radius.
    const double perto = 1e-12 * extensao;
    const auto raio = [&](double t) { return avalia_segmento(p, 0, t).x; };
    for (int i = 0; i <= N; ++i) {
        const double x = amostras[std::size_t(i)].x;
        double onde = t_de(i), menor = x;
        const double xa = i > 0 ? amostras[std::size_t(i - 1)].x : x, xs = i < N ? amostras[std::size_t(i + 1)].x : x;
        if (i > 0 && i < N && x <= xa && x <= xs && (x < xa || x < xs)) {
            double m;
            const double r = menor_perto(raio, t_de(i - 1), t_de(i + 1), m);
            if (r < menor) menor = r, onde = m;
        }
        if (menor > perto) continue;
        if (p.fechado())
            return Recusa{M::fecho_no_eixo, "the profile reaches the axis at " + em(onde) + ": a closed profile must stay off the axis"};
        if (menor < 0) return Recusa{M::raio_negativo, "the radius x is negative at " + em(onde) + ": the profile crosses the axis"};
        if (i > 0 && i < N)
            return Recusa{M::toca_eixo, "the profile meets the axis (x = 0) at " + em(onde) + ": only an end may lie on the axis (a pole)"};
        // A pole (an end within 1e-12 of the extent is on the axis, surface/perfil.h): the
        // tangent perpendicular to the axis, pointing away from it at the start, towards it at
        // the end.
        const Amostra& e = amostras[std::size_t(i)];
        const bool saindo = i == 0 ? e.dx > 0 : e.dx < 0;
        if (!(saindo && std::fabs(e.dy) <= 1e-9 * std::fabs(e.dx)))
            return Recusa{i == 0 ? M::ponta_de_cone : M::toca_eixo,
                          "the profile meets the axis at its " + std::string(i == 0 ? "start" : "end") + ", " + em(onde) +
                              ", at an angle, a cone point with no finite curvature: a pole's tangent must be perpendicular to the axis"};
    }
    return std::nullopt;
}
