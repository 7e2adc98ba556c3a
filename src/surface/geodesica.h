// Geodesics on the surface of revolution X(t, theta) = (r(t) cos theta, y(t), r(t) sin theta)
// of a profile (r, y) = (x(t), y(t)), t in [0, 1]; theta about +Y, carrying +X towards +Z.
//
// A geodesic is traced in its angle form, with s the arc length, L = |(r', y')| and psi the
// angle from the meridian (0: along the meridian towards growing t; +pi/2: along the parallel
// towards growing theta):
//   dt/ds = cos psi / L,   dtheta/ds = sin psi / r,   dpsi/ds = -r' sin psi / (L r),
// by the classical fourth-order Runge-Kutta method with a fixed step in s (a step in which
// theta or psi would turn by more than 0.01 rad, which happens only within a few steps of
// the axis, is taken as halves, and so on, and still gives one point). Along it
// Clairaut's c = r sin psi is constant, so its drift measures the integration's error; the
// path turns back (cos psi = 0) where r = |c|.
//
// The profile may be a chain of segments (surface/perfil.h). Each Runge-Kutta step is taken
// on one segment, from that segment's own analytic form: a step that would carry t past the
// segment's end is cut where t reaches the joint (as at a rim), and the rest of the step goes
// on from the joint on the next segment, so no step straddles a joint and the fourth order
// holds across it (at a G1 joint the position, the direction and dr/ds go on unchanged; only
// the parameter's speed L and the curvature may jump). The points stay one step apart, and
// a path may start on a joint: it goes on along the segment it heads into.
//
// A closed chain (a torus) has no rim: t wraps, the path going on from t = 1 at t = 0 (or the
// other way), with theta and psi continuous. The t reported is the profile's own parameter,
// in [0, 1), what surface/perfil.h's avalia and the grids take; voltas() counts the passages
// through t = 0, so the last point's t + voltas() is its t unwrapped.
//
// Units: s, the step, the length, x, y, z, r and c in model units (those of the control
// points); theta and psi in radians. theta is not reduced to [0, 2 pi): it grows or falls
// continuously as the path winds round the axis. psi stays in [-pi, pi] (sin psi keeps
// the sign of c).
//
// Degenerate cases:
// - A start with psi0 within 1e-12 rad of 0 or of +-pi is the meridian itself: psi stays
//   exactly 0 or pi, theta stays exactly theta0 and c is exactly 0 (the degree values 0 and
//   180 do not convert to an exact multiple of pi, so they are taken as meant).
// - Starting on the axis (r(t0) = 0, a pole at t0 = 0 or 1): every direction there leads
//   down a meridian. From t = 0 it is the meridian at theta0 + psi0, with psi = 0; from t = 1,
//   where the direction psi = 0 (towards growing t) points at theta0 + pi, it is the meridian
//   at theta0 + pi - psi0, with psi = pi.
// - Reaching t = 0 or t = 1 where r > 0 (an open rim) ends the path exactly there: the last
//   step is cut at the crossing and its t is exactly 0 or 1. Starting on a rim and heading
//   off it gives the start point alone.
// - Reaching t = 0 or t = 1 where r = 0 (a pole), which a meridian does, passes through: that
//   point is given once, with t exactly 0 or 1 and the arriving theta and psi (pi at t = 0, 0
//   at t = 1); after it theta is larger by pi and psi is 0 at t = 0, pi at t = 1: the path
//   leaves the pole along the opposite meridian, back into the profile.
// - A path that is not a meridian but passes close to a pole sweeps theta by nearly pi
//   within a few multiples of |c| of it; the halved steps follow it there, at a few hundred
//   substeps a passage whatever |c|. Its drift grows as |c| shrinks (some 1e-7 of c at
//   |c| = 1e-4 with a step of 1e-3, as rounding in psi near pi comes to dominate); should it
//   reach the pole all the same (|c| below what 60 halvings resolve), it goes on from there
//   as the opposite meridian. Should a step
//   give a non-finite value, the path ends at the point before it.
// - A start with cos psi0 within 1e-12 of 0 is itself a turning point and is listed as one.
// - A path turning on a joint itself (a torus's top circle, from along it) is followed there
//   as anywhere: the step that reaches past the joint and back is cut at both crossings, and
//   the turn is listed once.
#pragma once

#include <cmath>
#include <cstddef>
#include <optional>
#include <vector>

#include "surface/perfil.h"

struct PontoGeodesica {
    double s;          // arc length from the start
    double t;          // profile parameter, in [0, 1] (in [0, 1) on a closed chain)
    double theta;      // angle about +Y (radians, unwrapped)
    double psi;        // angle from the meridian (radians)
    double x, y, z;    // position on the surface
    double c;          // Clairaut's r sin psi
};

// Where the path turns back along the profile: cos psi = 0, so dt/ds changes sign there.
struct RetornoGeodesica {
    double s, t, theta;
    double r;  // the radius there; equals |c| on the true geodesic
};

