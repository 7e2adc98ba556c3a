// The profile: a chain of S >= 1 rational Bezier segments in the (r, y) half-plane, x the
// radius r, y the height, in model units. The chain's parameter t in [0, 1] runs across it:
// segment j of S covers [j / S, (j + 1) / S] with its own u = S t - j in [0, 1].
//
// Segment j, of degree n (1, 2 or 3), control points P_i = (x_i, y_i) and weights w_i > 0:
//   P(u) = sum_i B_i^n(u) w_i P_i / sum_i B_i^n(u) w_i,
// evaluated about the end control point nearer to u (see Expansao below), so each end of a
// segment is exactly its end control point (a pole on the axis has x exactly 0). Derivatives
// are in t: d/dt = S d/du.
//
// Joints: at t = j / S (0 < j < S) the later segment's values (t+); a t within 1e-12 of a
// joint is taken as on it. A closed chain (last point equal to the first) wraps: t is taken
// mod 1, and t = 1 is t = 0.
//
// The viewer's profile, one polynomial cubic from four float control points (perfil_de), is
// evaluated in its power basis as it always has been, so every value it gives is the same to
// the bit.
//
// A profile may instead be a formula (surface/formula.h), (x(u), y(u)) for u from A to B, taken as
// one segment: t maps to u = A + (B - A) t, so d/dt = (B - A) d/du; it is closed when its ends
// meet (within 1e-12 of its extent) with tangents within 1e-9 rad of the same direction, and
// then wraps as a closed chain does, t = 0 its one joint. An end within 1e-12 of the extent
// from the axis is taken as on it (x = 0 exactly: a pole).
//
// Which chains make a surface (G1 joints, the axis met only at poles) is surface/dominio.h's
// question; this type holds and evaluates any chain of positive weights.
#pragma once

#include <array>
#include <optional>
#include <string>
#include <vector>

#include "surface/formula.h"

// One segment of the chain.
struct Segmento {
    int grau = 3;                    // n: 1, 2 or 3; points 0..n are used
    std::array<double, 4> x{}, y{};  // control points
    std::array<double, 4> w{1, 1, 1, 1};
};

// The profile and its first two derivatives (in t) at one parameter value.
struct Amostra {
    double x, y;      // curve point; x is the radius r
    double dx, dy;    // first derivative
    double ddx, ddy;  // second derivative
};

class Perfil {
public:
    // The viewer's profile (the same as perfil_de(ctrlpoints)).
    Perfil();
    // A chain of segments as given, with `texto` its text form (surface/texto_perfil.h) for
    // files and messages and `nome` the preset it came from ("toro:3,1"), if any; closed when
    // the last segment ends where the first starts. `segmentos` must not be empty.
    Perfil(std::vector<Segmento> segmentos, std::string texto, std::string nome = "");
    // The profile of a formula, `texto` its text form (what reads back as the same formula).
    Perfil(Formula formula, std::string texto, std::string nome = "");
    // Names this profile by a chain text and a preset, its segments and values unchanged.
    void nomeia(std::string texto, std::string nome)
    {
        texto_ = std::move(texto);
        nome_ = std::move(nome);
    }

    // 1 for a formula.
    int segmentos() const { return formula_ ? 1 : int(segmentos_.size()); }
    // The formula, or nullptr for a chain (whose segments, cadeia() and segmento(j), a formula
    // has none of).
    const Formula* formula() const { return formula_ ? &*formula_ : nullptr; }
    const Segmento& segmento(int j) const { return segmentos_[std::size_t(j)]; }
    const std::vector<Segmento>& cadeia() const { return segmentos_; }
    bool fechado() const { return fechado_; }
    // The chain's text, or empty for a profile made by perfil_de (named by its four points).
    const std::string& texto() const { return texto_; }
    const std::string& nome() const { return nome_; }
    // The four float control points of a perfil_de profile (x, y, z = 0); only when texto()
    // is empty.
    const float (&pontos() const)[4][3] { return pontos_; }
    // That profile's x(t) in power basis: {ax, bx, cx, x0} (surface/dominio.h's test of its
    // radius reads it).
    std::array<double, 4> potencia_x() const { return {ax_, bx_, cx_, x0_}; }

    // The segment that t falls in (0..S-1), with the conventions above: a joint belongs to
    // the later segment, t = 1 of an open chain to the last.
    int segmento_de(double t) const;
    // Whether t is on a joint between two segments (or, closed, at t = 0 = 1 where the last
    // meets the first).
    bool em_juncao(double t) const;
    // The largest extent of the control points: max |x_i| and max |y_i - y_0| over every
    // point, model units; the profile's scale. For a formula the same over the points of
    // 4096 equal steps of t.
    double extensao() const;

    friend Amostra avalia(const Perfil& p, double t);
    friend Amostra avalia_segmento(const Perfil& p, int j, double u);
    friend Perfil perfil_de(const float pontos[4][3]);

private:
    // Where t falls: the segment and its u, the joint convention applied.
    void localiza(double t, int& j, double& u) const;

    // Segment j's homogeneous coordinates (w (x - rx), w (y - ry), w) about one end control point
    // (rx, ry), in power basis of v: v = u about its first point, v = 1 - u about its last.
    // About a point near the curve, P' = (X' - P W') / W subtracts small terms, not large ones,
    // so near an end (a pole) the derivatives keep their full relative precision; each end is
    // its control point exactly (v = 0).
    struct Expansao {
        double rx, ry;
        double c[3][4];  // X, Y, W: coefficients of v^0..v^3
    };
    struct Pedaco {
        Expansao inicio, fim;  // used for u < 1/2 and u >= 1/2
    };

    std::vector<Segmento> segmentos_;
    std::vector<Pedaco> pedacos_;
    std::optional<Formula> formula_;
    double extensao_formula_ = 0;
    bool fechado_ = false;
    std::string texto_, nome_;
    // The viewer's cubic in power basis x(t) = ax t^3 + bx t^2 + cx t + x0 (likewise y).
    bool potencia_ = false;
    double ax_ = 0, bx_ = 0, cx_ = 0, x0_ = 0, ay_ = 0, by_ = 0, cy_ = 0, y0_ = 0;
    float pontos_[4][3] = {};
};

// The one polynomial cubic with control points P0..P3 (x, y, z; z unused), in power basis.
Perfil perfil_de(const float pontos[4][3]);

// The point and derivatives at t (see the conventions above). For an open chain a t outside
// [0, 1] evaluates the end segment's extension.
Amostra avalia(const Perfil& p, double t);

// Segment j (0..S-1) alone at its own u in [0, 1] (derivatives still in t): u = 1 is the end
// of segment j, where avalia gives the start of segment j + 1. A u a little outside [0, 1]
// continues the segment's own form (the geodesics' steps, surface/geodesica.h, reach there).
Amostra avalia_segmento(const Perfil& p, int j, double u);

// A formula's u at t: A + (B - A) t, each end exactly A or B; for a chain, t.
double parametro_u(const Perfil& p, double t);

// The limit from below, t-: at a joint the values of the segment that ends there (at t = 0 of
// a closed chain, the last segment's end); elsewhere avalia's.
Amostra avalia_a_esquerda(const Perfil& p, double t);
