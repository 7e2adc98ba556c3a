#include "estruturas/erros.h"

#include <algorithm>
#include <cmath>

#include "estado_cena.h"
#include "render/mapas_cor.h"
#include "render/sombreada.h"

namespace {
constexpr Cor COR_SEM_VALOR{0.5f, 0.5f, 0.5f};
}  // namespace

void Erros::confere_grade(const Grade& g)
{
    if (!valores.empty() && (g.aneis != grade.aneis || g.passos != grade.passos || g.diagonais != grade.diagonais || g.tremor != grade.tremor ||
                             g.semente != grade.semente))
        valores.clear();
}

void Erros::colore(Sombreada& s) const
{
    if (valores.empty() || valores.size() * FLOATS_POR_VERTICE != s.vertices.size()) return;
    double maior = 0;
    for (const float e : valores)
        if (std::isfinite(e)) maior = std::max(maior, double(std::abs(e)));
    s.intervalo = {-maior, maior};
    for (std::size_t v = 0; v < valores.size(); ++v) {
        const double e = valores[v];
        const bool tem = std::isfinite(e);
        const Cor c = tem ? cor_no_mapa(Mapa::divergente, maior > 0 ? 0.5 + 0.5 * e / maior : 0.5) : COR_SEM_VALOR;
        float* f = &s.vertices[v * FLOATS_POR_VERTICE + 6];
        f[0] = c.r, f[1] = c.g, f[2] = c.b;
        s.valores[v] = tem ? e : 0;
        if (!tem) s.areas[v] = 0;  // out of the histogram
    }
}
