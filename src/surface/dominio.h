// Which profiles the builder can handle: those whose surface has a finite frame and finite
// curvatures at every point of t in [0, 1]. Every reader of control points from outside
// (the data export, the web page) builds through here.
#pragma once

#include <optional>
#include <string>

#include "surface/perfil.h"
#include "surface/superficie.h"

struct Recusa {
    enum class Motivo {
        nao_finito,      // a coordinate is NaN, infinite, or beyond +-LIMITE_COORDENADA
        raio_negativo,   // x(t) < 0 somewhere: the profile crosses to the other side of the axis
        toca_eixo,       // x(t) = 0 somewhere but at an end, where the surface pinches to a point,
                         // or at t = 1 at an angle (a cone point)
        ponta_de_cone,   // starts on the axis with a tangent that is not horizontal: a cone point
        derivada_nula,   // (x'(t), y'(t)) = 0 somewhere: no tangent, as with a repeated end point
        valor_infinito,  // the built store would hold a non-finite value anyway
        quina,           // two segments of a chain meet at a corner (their tangents differ)
        fecho_no_eixo,   // a closed chain reaches the axis
        fora_do_dominio, // a formula's function is given an operand outside its domain
    } motivo;
    std::string texto;  // one sentence for the user, in English
};

inline constexpr float LIMITE_COORDENADA = 1.0e6f;  // model units; keeps every square finite in float

// The refusal as every face says it: "this profile cannot be analysed: " and the reason.
std::string mensagem_de(const Recusa& r);

// When the builder handles the profile with control points `pontos` (x, y; z unused), builds
// its surface into `s` and returns nothing; otherwise leaves `s` as it was and says why.
std::optional<Recusa> constroi_se_aceito(const float pontos[4][3], Superficie& s);

// Whether the builder handles profile `p`: a perfil_de cubic as above (the same test and
// words); a chain (surface/perfil.h) when every coordinate is finite within the limit, every
// weight finite and > 0, no segment's derivative vanishes, consecutive segments meet (and a
// closed chain's last meets its first) with unit tangents within 1e-9 rad of each other (G1),
// and the radius is > 0 everywhere except, on an open chain, at an end on the axis left or
// reached perpendicular to it (a smooth pole: the first or last control leg horizontal,
// pointing away from the axis). Each refusal names the segment (counted from 1) and t. A
// formula profile (surface/perfil.h) is checked as surface/dominio_formula.h says.
std::optional<Recusa> recusa_perfil(const Perfil& p);

// Whether the viewer's 36 x 30 store of `p` can be built: recusa_perfil's tests, then every
// value that store would hold finite (valor_infinito otherwise), judged without building it.
std::optional<Recusa> recusa_superficie(const Perfil& p);

// As above, for any profile: recusa_superficie, then builds the viewer's 36 x 30 store of `p`
// into `s`.
std::optional<Recusa> constroi_se_aceito(const Perfil& p, Superficie& s);
