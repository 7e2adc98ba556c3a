#include "surface/raizes.h"

#include <algorithm>
#include <cmath>
#include <utility>

#include "surface/dominio_formula.h"
#include "surface/juncoes.h"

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

std::vector<double> raizes_em(const std::function<double(double)>& f, double a, double b, int pedacos, double tolerancia)
{
    std::vector<double> r;
    double t0 = a, f0 = f(a);
    if (f0 == 0) r.push_back(a);
    for (int i = 1; i <= pedacos; ++i) {
        const double t1 = i == pedacos ? b : a + (b - a) * i / pedacos, f1 = f(t1);
        if (f1 == 0)
            r.push_back(t1);
        else if (f0 != 0 && (f0 > 0) != (f1 > 0))
            r.push_back(brent(f, t0, t1, f0, f1, tolerancia));
        t0 = t1;
        f0 = f1;
    }
    return r;
}

std::vector<double> raizes(const std::function<double(double)>& f, int pedacos, double tolerancia)
{
    return raizes_em(f, 0, 1, pedacos, tolerancia);
}

namespace {

constexpr double PERTO_DA_JUNCAO = 1e-9;  // in t: a root this close to a joint is the joint's

// The chain's search, segment by segment (raizes.h).
Nivel na_cadeia(const Perfil& p, Quantidade q, double nivel, double escala)
{
    const int S = p.segmentos();
    const int pedacos = p.formula() ? PEDACOS_FORMULA : std::max(64, PEDACOS_RAIZES / S);
    const double tolerancia = p.formula() ? 0.0 : TOLERANCIA_RAIZ;
    Nivel n;
    std::vector<std::vector<double>> achadas(static_cast<std::size_t>(S));
    std::vector<bool> igual(static_cast<std::size_t>(S), false);
    double maior = std::abs(nivel);
    std::vector<double> desvio(static_cast<std::size_t>(S), 0.0);
    for (int j = 0; j < S; ++j) {
        const double a = double(j) / S, b = double(j + 1) / S;
        // segment j's own values: t- at its end
        const auto f = [&](double t) {
            const Ponto v = t >= b ? analisa_ponto_a_esquerda(p, b, 0) : analisa_ponto(p, std::max(t, a), 0);
            return valor_de(v, q) - nivel;
        };
        for (int i = 0; i <= pedacos; ++i) {
            const double v = f(i == pedacos ? b : a + (b - a) * i / pedacos);
            desvio[std::size_t(j)] = std::max(desvio[std::size_t(j)], std::abs(v));
            maior = std::max(maior, std::abs(v + nivel));
        }
        achadas[std::size_t(j)] = raizes_em(f, a, b, pedacos, tolerancia);
    }
    const double limite = 1e-12 * std::max(maior, escala);
    bool todos = true;
    for (int j = 0; j < S; ++j) {
        igual[std::size_t(j)] = desvio[std::size_t(j)] <= limite;
        todos = todos && igual[std::size_t(j)];
        if (igual[std::size_t(j)]) n.trechos.push_back(j);
    }
    if (todos) {
        n.constante = true;
        n.trechos.clear();
        return n;
    }
    // Joints: t = j / S between segment j - 1 and j (j = 0 for a closed chain's last and first).
    const auto e_juncao = [&](int j) { return p.fechado() || (j > 0 && j < S); };
    const auto perto = [](double t, double u) { return std::abs(t - u) <= PERTO_DA_JUNCAO; };
    std::vector<double> r;
    for (int j = 0; j < S; ++j) {
        if (igual[std::size_t(j)]) continue;
        const double a = double(j) / S, b = double(j + 1) / S;
        for (double t : achadas[std::size_t(j)])
            if (!((e_juncao(j) && perto(t, a)) || (e_juncao(j + 1) && perto(t, b)))) r.push_back(t);
    }
    for (const Juncao& J : juncoes(p)) {
        const int j = J.segmento, antes = (j + S - 1) % S;
        if (igual[std::size_t(j)] || igual[std::size_t(antes)]) continue;
        const double fa = valor_de(J.antes, q) - nivel, fb = valor_de(J.depois, q) - nivel;
        const double fim_antes = j == 0 ? 1.0 : J.t;  // where the segment before ends
        const bool alcancada = std::any_of(achadas[std::size_t(antes)].begin(), achadas[std::size_t(antes)].end(),
                                           [&](double t) { return perto(t, fim_antes); }) ||
                               std::any_of(achadas[std::size_t(j)].begin(), achadas[std::size_t(j)].end(),
                                           [&](double t) { return perto(t, J.t); });
        if (J.salta(q) && fa != 0 && fb != 0 && (fa > 0) != (fb > 0))
            n.saltos.push_back(J.t);
        else if (alcancada || fa == 0 || fb == 0 || (!J.salta(q) && (fa > 0) != (fb > 0)))
            r.push_back(J.t);
    }
    std::sort(r.begin(), r.end());
    n.t = std::move(r);
    return n;
}

}  // namespace

