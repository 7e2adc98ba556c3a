#include "surface/analise.h"

#include <cmath>

#include "surface/curvatura.h"

namespace {

// The length is taken in double and rounded to W, the quotients are in W.
template <class W>
void normaliza(W v[3], W x, W y, W z)
{
    const W L = std::sqrt(double(x) * x + double(y) * y + double(z) * z);
    v[0] = x / L;
    v[1] = y / L;
    v[2] = z / L;
}

template <class W>
void copia(W destino[3], const W origem[3])
{
    for (int c = 0; c < 3; ++c) destino[c] = origem[c];
}

}  // namespace

template <class W>
void analisa(const Amostra& a, W sinang, W cosang, Quadro<W>& q)
{
    // The profile point in the XY plane, turned about +Y: +X towards +Z.
    const W p0 = a.x, p1 = a.y, p2 = 0;
    q.pos[0] = double(p0) * cosang - double(p2) * sinang;
    q.pos[1] = p1;
    q.pos[2] = double(p0) * sinang + double(p2) * cosang;

    // Surface X(t, u) = (r cos u, y, r sin u); first derivatives in model units.
    const W indice0 = a.dx * cosang;  // X_t
    const W indice1 = a.dy;
    const W indice2 = a.dx * sinang;
    const W indice3 = -a.x * sinang;  // X_u
    const W indice4 = 0;
    const W indice5 = a.x * cosang;

    W* t1 = q.t1;
    W* t2 = q.t2;
    W* n = q.n;
    normaliza(t1, indice0, indice1, indice2);
    const bool polo = indice3 == W(0) && indice5 == W(0);  // on the axis X_u vanishes
    if (polo) {
        // Limit of X_u / |X_u| as r -> 0+: the direction of growing angle.
        t2[0] = -sinang;
        t2[1] = 0;
        t2[2] = cosang;
    } else {
        normaliza(t2, indice3, indice4, indice5);
    }
    normaliza<W>(n, double(t1[1]) * t2[2] - double(t1[2]) * t2[1],
                    double(t1[2]) * t2[0] - double(t1[0]) * t2[2],
                    double(t1[0]) * t2[1] - double(t1[1]) * t2[0]);

    // First fundamental form.
    const W E = double(indice0) * indice0 + double(indice1) * indice1 + double(indice2) * indice2;
    const W F = double(indice0) * indice3 + double(indice1) * indice4 + double(indice2) * indice5;
    const W G = double(indice3) * indice3 + double(indice4) * indice4 + double(indice5) * indice5;

    // Second fundamental form: n against X_tt, X_tu and X_uu.
    const W en = a.ddx * cosang * n[0] + a.ddy * n[1] + a.ddx * sinang * n[2];
    const W fn = -a.dx * sinang * n[0] + a.dx * cosang * n[2];
    const W gn = -a.x * cosang * n[0] - a.x * sinang * n[2];

    // The parameter lines are lines of curvature (F = fn = 0 on a surface of revolution),
    // so km (along the profile) and kp (around) are the principal curvatures.
    q.km = double(en) / E;
    if (polo) {
        // Umbilic: the parallel's curvature tends to the meridian's as r -> 0.
        q.kp = q.km;
        q.K = double(q.km) * q.km;
        q.H = q.km;
    } else {
        q.kp = double(gn) / G;
        q.K = (double(en) * gn - double(fn) * fn) / (double(E) * G - double(F) * F);
        q.H = (double(q.kp) + q.km) / 2.0;
    }

    const bool meridiano = q.km >= q.kp;  // an umbilic keeps the meridian first
    q.k1 = meridiano ? q.km : q.kp;
    q.k2 = meridiano ? q.kp : q.km;
    copia(q.d1, meridiano ? t1 : t2);
    copia(q.d2, meridiano ? t2 : t1);
}

template void analisa<float>(const Amostra&, float, float, Quadro<float>&);
template void analisa<double>(const Amostra&, double, double, Quadro<double>&);

void analisa_amostra(Superficie& s, int j, int k, const Amostra& a, float sinang, float cosang)
{
    Quadro<float> q;
    analisa(a, sinang, cosang, q);
    copia(s.pts_super[j][k], q.pos);
    copia(s.tangente1[j][k], q.t1);
    copia(s.tangente2[j][k], q.t2);
    copia(s.normais[j][k], q.n);
    valor(s, Quantidade::K, j, k) = q.K;
    valor(s, Quantidade::H, j, k) = q.H;
    valor(s, Quantidade::k1, j, k) = q.k1;
    valor(s, Quantidade::k2, j, k) = q.k2;
    copia(s.direcao1[j][k], q.d1);
    copia(s.direcao2[j][k], q.d2);
}
