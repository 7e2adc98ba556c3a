#include "surface/edita_cadeia.h"

#include <cmath>
#include <optional>
#include <utility>
#include <vector>

#include "surface/texto_perfil.h"

namespace {

struct P2 {
    double x, y;
};
P2 menos(P2 a, P2 b) { return {a.x - b.x, a.y - b.y}; }
double norma(P2 a) { return std::hypot(a.x, a.y); }
P2 unitario(P2 a)
{
    const double l = norma(a);
    return l > 0 ? P2{a.x / l, a.y / l} : P2{0, 0};
}

// The chain as editable segments.
std::vector<Segmento> segmentos_de(const Perfil& p) { return p.cadeia(); }

Perfil nomeado(std::vector<Segmento> s)
{
    Perfil r(std::move(s), "");
    r.nomeia(texto_da_cadeia(r), "");
    return r;
}

// One side of a joint: segment `seg` at its start (point 0) or its end (point grau).
struct Lado {
    int seg;
    bool inicio;
};

class Edicao {
public:
    explicit Edicao(const Perfil& p) : s_(segmentos_de(p)), fechado_(p.fechado()) {}

    int n() const { return int(s_.size()); }
    int grau(Lado l) const { return s_[std::size_t(l.seg)].grau; }
    // Point index along segment l.seg: k steps in from l's end.
    int indice(Lado l, int k) const { return l.inicio ? k : grau(l) - k; }
    P2 ponto(Lado l, int k) const
    {
        const Segmento& g = s_[std::size_t(l.seg)];
        const auto i = std::size_t(indice(l, k));
        return {g.x[i], g.y[i]};
    }
    void define(Lado l, int k, P2 q)
    {
        Segmento& g = s_[std::size_t(l.seg)];
        const auto i = std::size_t(indice(l, k));
        g.x[i] = q.x;
        g.y[i] = q.y;
    }
    // The side across the joint at l, or none at an open end.
    std::optional<Lado> outro(Lado l) const
    {
        if (l.inicio) {
            if (l.seg > 0) return Lado{l.seg - 1, false};
            if (fechado_) return Lado{n() - 1, false};
        } else {
            if (l.seg + 1 < n()) return Lado{l.seg + 1, true};
            if (fechado_) return Lado{0, true};
        }
        return std::nullopt;
    }
    Perfil resultado() { return nomeado(std::move(s_)); }

    // Whether end l is held: a joint, or an open end on the axis (a pole, its leg level).
    bool preso(Lado l) const { return outro(l).has_value() || ponto(l, 0).x == 0; }

    // Turns the tangent of curve l (degree >= 2) at its end to the unit direction u (into the
    // segment), its end where it is now. The control point next to that end moves: along u at
    // its distance from the end, unless the same point is also next to a held far end (a
    // quadratic), where it goes to where the two ends' tangent lines meet. False when they do
    // not meet ahead of both ends.
    bool orienta(Lado l, P2 u)
    {
        const P2 J = ponto(l, 0), Q = ponto(l, 1);
        const Lado longe{l.seg, !l.inicio};
        if (grau(l) == 3 || !preso(longe)) {
            const double d = norma(menos(Q, J));
            define(l, 1, {J.x + d * u.x, J.y + d * u.y});
            return d > 0;
        }
        const P2 F = ponto(longe, 0), v = unitario(menos(Q, F));
        // J + s u = F + r v
        const double det = u.x * (-v.y) - u.y * (-v.x);
        if (std::abs(det) < 1e-12) return false;
        const P2 w = menos(F, J);
        const double s = (w.x * (-v.y) - w.y * (-v.x)) / det, r = (u.x * w.y - u.y * w.x) / det;
        if (!(s > 0 && r > 0)) return false;
        define(l, 1, {J.x + s * u.x, J.y + s * u.y});
        return true;
    }

private:
    std::vector<Segmento> s_;
    bool fechado_;
};

}  // namespace

