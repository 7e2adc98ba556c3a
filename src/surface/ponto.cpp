#include "surface/ponto.h"

#include <cmath>

#include "surface/analise.h"

namespace {

Vetor vetor(const double v[3]) { return {v[0], v[1], v[2]}; }

}  // namespace

Ponto analisa_ponto(const Perfil& p, double t, double theta)
{
    Quadro<double> q;
    analisa(avalia(p, t), std::sin(theta), std::cos(theta), q);
    return ponto_de(q, t, theta);
}

Ponto analisa_ponto_a_esquerda(const Perfil& p, double t, double theta)
{
    Quadro<double> q;
    analisa(avalia_a_esquerda(p, t), std::sin(theta), std::cos(theta), q);
    return ponto_de(q, t, theta);
}

Ponto ponto_de(const Quadro<double>& q, double t, double theta)
{
    Ponto r;
    r.t = t;
    r.theta = theta;
    r.position = vetor(q.pos);
    r.tangente1 = vetor(q.t1);
    r.tangente2 = vetor(q.t2);
    r.normal = vetor(q.n);
    r.K = q.K;
    r.H = q.H;
    r.km = q.km;
    r.kp = q.kp;
    r.k1 = q.k1;
    r.k2 = q.k2;
    r.d1 = vetor(q.d1);
    r.d2 = vetor(q.d2);
    return r;
}

double valor_de(const Ponto& p, Quantidade q)
{
    switch (q) {
    case Quantidade::K: return p.K;
    case Quantidade::H: return p.H;
    case Quantidade::k1: return p.k1;
    case Quantidade::k2: return p.k2;
    }
    return p.K;
}

const char* nome_de(Quantidade q)
{
    switch (q) {
    case Quantidade::K: return "K";
    case Quantidade::H: return "H";
    case Quantidade::k1: return "k1";
    case Quantidade::k2: return "k2";
    }
    return "K";
}
