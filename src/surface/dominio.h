// Which profiles the builder can handle: those whose surface has a finite frame and finite
// curvatures at every point of t in [0, 1]. Every reader of control points from outside
// (the data export, the web page) builds through here.
#pragma once

#include <optional>
#include <string>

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
    } motivo;
    std::string texto;  // one sentence for the user, in English
};

inline constexpr float LIMITE_COORDENADA = 1.0e6f;  // model units; keeps every square finite in float

// The refusal as every face says it: "this profile cannot be analysed: " and the reason.
std::string mensagem_de(const Recusa& r);

// When the builder handles the profile with control points `pontos` (x, y; z unused), builds
// its surface into `s` and returns nothing; otherwise leaves `s` as it was and says why.
std::optional<Recusa> constroi_se_aceito(const float pontos[4][3], Superficie& s);
