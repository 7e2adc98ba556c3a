#include "surface/secao_normal.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <numbers>

namespace {

Vetor soma(const Vetor& a, const Vetor& b, double s = 1) { return {a[0] + s * b[0], a[1] + s * b[1], a[2] + s * b[2]}; }
double ponto(const Vetor& a, const Vetor& b) { return a[0] * b[0] + a[1] * b[1] + a[2] * b[2]; }
Vetor vezes(const Vetor& a, const Vetor& b) { return {a[1] * b[2] - a[2] * b[1], a[2] * b[0] - a[0] * b[2], a[0] * b[1] - a[1] * b[0]}; }
double norma(const Vetor& a) { return std::sqrt(ponto(a, a)); }
Vetor unitario(const Vetor& a)
{
    const double n = norma(a);
    return {a[0] / n, a[1] / n, a[2] / n};
}

// Solves M x = b for a 3 x 3 M by Cramer's rule; false where M is (nearly) singular for rows
// of unit length.
bool resolve3(const Vetor (&m)[3], const Vetor& b, Vetor& x)
{
    const double det = ponto(m[0], vezes(m[1], m[2]));
    if (!(std::abs(det) > 1e-9)) return false;
    // the columns of the inverse are the rows' cross products over det
    const Vetor c0 = vezes(m[1], m[2]), c1 = vezes(m[2], m[0]), c2 = vezes(m[0], m[1]);
    for (int i = 0; i < 3; ++i) x[std::size_t(i)] = (c0[std::size_t(i)] * b[0] + c1[std::size_t(i)] * b[1] + c2[std::size_t(i)] * b[2]) / det;
    return true;
}

struct Tracador {
    const Perfil& perfil;
    Vetor origem, m;  // the plane: (X - origem) . m = 0
    double L;

    // Moves y onto the surface and the plane (Newton on the two conditions, steps along the
    // surface's normal and the plane's); false when it does not settle or leaves the surface.
    bool corrige(Vetor& y, double& t) const
    {
        for (int i = 0; i < 40; ++i) {
            const PePerpendicular pe = pe_na_superficie(perfil, y, t);
            if (pe.na_borda) return false;
            t = pe.t;
            const double g1 = pe.distancia, g2 = ponto(soma(y, origem, -1), m);
            const double c = ponto(pe.normal, m), det = 1 - c * c;
            if (det < 1e-6) return false;
            const double a = (-g1 + c * g2) / det, b = (-g2 + c * g1) / det;
            y = soma(soma(y, pe.normal, a), m, b);
            if (std::abs(a) + std::abs(b) <= 1e-14 * L) return true;
        }
        return false;
    }

    // The point of the curve at chord h from the origin, near y: Newton on the surface, the
    // plane and the sphere |X - origem| = h.
    bool a_distancia(Vetor& y, double& t, double h) const
    {
        for (int i = 0; i < 40; ++i) {
            const PePerpendicular pe = pe_na_superficie(perfil, y, t);
            if (pe.na_borda) return false;
            t = pe.t;
            const Vetor r = soma(y, origem, -1);
            const double d = norma(r);
            const Vetor linhas[3] = {pe.normal, m, {r[0] / d, r[1] / d, r[2] / d}};
            Vetor passo;
            if (!resolve3(linhas, {-pe.distancia, -ponto(r, m), h - d}, passo)) return false;
            y = soma(y, passo);
            if (norma(passo) <= 1e-14 * L) return true;
        }
        return false;
    }

    Vetor tangente(const Vetor& y, double t, const Vetor& antes) const
    {
        const PePerpendicular pe = pe_na_superficie(perfil, y, t);
        Vetor d = unitario(vezes(pe.normal, m));
        if (ponto(d, antes) < 0) d = {-d[0], -d[1], -d[2]};
        return d;
    }
};

// Menger's curvature of a, p, b: 1 / the radius of the circle through them.
double curvatura_de_tres(const Vetor& a, const Vetor& p, const Vetor& b)
{
    const Vetor u = soma(a, p, -1), v = soma(b, p, -1);
    return 2 * norma(vezes(u, v)) / (norma(u) * norma(v) * norma(soma(a, b, -1)));
}

}  // namespace

PePerpendicular pe_na_superficie(const Perfil& p, const Vetor& q, double t)
{
    const double rho = std::hypot(q[0], q[2]), yq = q[1];
    const bool fechado = p.fechado();
    auto ajusta = [&](double u) { return fechado ? u - std::floor(u) : std::clamp(u, 0.0, 1.0); };
    t = ajusta(t);
    for (int i = 0; i < 60; ++i) {
        const Amostra a = avalia(p, t);
        const double ex = a.x - rho, ey = a.y - yq;
        const double f = ex * a.dx + ey * a.dy;
        const double v2 = a.dx * a.dx + a.dy * a.dy;
        double f1 = v2 + ex * a.ddx + ey * a.ddy;
        if (!(f1 > 0.25 * v2)) f1 = v2;  // away from the foot's basin: a gradient step
        double dt = -f / f1;
        const double limite = 0.05;
        dt = std::clamp(dt, -limite, limite);
        const double novo = ajusta(t + dt);
        const double mudou = std::abs(novo - t);
        t = novo;
        if (mudou <= 1e-16 || (!fechado && mudou < std::abs(dt) * 0.5 && (t == 0 || t == 1))) break;
    }
    const Amostra a = avalia(p, t);
    PePerpendicular r;
    r.t = t;
    r.theta = rho > 0 ? std::atan2(q[2], q[0]) : 0;
    const double c = rho > 0 ? q[0] / rho : 1, s = rho > 0 ? q[2] / rho : 0;
    r.posicao = {a.x * c, a.y, a.x * s};
    const double v = std::hypot(a.dx, a.dy);
    r.normal = {a.dy * c / v, -a.dx / v, a.dy * s / v};
    r.distancia = ponto(soma(q, r.posicao, -1), r.normal);
    const double tolerancia = 1e-9 * std::max(p.extensao(), 1e-300);
    r.na_borda = !fechado && (t == 0 || t == 1) && a.x > tolerancia &&
                 std::abs((a.x - rho) * a.dx + (a.y - yq) * a.dy) > tolerancia * v;
    return r;
}

