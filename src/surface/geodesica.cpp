#include "surface/geodesica.h"

#include <cmath>
#include <numbers>

namespace {

constexpr double PI = std::numbers::pi;
constexpr double TOLERANCIA_MERIDIANO = 1e-12;  // radians, or a sine or cosine that small
constexpr double GIRO_MAXIMO = 0.01;             // radians of theta or psi in one Runge-Kutta step

// (dt/ds, dtheta/ds, dpsi/ds) at t on segment j of S (its own analytic form, even a little
// past its ends) for a direction of sine `seno` and cosine `cosseno`; theta does not enter.
// On a meridian psi is exactly 0 or pi, so the cosine is exactly +-1 and nothing divides by r.
[[gnu::always_inline]] inline void derivadas(const Perfil& p, int j, double S, bool meridiano, double t, double seno, double cosseno,
                                             double d[3])
{
    const Amostra a = avalia_segmento(p, j, t * S - j);
    const double inverso_L = 1.0 / std::sqrt(a.dx * a.dx + a.dy * a.dy);
    d[0] = cosseno * inverso_L;
    if (meridiano) {
        d[1] = d[2] = 0.0;
        return;
    }
    d[1] = seno / a.x;
    d[2] = -a.dx * d[1] * inverso_L;
}

[[gnu::noinline]] void soma_angulo_libm(double angulo, double delta, double& s, double& c)
{
    s = std::sin(angulo + delta);
    c = std::cos(angulo + delta);
}

// Sine and cosine of angulo + delta from those of angulo (psi or theta). A stage, and a step,
// move either by a small delta, for which the angle-sum formula with the series of sin and
// cos of delta (truncated below 1e-17 for |delta| <= 0.01) is exact to rounding and costs a
// fraction of a libm call.
inline void soma_angulo(double angulo, double seno, double cosseno, double delta, double& s, double& c)
{
    if (!(std::fabs(delta) <= 0.01)) [[unlikely]] {
        soma_angulo_libm(angulo, delta, s, c);
        return;
    }
    const double d2 = delta * delta;
    const double sd = delta * (1 + d2 * (-1.0 / 6 + d2 * (1.0 / 120)));
    const double cd = 1 + d2 * (-0.5 + d2 * (1.0 / 24 + d2 * (-1.0 / 720)));
    s = seno * cd + cosseno * sd;
    c = cosseno * cd - seno * sd;
}

bool finito(double a, double b, double c) { return std::isfinite(a) && std::isfinite(b) && std::isfinite(c); }

}  // namespace

TracadoGeodesica::TracadoGeodesica(const Perfil& perfil, const InicioGeodesica& inicio)
    : perfil_(perfil), inicio_(inicio), S_(perfil.segmentos()), fechado_(perfil.fechado())
{
    const InicioGeodesica& i = inicio;
    polo_[0] = !fechado_ && avalia(perfil_, 0.0).x == 0.0;
    polo_[1] = !fechado_ && avalia(perfil_, 1.0).x == 0.0;
    valido_ = i.t0 >= 0 && i.t0 <= 1 && std::isfinite(i.theta0) && std::isfinite(i.psi0) &&
              std::isfinite(i.comprimento) && i.comprimento > 0 && std::isfinite(i.passo) && i.passo > 0 &&
              i.passo <= i.comprimento;
    if (!valido_) {
        acabou_ = true;
        meridiano_ = false;
        return;
    }
    double psi = std::remainder(i.psi0, 2 * PI);  // [-pi, pi]
    if (psi <= -PI) psi = PI;
    double theta = i.theta0;
    const Amostra a0 = avalia(perfil_, i.t0);
    if (a0.x == 0.0) {
        // On the axis every direction is a meridian's: the one at theta0 + psi0 up from the
        // pole at t = 0; down from the one at t = 1, where growing t points towards theta0 + pi,
        // the one at theta0 + pi - psi0.
        const bool no_fim = i.t0 > 0.5;
        theta += no_fim ? PI - psi : psi;
        psi = no_fim ? PI : 0.0;
    }
    meridiano_ = std::fabs(std::sin(psi)) <= TOLERANCIA_MERIDIANO;
    if (meridiano_) psi = std::fabs(psi) < PI / 2 ? 0.0 : PI;
    e_ = com_direcao(i.t0, theta, psi, perfil_.segmento_de(i.t0));
    // On a joint, exactly on it, on the later segment (for a closed chain's t = 1, at t = 0):
    // a first step heading down goes over to the earlier one at once.
    if (perfil_.em_juncao(i.t0)) e_.t = double(e_.segmento) / S_;
    c0_ = meridiano_ ? 0.0 : a0.x * e_.seno;
    if (!meridiano_ && std::fabs(e_.cosseno) <= TOLERANCIA_MERIDIANO) retornos_.push_back({0.0, relatado(e_.t), e_.theta, a0.x});
}