Nivel parallelos_no_nivel(const Perfil& p, Quantidade q, double nivel)
{
    const double extensao = p.extensao();
    const double escala = extensao > 0 ? (q == Quantidade::K ? 1 / (extensao * extensao) : 1 / extensao) : 0;
    if (p.segmentos() > 1 || p.fechado()) return na_cadeia(p, q, nivel, escala);
    const auto f = [&](double t) { return valor_de(analisa_ponto(p, t, 0), q) - nivel; };
    const int pedacos = p.formula() ? PEDACOS_FORMULA : PEDACOS_RAIZES;
    double desvio = 0, maior = std::abs(nivel);
    for (int i = 0; i <= pedacos; ++i) {
        const double v = f(static_cast<double>(i) / pedacos);
        desvio = std::max(desvio, std::abs(v));
        maior = std::max(maior, std::abs(v + nivel));
    }
    Nivel n;
    if (desvio <= 1e-12 * std::max(maior, escala)) {
        n.constante = true;
        return n;
    }
    n.t = p.formula() ? raizes(f, pedacos, 0.0) : raizes(f);
    return n;
}

Extremos extremos(const Perfil& p, Quantidade q)
{
    const auto f = [&](double t) { return valor_de(analisa_ponto(p, t, 0), q); };
    struct Candidato {
        double t, valor;
    };
    std::vector<Candidato> candidatos;
    Extremos e;
    e.valores = {INFINITY, -INFINITY};
    const auto inclui = [&](double t, double v) {
        candidatos.push_back({t, v});
        e.valores.menor = std::min(e.valores.menor, v);
        e.valores.maior = std::max(e.valores.maior, v);
    };
    const int pedacos = p.formula() ? PEDACOS_FORMULA : PEDACOS_RAIZES;
    for (int i = 0; i <= pedacos; ++i) {
        const double t = static_cast<double>(i) / pedacos;
        inclui(t, f(t));
    }
    for (const Juncao& j : juncoes(p)) inclui(j.t, valor_de(j.antes, q));
    if (parallelos_no_nivel(p, q, e.valores.menor).constante) {
        e.valores.maior = e.valores.menor;
        e.constante = true;
        return e;
    }
    constexpr double H = 1e-7;
    const auto derivada = [&](double t) {
        const double a = std::max(0.0, t - H), b = std::min(1.0, t + H);
        return (f(b) - f(a)) / (b - a);
    };
    for (const double t : raizes(derivada, pedacos)) inclui(t, f(t));

    const double extensao = p.extensao();
    const double escala = extensao > 0 ? (q == Quantidade::K ? 1 / (extensao * extensao) : 1 / extensao) : 0;
    // sinal -1: the smallest, as the largest of -value
    const auto lugares = [&](double alvo, double sinal) {
        const double folga = 1e-12 * std::max(std::abs(alvo), escala);
        std::vector<Candidato> achados;
        for (const Candidato& c : candidatos) {
            if (std::abs(c.valor - alvo) > folga || (p.fechado() && c.t == 1)) continue;
            const auto perto =
                std::find_if(achados.begin(), achados.end(), [&](const Candidato& a) { return std::abs(a.t - c.t) < 1e-6; });
            if (perto == achados.end())
                achados.push_back(c);
            else if (sinal * c.valor > sinal * perto->valor)
                *perto = c;
        }
        std::vector<double> t;
        for (const Candidato& a : achados) t.push_back(a.t);
        std::sort(t.begin(), t.end());
        return t;
    };
    e.t_menor = lugares(e.valores.menor, -1);
    e.t_maior = lugares(e.valores.maior, 1);
    return e;
}