SecaoPlana secao_plana(const Perfil& p, double t, double theta, double phi, double alfa, double comprimento_maximo)
{
    constexpr double LIMITE = 89 * std::numbers::pi / 180;
    alfa = std::clamp(alfa, -LIMITE, LIMITE);
    const double L = p.extensao() > 0 ? p.extensao() : 1;
    if (comprimento_maximo <= 0) comprimento_maximo = 8 * L;

    SecaoPlana s;
    s.ponto = analisa_ponto(p, t, theta);
    const Ponto& q = s.ponto;
    s.phi = phi;
    s.alfa = alfa;
    const double c = std::cos(phi), sn = std::sin(phi);
    s.direcao = unitario(soma(Vetor{q.d1[0] * c, q.d1[1] * c, q.d1[2] * c}, q.d2, sn));
    const Vetor lado = vezes(q.normal, s.direcao);
    s.inclinada = unitario(soma(Vetor{q.normal[0] * std::cos(alfa), q.normal[1] * std::cos(alfa), q.normal[2] * std::cos(alfa)}, lado, std::sin(alfa)));
    s.normal_plano = unitario(vezes(s.direcao, s.inclinada));
    s.k_euler = q.k1 * c * c + q.k2 * sn * sn;
    s.k_secao = s.k_euler / std::cos(alfa);
    if (s.k_euler == 0) {
        s.centro = q.position;
        s.raio = std::numeric_limits<double>::infinity();
    } else {
        s.centro = soma(q.position, s.inclinada, std::cos(alfa) / s.k_euler);
        s.raio = std::abs(std::cos(alfa) / s.k_euler);
    }

    const Tracador tr{p, q.position, s.normal_plano, L};

    // The traced curvature: points at chords h and h/2 either side, Menger's curvature of
    // each triple, Richardson's extrapolation of the two (the error is even in h).
    s.k_tracada = std::numeric_limits<double>::quiet_NaN();
    {
        double h = 2e-3 * L;
        if (s.k_secao != 0) h = std::min(h, 0.01 / std::abs(s.k_secao));
        double kappa[2];
        bool ok = true;
        double lado_centro = 0;
        for (int i = 0; i < 2 && ok; ++i) {
            const double hi = i == 0 ? h : h / 2;
            Vetor a = soma(q.position, s.direcao, hi), b = soma(q.position, s.direcao, -hi);
            double ta = t, tb = t;
            ok = tr.a_distancia(a, ta, hi) && tr.a_distancia(b, tb, hi);
            if (!ok) break;
            kappa[i] = curvatura_de_tres(a, q.position, b);
            lado_centro = ponto(soma(soma(a, b), q.position, -2), q.normal);
        }
        if (ok) {
            const double k = (4 * kappa[1] - kappa[0]) / 3;
            s.k_tracada = lado_centro < 0 ? -k : k;
        }
    }

    // The curve: steps of about L / 300 along (surface normal) x (plane normal), each put back
    // on both by Newton; a step that lands too far is halved.
    const double passo = L / 300;
    const std::size_t maximo = std::size_t(comprimento_maximo / passo) + 2;
    std::vector<Vetor> lados[2];
    s.fechada = false;
    for (int sentido = 0; sentido < 2 && !s.fechada; ++sentido) {
        Vetor x = q.position, d = sentido == 0 ? s.direcao : Vetor{-s.direcao[0], -s.direcao[1], -s.direcao[2]};
        double tx = t, andado = 0;
        while (lados[sentido].size() < maximo) {
            d = tr.tangente(x, tx, d);
            double h = passo;
            Vetor y{};
            double ty = tx;
            bool ok = false;
            for (int tentativa = 0; tentativa < 8 && !ok; ++tentativa, h /= 2) {
                y = soma(x, d, h);
                ty = tx;
                ok = tr.corrige(y, ty) && norma(soma(y, x, -1)) < 1.5 * h && ponto(soma(y, x, -1), d) > 0;
            }
            if (!ok) break;
            andado += norma(soma(y, x, -1));
            if (andado > 3 * passo && norma(soma(y, q.position, -1)) < 0.75 * passo) {
                s.fechada = true;
                break;
            }
            lados[sentido].push_back(y);
            x = y;
            tx = ty;
            if (andado >= comprimento_maximo) break;
        }
    }
    s.curva.assign(lados[1].rbegin(), lados[1].rend());
    s.curva.push_back(q.position);
    s.curva.insert(s.curva.end(), lados[0].begin(), lados[0].end());
    if (s.fechada) s.curva.push_back(q.position);
    return s;
}