TracadoGeodesica::Estado TracadoGeodesica::passo_rk4(const Estado& e, double h) const
{
    double k1[3], k2[3], k3[3], k4[3], sn, cs;
    const int j = e.segmento;
    const double S = S_;
    derivadas(perfil_, j, S, meridiano_, e.t, e.seno, e.cosseno, k1);
    soma_angulo(e.psi, e.seno, e.cosseno, 0.5 * h * k1[2], sn, cs);
    derivadas(perfil_, j, S, meridiano_, e.t + 0.5 * h * k1[0], sn, cs, k2);
    soma_angulo(e.psi, e.seno, e.cosseno, 0.5 * h * k2[2], sn, cs);
    derivadas(perfil_, j, S, meridiano_, e.t + 0.5 * h * k2[0], sn, cs, k3);
    soma_angulo(e.psi, e.seno, e.cosseno, h * k3[2], sn, cs);
    derivadas(perfil_, j, S, meridiano_, e.t + h * k3[0], sn, cs, k4);
    const double h6 = h / 6.0;
    Estado f{e.t + h6 * (k1[0] + 2 * k2[0] + 2 * k3[0] + k4[0]), e.theta + h6 * (k1[1] + 2 * k2[1] + 2 * k3[1] + k4[1]),
             e.psi + h6 * (k1[2] + 2 * k2[2] + 2 * k3[2] + k4[2]), 0.0, 0.0, 0.0, 0.0, j};
    soma_angulo(e.psi, e.seno, e.cosseno, f.psi - e.psi, f.seno, f.cosseno);
    soma_angulo(e.theta, e.seno_theta, e.cosseno_theta, f.theta - e.theta, f.seno_theta, f.cosseno_theta);
    return f;
}

// One step of length h, taken as two halves, each alike, wherever theta or psi would turn by
// more than GIRO_MAXIMO in it, or it would cross the pole without being a meridian: near the
// axis, where a path that is not a meridian sweeps round it in a few multiples of |c|.
// Passing the axis costs some pi / GIRO_MAXIMO substeps whatever |c|; elsewhere no step is
// split. The depth is bounded (a step of h / 2^60 is below any |c| that is not a meridian's).
TracadoGeodesica::Estado TracadoGeodesica::avanca(const Estado& e, double h, int profundidade) const
{
    const Estado f = passo_rk4(e, h);
    const bool gira = !(std::fabs(f.theta - e.theta) <= GIRO_MAXIMO && std::fabs(f.psi - e.psi) <= GIRO_MAXIMO);
    const bool pelo_eixo = ((f.t < 0.0 && polo_[0]) || (f.t > 1.0 && polo_[1])) && !meridiano_;  // a step across a pole skipped the sweep
    if (!(gira || pelo_eixo) || profundidade >= 60) [[likely]]
        return f;
    return divide(e, h, profundidade);
}

TracadoGeodesica::Estado TracadoGeodesica::divide(const Estado& e, double h, int profundidade) const
{
    return avanca(avanca(e, h / 2, profundidade + 1), h / 2, profundidade + 1);
}

// The step x in (x0, x1] after which g(state) reaches 0, the caller knowing that g changes
// sign over [x0, x1]; each trial is one Runge-Kutta step of length x from `e` (split as avanca
// splits it), so the answer lies on the same discrete path (Illinois' regula falsi, which
// keeps the root bracketed).
template <class G>
double TracadoGeodesica::procura_passo(const Estado& e, double x0, double x1, G&& alvo) const
{
    const auto g = [&](double x) { return alvo(x == 0.0 ? e : avanca(e, x, 0)); };
    const double h = x1;
    double a = x0, fa = g(a), b = x1, fb = g(b);
    if (fb == 0.0) return b;
    for (int n = 0; n < 100 && fa != 0.0; ++n) {
        double x = (a * fb - b * fa) / (fb - fa);
        if (!(x > std::fmin(a, b) && x < std::fmax(a, b))) x = 0.5 * (a + b);
        const double fx = g(x);
        if (fx == 0.0 || std::fabs(b - a) <= 1e-15 * h) return x;
        if ((fx < 0) != (fb < 0)) {
            a = b;
            fa = fb;
        } else {
            fa *= 0.5;
        }
        b = x;
        fb = fx;
    }
    return fa == 0.0 ? a : b;
}

