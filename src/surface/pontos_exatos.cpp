#include "surface/pontos_exatos.h"

Vetor para_o_modelo(Eixo e, const Vetor& v)
{
    switch (e) {
    case Eixo::y: return v;
    case Eixo::z: return {v[0], v[2], -v[1]};
    case Eixo::x: return {-v[1], v[0], v[2]};
    }
    return v;
}

Vetor para_os_pontos(Eixo e, const Vetor& v)
{
    switch (e) {
    case Eixo::y: return v;
    case Eixo::z: return {v[0], -v[2], v[1]};
    case Eixo::x: return {v[1], -v[0], v[2]};
    }
    return v;
}

PontoExato ponto_exato(const Localizador& l, const Vetor& q, Eixo eixo)
{
    const Localizacao o = l.localiza(para_o_modelo(eixo, q));
    PontoExato r{analisa_ponto(l.perfil(), o.t, o.theta), o.distancia, o.empate};
    for (Vetor* v : {&r.pe.position, &r.pe.tangente1, &r.pe.tangente2, &r.pe.normal, &r.pe.d1, &r.pe.d2}) *v = para_os_pontos(eixo, *v);
    return r;
}
