#include "surface/perfil.h"

Perfil perfil_de(const float pontos[4][3])
{
    Perfil p;
    // Differences of the float coordinates, times 3, kept in double.
    p.cx = 3.0 * (pontos[1][0] - pontos[0][0]);
    p.bx = 3.0 * (pontos[2][0] - pontos[1][0]) - p.cx;
    p.ax = pontos[3][0] - pontos[0][0] - p.cx - p.bx;
    p.cy = 3.0 * (pontos[1][1] - pontos[0][1]);
    p.by = 3.0 * (pontos[2][1] - pontos[1][1]) - p.cy;
    p.ay = pontos[3][1] - pontos[0][1] - p.cy - p.by;
    p.x0 = pontos[0][0];
    p.y0 = pontos[0][1];
    return p;
}

Amostra avalia(const Perfil& p, double t)
{
    const double tt = t * t;
    const double ttt = tt * t;
    Amostra a;
    a.x = p.ax * ttt + p.bx * tt + p.cx * t + p.x0;
    a.y = p.ay * ttt + p.by * tt + p.cy * t + p.y0;
    a.dx = 3.0 * p.ax * tt + 2.0 * p.bx * t + p.cx;
    a.dy = 3.0 * p.ay * tt + 2.0 * p.by * t + p.cy;
    a.ddx = 6.0 * p.ax * t + 2.0 * p.bx;
    a.ddy = 6.0 * p.ay * t + 2.0 * p.by;
    return a;
}