// Where t reaches `t_alvo` (a rim or a joint) within [x0, x1].
double TracadoGeodesica::ate_t(const Estado& e, double x0, double x1, double t_alvo) const
{
    return procura_passo(e, x0, x1, [t_alvo](const Estado& f) { return f.t - t_alvo; });
}

// Where cos psi reaches 0 within [0, h]: |psi| = pi / 2, which is cos psi = 0 on psi's range
// without a cosine's flatness in x.
double TracadoGeodesica::ate_retorno(const Estado& e, double h) const
{
    return procura_passo(e, 0.0, h, [](const Estado& f) { return PI / 2 - std::fabs(f.psi); });
}

double TracadoGeodesica::relatado(double t) const { return fechado_ && t >= 1.0 ? t - 1.0 : t; }

PontoGeodesica TracadoGeodesica::ponto(const Estado& e, double s) const
{
    const double t = relatado(e.t);
    const Amostra a = avalia(perfil_, t);
    return {s, t, e.theta, e.psi, a.x * e.cosseno_theta, a.y, a.x * e.seno_theta, meridiano_ ? 0.0 : a.x * e.seno};
}

// The turning point on the piece of path from e (at arc length s) to f, x long, if it has one
// not listed yet: the length along the piece to it, and the state there.
std::optional<TracadoGeodesica::Retorno> TracadoGeodesica::retorno_em(const Estado& e, const Estado& f, double x, double s) const
{
    const bool ja_listado = !retornos_.empty() && retornos_.back().s == s;  // the start, say
    if (meridiano_ || ja_listado || (std::fabs(e.psi) < PI / 2) == (std::fabs(f.psi) < PI / 2)) return std::nullopt;
    const double xr = ate_retorno(e, x);
    return Retorno{xr, avanca(e, xr, 0)};
}

void TracadoGeodesica::lista(const Retorno& r, double s)
{
    const double t = relatado(r.e.t);
    retornos_.push_back({s + r.x, t, r.e.theta, avalia(perfil_, t).x});
}