Perfil move_ponto(const Perfil& p, int j, int i, double x, double y)
{
    if (p.formula()) return p;  // no control points to edit
    Edicao e(p);
    if (j < 0 || j >= e.n()) return p;
    const int n = e.grau({j, true});
    if (i < 0 || i > n) return p;
    P2 novo{x, y};
    if (i == 0 || i == n) {
        const Lado a{j, i == 0};
        const auto b = e.outro(a);
        const P2 antigo = e.ponto(a, 0);
        if (!b && antigo.x == 0) novo.x = 0;  // a pole stays on the axis
        if (b && e.grau(a) == 1 && e.grau(*b) == 1) {
            // between two lines: along the line through both far ends
            const P2 f = e.ponto(a, 1), g = e.ponto(*b, 1), u = menos(g, f);
            const double l2 = u.x * u.x + u.y * u.y;
            if (l2 == 0) return p;
            const double s = ((novo.x - f.x) * u.x + (novo.y - f.y) * u.y) / l2;
            novo = {f.x + s * u.x, f.y + s * u.y};
        }
        // the tangent each side will have: a line's own, else as it was
        const auto rumo = [&](Lado l) { return e.grau(l) == 1 ? unitario(menos(e.ponto(l, 1), novo)) : unitario(menos(e.ponto(l, 1), antigo)); };
        P2 da = rumo(a), db{};
        if (b) {
            db = rumo(*b);
            if (e.grau(a) == 1) db = {-da.x, -da.y};
            else if (e.grau(*b) == 1) da = {-db.x, -db.y};
        }
        e.define(a, 0, novo);
        if (b) e.define(*b, 0, novo);
        if (e.grau(a) >= 2 && !e.orienta(a, da)) return p;
        if (b && e.grau(*b) >= 2 && !e.orienta(*b, db)) return p;
        return e.resultado();
    }
    // An inner point: held by a line or a pole across the joints it is next to, then the
    // curves across them turned to match.
    std::vector<Lado> fins;
    for (const Lado fim : {Lado{j, true}, Lado{j, false}})
        if (e.indice(fim, 1) == i) fins.push_back(fim);
    for (const Lado fim : fins) {
        const P2 J = e.ponto(fim, 0);
        const auto b = e.outro(fim);
        P2 u{};
        if (!b && J.x == 0)
            u = {1, 0};  // a pole's leg is level, outwards
        else if (b && e.grau(*b) == 1)
            u = unitario(menos(J, e.ponto(*b, 1)));  // the line's extension beyond the joint
        else
            continue;
        const double s = (novo.x - J.x) * u.x + (novo.y - J.y) * u.y;
        if (s <= 0) return p;
        novo = {J.x + s * u.x, J.y + s * u.y};
    }
    e.define({j, true}, i, novo);
    for (const Lado fim : fins) {
        const auto b = e.outro(fim);
        if (!b || e.grau(*b) == 1) continue;
        const P2 J = e.ponto(fim, 0), v = menos(novo, J);
        if (norma(v) == 0) return p;
        const P2 u = unitario(v);
        if (!e.orienta(*b, {-u.x, -u.y})) return p;
    }
    return e.resultado();
}

Perfil muda_peso(const Perfil& p, int j, int i, double w)
{
    if (p.formula()) return p;  // no control points to edit
    std::vector<Segmento> s = segmentos_de(p);
    if (j < 0 || j >= int(s.size()) || i < 0 || i > s[std::size_t(j)].grau) return p;
    s[std::size_t(j)].w[std::size_t(i)] = w;
    return nomeado(std::move(s));
}

