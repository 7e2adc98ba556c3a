#include "render/sombreada.h"

#include <algorithm>
#include <cmath>

#include "surface/grade.h"

namespace {

double area(const Vetor& a, const Vetor& b, const Vetor& c)
{
    const double u[3] = {b[0] - a[0], b[1] - a[1], b[2] - a[2]}, v[3] = {c[0] - a[0], c[1] - a[1], c[2] - a[2]};
    const double w[3] = {u[1] * v[2] - u[2] * v[1], u[2] * v[0] - u[0] * v[2], u[0] * v[1] - u[1] * v[0]};
    return 0.5 * std::sqrt(w[0] * w[0] + w[1] * w[1] + w[2] * w[2]);
}

}  // namespace

Sombreada constroi_sombreada(const Perfil& p, const AjustesSombreada& a)
{
    const Malha malha(p, a.grade);
    Sombreada s;
    const auto n = static_cast<std::size_t>(malha.vertices());
    s.vertices.reserve(n * FLOATS_POR_VERTICE);
    s.valores.reserve(n);
    std::vector<Vetor> posicoes;
    posicoes.reserve(n);
    std::vector<Vertice> paralelo;
    for (int k = 0; k < malha.paralelos(); ++k) {
        malha.paralelo(k, paralelo);
        for (const Vertice& v : paralelo) {
            const Ponto& q = v.ponto;
            for (double x : q.position) s.vertices.push_back(static_cast<float>(x));
            for (double x : q.normal) s.vertices.push_back(static_cast<float>(x));
            s.vertices.insert(s.vertices.end(), 3, 0.0f);  // the colour, once the range is known
            s.valores.push_back(valor_de(q, a.quantidade));
            posicoes.push_back(q.position);
        }
    }
    s.areas.assign(n, 0.0);
    s.indices.reserve(static_cast<std::size_t>(malha.triangulos()) * 3);
    std::vector<Triangulo> tira;
    for (int k = 0; k < malha.passos(); ++k) {
        malha.tira(k, tira);
        for (const Triangulo& t : tira) {
            const double terco = area(posicoes[t.a], posicoes[t.b], posicoes[t.c]) / 3;
            for (std::int32_t i : {t.a, t.b, t.c}) {
                s.indices.push_back(static_cast<std::uint32_t>(i));
                s.areas[static_cast<std::size_t>(i)] += terco;
            }
        }
    }
    // dados and simetrica span the quantity's exact extremes over the surface, whatever the
    // grid; p2-98 is the grid's area-weighted percentiles.
    if (a.tipo_intervalo == TipoIntervalo::p2_98) {
        s.intervalo = intervalo_de(s.valores, s.areas, a.tipo_intervalo);
    } else {
        const Extremos e = extremos(p, a.quantidade);
        const double ambos[2] = {e.valores.menor, e.valores.maior};
        s.intervalo = intervalo_de(ambos, {}, a.tipo_intervalo);
    }
    for (std::size_t i = 0; i < n; ++i) {
        const Cor c = cor_no_mapa(a.mapa, posicao_no_mapa(a.mapa, s.valores[i], s.intervalo));
        float* cor = &s.vertices[i * FLOATS_POR_VERTICE + 6];
        cor[0] = c.r;
        cor[1] = c.g;
        cor[2] = c.b;
    }
    return s;
}

std::vector<double> histograma(const Sombreada& s, int caixas)
{
    std::vector<double> h(static_cast<std::size_t>(std::max(caixas, 1)), 0.0);
    double total = 0;
    const double largura = s.intervalo.maior - s.intervalo.menor;
    for (std::size_t i = 0; i < s.valores.size(); ++i) {
        long caixa = static_cast<long>(h.size() / 2);
        if (largura > 0) caixa = static_cast<long>(std::floor((s.valores[i] - s.intervalo.menor) / largura * static_cast<double>(h.size())));
        caixa = std::clamp(caixa, 0L, static_cast<long>(h.size()) - 1);
        h[static_cast<std::size_t>(caixa)] += s.areas[i];
        total += s.areas[i];
    }
    if (total > 0)
        for (double& x : h) x /= total;
    return h;
}