std::optional<PontoGeodesica> TracadoGeodesica::proximo()
{
    if (acabou_) return std::nullopt;
    if (primeiro_) {
        primeiro_ = false;
        return ponto(e_, 0.0);
    }
    const double L = inicio_.comprimento, H = inicio_.passo;
    const double restante = L - s_;
    if (restante <= 0.0) {
        acabou_ = true;
        fim_ = FimGeodesica::comprimento;
        return std::nullopt;
    }
    // Full steps keep s on the grid s_base_ + n H; the last one reaches L exactly.
    const bool ultimo = restante <= H * (1 + 1e-9);
    const double h = ultimo ? restante : H;
    double s_novo = ultimo ? L : s_base_ + static_cast<double>(passos_ + 1) * H;

    // The step, in pieces each on one segment: one that would leave its segment is cut where
    // t reaches the segment's end, and the rest of the step goes on from there on the next
    // segment (a closed chain's t wrapping from 1 to 0 or back), or, at an open rim, the path
    // ends there.
    Estado a = e_;
    double feito = 0.0;  // of h, in the pieces before
    int borda = -1;  // the end of the profile reached in this step: 0, 1, or none
    int sobre_juncao = 0;
    Estado f{};
    for (;;) {
        const double x = h - feito;
        f = avanca(a, x, 0);
        if (!finito(f.t, f.theta, f.psi)) {
            acabou_ = true;
            fim_ = FimGeodesica::degenerada;
            return std::nullopt;
        }
        const double inicio_seg = double(a.segmento) / S_, fim_seg = double(a.segmento + 1) / S_;
        const auto r = retorno_em(a, f, x, s_ + feito);
        const bool volta_dentro = r && r->e.t <= fim_seg && r->e.t >= inicio_seg;
        int lado = f.t > fim_seg ? 1 : f.t < inicio_seg ? -1 : 0;
        double de = 0, ate = x;  // bracket the crossing
        if (r && !volta_dentro) {
            // Out of the segment and back within the piece: it crossed before it turned.
            lado = r->e.t > fim_seg ? 1 : -1;
            ate = r->x;
        }
        if (lado == 0) {
            if (r) lista(*r, s_ + feito);
            break;
        }
        const double t_alvo = lado > 0 ? fim_seg : inicio_seg;
        const bool na_borda = !fechado_ && (lado > 0 ? a.segmento == S_ - 1 : a.segmento == 0);
        if (a.t == t_alvo && volta_dentro) {
            de = r->x;  // from the joint into the segment, back at the turn and out again
        } else if (a.t == t_alvo) {
            if (na_borda) {  // on the rim already, heading off it
                acabou_ = true;
                fim_ = FimGeodesica::borda;
                return std::nullopt;
            }
            // On a joint and heading back over it: the piece belongs to the other segment. A
            // path turning on the joint itself keeps the piece as traced, on the segment it
            // ends in.
            if (++sobre_juncao <= 2) {
                muda_de_segmento(a, lado);
                continue;
            }
            if (fechado_) f.t -= std::floor(f.t);
            f.segmento = perfil_.segmento_de(f.t);
            break;
        }
        if (volta_dentro) lista(*r, s_ + feito);
        const double xc = ate_t(a, de, ate, t_alvo);
        f = avanca(a, xc, 0);
        if (!volta_dentro)
            if (const auto v = retorno_em(a, f, xc, s_ + feito)) lista(*v, s_ + feito);
        f.t = t_alvo;
        if (na_borda) {
            s_novo = s_ + xc;
            borda = lado > 0 ? 1 : 0;
            break;
        }
        feito += xc;
        muda_de_segmento(f, lado);
        if (feito >= h) break;  // the step ends on the joint
        a = f;
    }

    const PontoGeodesica p = ponto(f, s_novo);
    if (!meridiano_) deriva_ = std::fmax(deriva_, std::fabs(p.c - c0_));
    s_ = s_novo;
    ++passos_;
    // Sines and cosines carried from step to step by the angle sum gather an ulp a step: taken
    // afresh every 64 steps, they stay within a few ulps of psi's and theta's own.
    e_ = passos_ % 64 == 0 ? com_direcao(f.t, f.theta, f.psi, f.segmento) : f;
    if (borda >= 0) {
        if (polo_[borda]) {
            // Through the pole and out along the opposite meridian, back towards the middle of
            // the profile. A path that reached it without being a meridian had |c| below what a
            // step can resolve: it goes on as one.
            polos_.push_back(s_);
            meridiano_ = true;
            e_ = com_direcao(borda, f.theta + PI, borda == 0 ? 0.0 : PI, borda == 0 ? 0 : S_ - 1);
            s_base_ = s_;
            passos_ = 0;
        } else {
            acabou_ = true;
            fim_ = FimGeodesica::borda;
        }
    }
    return p;
}

// Moves state e, on the end of its segment towards `lado` (+1 the end at larger t), onto the
// neighbouring segment's start there; across t = 1 = 0 of a closed chain t wraps.
void TracadoGeodesica::muda_de_segmento(Estado& e, int lado)
{
    const int j = e.segmento + lado;
    if (j == S_ || j < 0) {
        voltas_ += lado;
        e.t = lado > 0 ? 0.0 : 1.0;
    }
    e.segmento = (j + S_) % S_;
}

Geodesica traca_geodesica(const Perfil& perfil, const InicioGeodesica& inicio)
{
    Geodesica g;
    TracadoGeodesica tracado(perfil, inicio);
    if (inicio.passo > 0 && inicio.comprimento > 0 && inicio.comprimento / inicio.passo < 1e8)
        g.pontos.reserve(static_cast<std::size_t>(inicio.comprimento / inicio.passo) + 2);
    while (const auto p = tracado.proximo()) g.pontos.push_back(*p);
    g.retornos = tracado.retornos();
    g.polos = tracado.polos();
    g.fim = tracado.fim();
    g.clairaut = tracado.clairaut();
    g.deriva_maxima = tracado.deriva_maxima();
    g.voltas = tracado.voltas();
    return g;
}