Perfil divide_segmento(const Perfil& p, int j)
{
    if (p.formula()) return p;  // no control points to edit
    std::vector<Segmento> s = segmentos_de(p);
    if (j < 0 || j >= int(s.size())) return p;
    const Segmento g = s[std::size_t(j)];
    const int n = g.grau;
    // de Casteljau at 1/2 on (w x, w y, w)
    double h[4][4][3];
    for (int i = 0; i <= n; ++i) {
        const auto k = std::size_t(i);
        h[0][i][0] = g.w[k] * g.x[k];
        h[0][i][1] = g.w[k] * g.y[k];
        h[0][i][2] = g.w[k];
    }
    for (int r = 1; r <= n; ++r)
        for (int i = 0; i + r <= n; ++i)
            for (int c = 0; c < 3; ++c) h[r][i][c] = (h[r - 1][i][c] + h[r - 1][i + 1][c]) / 2;
    Segmento a = g, b = g;
    for (int i = 0; i <= n; ++i) {
        const double* pa = h[i][0];          // the left half's point i
        const double* pb = h[n - i][i];      // the right half's point i
        const auto k = std::size_t(i);
        a.x[k] = pa[0] / pa[2], a.y[k] = pa[1] / pa[2], a.w[k] = pa[2];
        b.x[k] = pb[0] / pb[2], b.y[k] = pb[1] / pb[2], b.w[k] = pb[2];
    }
    // the ends exactly as they were, so the joints with the neighbours still meet
    a.x[0] = g.x[0], a.y[0] = g.y[0];
    b.x[std::size_t(n)] = g.x[std::size_t(n)], b.y[std::size_t(n)] = g.y[std::size_t(n)];
    b.x[0] = a.x[std::size_t(n)], b.y[0] = a.y[std::size_t(n)];
    // a level or upright end leg stays exactly so (a pole's leg, a cylinder's tangent)
    const auto m = std::size_t(n);
    if (g.y[0] == g.y[1]) a.y[1] = g.y[0];
    if (g.x[0] == g.x[1]) a.x[1] = g.x[0];
    if (g.y[m] == g.y[m - 1]) b.y[m - 1] = g.y[m];
    if (g.x[m] == g.x[m - 1]) b.x[m - 1] = g.x[m];
    // weights scaled so that each half's ends weigh as the whole's
    const double ka = g.w[0] / a.w[0], kb = g.w[std::size_t(n)] / b.w[std::size_t(n)];
    for (int i = 0; i <= n; ++i) a.w[std::size_t(i)] *= ka, b.w[std::size_t(i)] *= kb;
    s[std::size_t(j)] = a;
    s.insert(s.begin() + j + 1, b);
    return nomeado(std::move(s));
}

Perfil remove_segmento(const Perfil& p, int j)
{
    if (p.formula()) return p;  // no control points to edit
    std::vector<Segmento> s = segmentos_de(p);
    const int S = int(s.size());
    if (S < 2 || j < 0 || j >= S) return p;
    int a = j, b = j + 1;
    if (b == S) {
        if (p.fechado())
            b = 0;
        else
            a = j - 1, b = j;
    }
    const Segmento &A = s[std::size_t(a)], &B = s[std::size_t(b)];
    const auto n = std::size_t(B.grau);
    const P2 inicio{A.x[0], A.y[0]}, fim{B.x[n], B.y[n]};
    const P2 ta = menos({A.x[1], A.y[1]}, inicio), tb = menos(fim, {B.x[n - 1], B.y[n - 1]});
    const double corda = norma(menos(fim, inicio)), la = norma(ta), lb = norma(tb);
    if (corda == 0 || la == 0 || lb == 0) return p;
    Segmento c;
    c.grau = 3;
    c.x = {inicio.x, inicio.x + corda / 3 * ta.x / la, fim.x - corda / 3 * tb.x / lb, fim.x};
    c.y = {inicio.y, inicio.y + corda / 3 * ta.y / la, fim.y - corda / 3 * tb.y / lb, fim.y};
    s[std::size_t(a)] = c;
    s.erase(s.begin() + b);
    return nomeado(std::move(s));
}
