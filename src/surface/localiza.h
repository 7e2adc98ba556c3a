// The nearest point of the surface to any point of space: its parameters (t, theta), the
// distance signed along the normal, the segment, and whether that nearest point is the only one.
//
// The surface is X(t, theta) = (r cos theta, y, r sin theta) with (r, y) = (x(t), y(t)) the
// profile (surface/perfil.h), so a point q = (qx, qy, qz) is first taken to its meridian
// half-plane: rho = hypot(qx, qz), theta = atan2(qz, qx) in [0, 2 pi). The nearest point of
// the surface lies on that meridian, at the nearest point of the profile curve to (rho, qy).
// That one is found globally: the chain is cut into pieces, each bounded by the box of its own
// rational Bezier control points (a rigorous bound: positive weights keep a rational curve in
// its control points' hull; a curved segment is halved until its control polygon turns by at
// most 0.25 rad, into 2 to 64 pieces). A formula profile, which has no control points, is cut
// into 256 equal pieces of t, each boxed by nine of its points widened by four times the
// sagitta bound of its largest second derivative among them (a bound for any formula whose
// curvature does not change by more than that between points 1/2048 apart in t). A uniform grid of cells over the profile's surroundings
// lists, per cell, the pieces that can hold the nearest point of any point in it (from the
// nearest distance of the cell's centre plus its half diagonal); a point outside the grid, or
// in a cell that would list more than 16, searches a binary tree of the pieces' boxes along
// the chain instead. Only pieces whose box is no farther than the best distance found so far
// are searched, each by Newton's method on (P(t) - q) . P'(t) = 0 kept inside a bracket (from
// a guess made of the piece's end values), its ends (the segment ends, the joints, an open
// profile's ends) candidates too. Within a piece whose control polygon turns so little, the
// distance has a single minimum unless q lies beyond the piece's centres of curvature, where
// the distances to it differ by rounding-level amounts.
//
// Units: positions and distances in model units (those of the control points); theta in
// radians about +Y, carrying +X towards +Z, as surface/ponto.h.
//
// Degenerate cases:
// - q on the axis (rho == 0 exactly): theta is 0. Its nearest point is unique only when it is
//   a pole (the profile's end on the axis); otherwise the whole parallel through the nearest
//   profile point is as near, `empate` is `circulo`, and t is that parallel's.
// - Two or more profile points as near as each other (to 1e-9 of the profile's extent) and
//   apart by more than 1e-4 of it, such as the centre of a sphere or of a torus's tube:
//   `empate` is `perfil`, and (t, theta) is one of them. A point within rounding of a centre
//   of curvature may be reported either way.
// - A closed chain: t in [0, 1), t = 1 is t = 0. A joint belongs to the segment that starts
//   there (perfil.h's convention), so `segmento` is perfil.segmento_de(t).
// - At an open profile's rim the nearest point may be the rim itself, where q - X need not
//   be along the normal: `distancia` is still |q - X|, signed by the side of the normal q lies
//   on (0 when q is on the surface).
#pragma once

#include <array>
#include <cstdint>
#include <vector>

#include "surface/perfil.h"
#include "surface/ponto.h"

enum class Empate {
    nenhum,   // one nearest point
    circulo,  // q on the axis, its nearest profile point off it: a circle of nearest points
    perfil,   // several profile points equally near (ties in the meridian plane, checked first)
};

struct Localizacao {
    double t;          // the nearest point's profile parameter, [0, 1] ([0, 1) closed)
    double theta;      // its angle, [0, 2 pi); 0 for q on the axis
    int segmento;      // the segment of t, 0..S-1
    double distancia;  // |q - X(t, theta)|, positive on the side the normal points to
    Vetor pe;          // X(t, theta), the nearest point itself
    Empate empate;     // whether that nearest point is the only one
};

// A profile prepared for locating: the pieces, their tree and the grid are built once (a few
// pieces per curved segment, one per straight one; 256 to 65536 cells; memory linear in the
// segments), and then only read, so one Localizador serves any number of threads at once.
// The profile is copied.
class Localizador {
public:
    explicit Localizador(const Perfil& p);

    // The nearest point of the surface to q (x, y, z); q must be finite.
    Localizacao localiza(const Vetor& q) const;

    const Perfil& perfil() const { return perfil_; }

private:
    struct Peca {
        int segmento;
        double u0, u1;   // the segment's own parameter range
        Amostra a0, a1;  // the profile and its derivatives at both ends
        double x0, y0, x1, y1;  // the box of its control points, (r, y)
    };
    struct No {
        double x0, y0, x1, y1;  // box in the (r, y) half-plane
        std::int32_t filho;     // >= 0: first of two children (the second is filho + 1);
                                // < 0: the leaf -1 - filho, a piece
    };
    struct Busca;
    // Fills node `no` over pieces de..ate-1.
    void preenche(std::int32_t no, int de, int ate);
    void percorre(Busca& b) const;
    void visita(Busca& b, const Peca& pc) const;
    // The pieces whose boxes come within `d` of box (x0, y0, x1, y1), up to `limite` of them;
    // false when there are more.
    bool perto_da_caixa(double x0, double y0, double x1, double y1, double d, std::size_t limite,
                        std::vector<std::int32_t>& saida) const;

    Perfil perfil_;
    std::vector<Peca> pecas_;
    std::vector<No> nos_;
    double extensao_;
    // A uniform grid of cells over the profile's surroundings, each with the pieces that can
    // hold the nearest point of any point in it (or none listed: the tree is searched).
    double gx0_ = 0, gy0_ = 0, passo_x_ = 1, passo_y_ = 1;
    int celulas_x_ = 0, celulas_y_ = 0;
    std::vector<std::int32_t> inicio_;  // per cell, into lista_; -1: search the tree
    std::vector<std::int32_t> lista_;   // per cell: its count, then its pieces
};

// The same, for one point, building the profile's pieces, tree and grid each time (0.3 ms
// for the viewer's profile, 3 ms for a torus): for many points, one Localizador.
Localizacao localiza(const Perfil& p, const Vetor& q);
