// The exact analysis of the surface at any point: position, frame, fundamental-form
// curvatures and the principal curvatures with their directions, all in double.
//
// The surface is X(t, theta) = (r cos theta, y, r sin theta) with (r, y) = (x(t), y(t)) the
// profile (surface/perfil.h): t in [0, 1] along the profile, theta in radians about +Y,
// carrying +X towards +Z. Lengths are in the units of the control points, curvatures in
// 1/units (K in 1/units^2). The viewer's store is built from the same formulas, evaluated
// with every working value rounded to float (surface/superficie.h).
#pragma once

#include <array>

#include "surface/perfil.h"

using Vetor = std::array<double, 3>;  // x, y, z

struct Ponto {
    double t, theta;   // where it was analysed
    Vetor position;    // X(t, theta)
    Vetor tangente1;   // unit X_t: along the meridian, towards growing t
    Vetor tangente2;   // unit X_theta: along the parallel, towards growing theta
    Vetor normal;      // tangente1 x tangente2, away from the axis where the profile rises,
                       // towards it where it falls; every sign below is against it
    double K;          // Gaussian curvature, from the fundamental forms (= km * kp)
    double H;          // mean curvature (km + kp) / 2; a rising cylinder of radius R: -1/(2R)
    double km;         // normal curvature along the meridian; a cylinder: 0
    double kp;         // normal curvature along the parallel; a rising cylinder: -1/R
    double k1, k2;     // principal curvatures, k1 >= k2: {k1, k2} = {km, kp}
    Vetor d1, d2;      // their unit directions: (d1, d2) = (tangente1, tangente2) where km >= kp,
                       // else (tangente2, tangente1); each is one of the tangents, same sign
};

// The analysis at (t, theta) of the profile `p`, exact up to double rounding.
//
// The parameter lines are lines of curvature on a surface of revolution, so km and kp are
// the principal curvatures; k1, k2, d1, d2 only order them.
// Degenerate cases:
// - a pole, where the profile is on the axis (r == 0, exactly): X_theta vanishes, and the
//   values are the limits as r -> 0+: tangente2 = (-sin theta, 0, cos theta), and the point
//   being umbilic, kp = km, K = km^2, H = km; the frame depends on theta there, the
//   position and the curvatures do not;
// - an umbilic (km == kp, at a pole or elsewhere): d1 = tangente1, d2 = tangente2;
// - the result is finite for every t in [0, 1] of a profile that constroi_se_aceito
//   accepts (surface/dominio.h); t outside [0, 1] evaluates the cubic's extension, and a
//   profile it refuses may give non-finite values.
Ponto analisa_ponto(const Perfil& p, double t, double theta);

// The same from below (t-): at a joint of a chain, the limit of the segment that ends there;
// elsewhere analisa_ponto's values.
Ponto analisa_ponto_a_esquerda(const Perfil& p, double t, double theta);

// The four curvatures a reader can pick: K in 1/units^2, the others in 1/units.
enum class Quantidade { K, H, k1, k2 };
inline constexpr std::array<Quantidade, 4> QUANTIDADES = {Quantidade::K, Quantidade::H, Quantidade::k1, Quantidade::k2};

double valor_de(const Ponto& p, Quantidade q);
// "K", "H", "k1", "k2": the quantity's name wherever it is written or read as text.
const char* nome_de(Quantidade q);
