#include "surface/analise.h"

#include <cmath>

namespace {

void normaliza(float v[3], float x, float y, float z)
{
    const float L = std::sqrt(double(x) * x + double(y) * y + double(z) * z);
    v[0] = x / L;
    v[1] = y / L;
    v[2] = z / L;
}

}  // namespace

void analisa_amostra(Superficie& s, int j, int k, const Amostra& a, float sinang, float cosang)
{
    // Surface X(t, u) = (r cos u, y, r sin u); first derivatives in model units.
    const float indice0 = a.dx * cosang;  // X_t
    const float indice1 = a.dy;
    const float indice2 = a.dx * sinang;
    const float indice3 = -a.x * sinang;  // X_u
    const float indice4 = 0.0f;
    const float indice5 = a.x * cosang;

    float* t1 = s.tangente1[j][k];
    float* t2 = s.tangente2[j][k];
    float* n = s.normais[j][k];
    normaliza(t1, indice0, indice1, indice2);
    const bool polo = indice3 == 0.0f && indice5 == 0.0f;  // on the axis X_u vanishes
    if (polo) {
        // Limit of X_u / |X_u| as r -> 0+: the direction of growing angle on this ring.
        t2[0] = -sinang;
        t2[1] = 0.0f;
        t2[2] = cosang;
    } else {
        normaliza(t2, indice3, indice4, indice5);
    }
    normaliza(n, double(t1[1]) * t2[2] - double(t1[2]) * t2[1],
                 double(t1[2]) * t2[0] - double(t1[0]) * t2[2],
                 double(t1[0]) * t2[1] - double(t1[1]) * t2[0]);

    // First fundamental form.
    const float E = double(indice0) * indice0 + double(indice1) * indice1 + double(indice2) * indice2;
    const float F = double(indice0) * indice3 + double(indice1) * indice4 + double(indice2) * indice5;
    const float G = double(indice3) * indice3 + double(indice4) * indice4 + double(indice5) * indice5;

    // Second fundamental form: n against X_tt, X_tu and X_uu.
    const float en = a.ddx * cosang * n[0] + a.ddy * n[1] + a.ddx * sinang * n[2];
    const float fn = -a.dx * sinang * n[0] + a.dx * cosang * n[2];
    const float gn = -a.x * cosang * n[0] - a.x * sinang * n[2];

    // The parameter lines are lines of curvature (F = fn = 0 on a surface of revolution),
    // so k1 (around) and k2 (along the profile) are the principal curvatures.
    float CurvGauss, CurvMed;
    const float k2 = double(en) / E;
    if (polo) {
        // Umbilic: the circle's curvature tends to the profile's as r -> 0.
        CurvGauss = double(k2) * k2;
        CurvMed = k2;
    } else {
        const float k1 = double(gn) / G;
        CurvGauss = (double(en) * gn - double(fn) * fn) / (double(E) * G - double(F) * F);
        CurvMed = (double(k1) + k2) / 2.0;
    }
    s.curvaturas[j][k][0] = CurvGauss;
    s.curvaturas[j][k][1] = CurvMed;
}