enum class FimGeodesica {
    comprimento,  // the whole length was traced
    borda,        // ended at an open rim, t = 0 or t = 1 exactly
    degenerada,   // a step gave a non-finite value (see above)
};

// The start and extent of a geodesic. Preconditions (else the trace is empty): t0 in [0, 1],
// every value finite, comprimento > 0, 0 < passo <= comprimento, and the profile one the
// surface builder accepts (surface/dominio.h), so that L > 0, r > 0 away from the poles and
// the joints are G1.
struct InicioGeodesica {
    double t0, theta0, psi0;  // radians
    double comprimento;       // arc length to trace
    double passo;             // the fixed step in s
};

// Traces a geodesic one point at a time: the start, then one point every `passo` of arc
// length (fewer after a pole or at the end: the last step reaches exactly `comprimento`),
// up to its end. Its memory does not grow with the length, only with the turning points.
// The same profile and start always give the same points, bit for bit.
class TracadoGeodesica {
public:
    TracadoGeodesica(const Perfil& perfil, const InicioGeodesica& inicio);

    // The next point, or nothing once the path has ended.
    std::optional<PontoGeodesica> proximo();

    // Known once proximo() has given nothing:
    FimGeodesica fim() const { return fim_; }
    // Clairaut's c at the start, and the largest |c - c0| over the points given so far.
    double clairaut() const { return c0_; }
    double deriva_maxima() const { return deriva_; }
    // The turning points passed so far, in order along the path.
    const std::vector<RetornoGeodesica>& retornos() const { return retornos_; }
    // The poles passed through so far, as the arc length at each.
    const std::vector<double>& polos() const { return polos_; }
    // On a closed chain, the times the path has passed t = 1 = 0 so far, upwards (t growing)
    // less downwards: the last point's t + voltas() is its t unwrapped. 0 on an open chain.
    int voltas() const { return voltas_ + (fechado_ && e_.t >= 1.0 ? 1 : 0); }

private:
    struct Estado {
        double t, theta, psi;              // t in [0, 1] on a closed chain too (1 is 0)
        double seno, cosseno;              // of psi
        double seno_theta, cosseno_theta;  // of theta
        int segmento;                      // the segment the next step is taken on
    };
    static Estado com_direcao(double t, double theta, double psi, int segmento)
    {
        return {t, theta, psi, std::sin(psi), std::cos(psi), std::sin(theta), std::cos(theta), segmento};
    }
    struct Retorno {
        double x;  // along the piece of path it lies on
        Estado e;
    };
    Estado passo_rk4(const Estado& e, double h) const;
    [[gnu::always_inline]] inline Estado avanca(const Estado& e, double h, int profundidade) const;
    [[gnu::noinline]] Estado divide(const Estado& e, double h, int profundidade) const;
    template <class G>
    double procura_passo(const Estado& e, double x0, double x1, G&& alvo) const;
    double ate_t(const Estado& e, double x0, double x1, double t_alvo) const;
    double ate_retorno(const Estado& e, double h) const;
    std::optional<Retorno> retorno_em(const Estado& e, const Estado& f, double x, double s) const;
    void lista(const Retorno& r, double s);
    void muda_de_segmento(Estado& e, int lado);
    double relatado(double t) const;
    PontoGeodesica ponto(const Estado& e, double s) const;

    Perfil perfil_;
    InicioGeodesica inicio_;
    int S_;                      // segments
    bool fechado_;               // a closed chain: t wraps
    int voltas_ = 0;             // t unwrapped is e_.t + voltas_ (e_.t = 1 is reported as 0)
    bool valido_;
    bool meridiano_;
    bool polo_[2];               // r(0) = 0, r(1) = 0
    bool primeiro_ = true;
    bool acabou_ = false;
    FimGeodesica fim_ = FimGeodesica::comprimento;
    Estado e_{};
    double s_base_ = 0;          // arc length at the start or at the last pole
    std::size_t passos_ = 0;     // full steps taken since s_base_
    double s_ = 0;
    double c0_ = 0, deriva_ = 0;
    std::vector<RetornoGeodesica> retornos_;
    std::vector<double> polos_;
};

// The whole path at once: every point of one trace, its returns and poles, and how it ended.
struct Geodesica {
    std::vector<PontoGeodesica> pontos;
    std::vector<RetornoGeodesica> retornos;
    std::vector<double> polos;
    FimGeodesica fim = FimGeodesica::comprimento;
    double clairaut = 0;       // c at the start
    double deriva_maxima = 0;  // largest |c - c0| along the path
    int voltas = 0;            // see TracadoGeodesica::voltas()
};

Geodesica traca_geodesica(const Perfil& perfil, const InicioGeodesica& inicio);

// Degrees to radians for a start given in degrees (pi / 180 exactly as double arithmetic
// allows; multiples of 180 land within an ulp of a multiple of pi).
constexpr double radianos(double graus) { return graus * (3.14159265358979323846 / 180.0); }
