// Which formula profiles (surface/formula.h) make a surface: the formula's own checks, over all
// of u in [A, B], as surface/dominio.h's are for a chain.
#pragma once

#include <optional>

#include "surface/dominio.h"
#include "surface/perfil.h"

inline constexpr int PEDACOS_FORMULA = 4096;  // equal steps of t in [0, 1] sampled by the checks

// Why formula profile `p` (p.formula() set) makes no surface, or nothing. Each sample t = i /
// PEDACOS_FORMULA, both ends exactly (u = A and u = B), is evaluated; between samples a
// quotient's denominator (or tan's cosine, a negative power's base, cbrt's operand) that changes
// sign is followed to its zero by bisection, and about every sample no larger than its
// neighbours a golden-section search looks for the smallest value of each operand that must stay
// positive (log's, sqrt's, ...), of the radius and of the speed |P'|. Refused, with the u and t
// where it happens: a domain error (the function named); a value or derivative that is not
// finite or beyond +-LIMITE_COORDENADA; x < 0, or x = 0 (within 1e-12 of the extent) inside, or
// at an end left or reached at an angle (a cone point: a pole's tangent must be perpendicular
// to the axis within 1e-9 rad); a singular point, |P'| <= 1e-9 of its largest value; ends that
// meet at a corner; a closed formula that reaches the axis.
std::optional<Recusa> recusa_da_formula(const Perfil& p);
