// The binary little-endian PLY plan: vertex records copied as they are in memory, then the faces.
#include "exporter/pecas.h"

#include <cstring>

namespace escrita {

std::vector<Peca> plano_ply(const Fonte& f, const Perfil& perfil, Quantidade q, bool dupla)
{
    std::string cabecalho = "ply\nformat binary_little_endian 1.0\n" + comentarios(f, perfil, "comment ", q, true);
    cabecalho += "element vertex " + std::to_string(f.vertices()) + "\n";
    for (const char* nome : {"x", "y", "z", "nx", "ny", "nz", "K", "H", "k1", "k2", "d1x", "d1y", "d1z", "d2x", "d2y", "d2z", "t", "theta", "quality"})
        cabecalho += std::string(dupla ? "property double " : "property float ") + nome + "\n";
    const bool cadeia = !perfil.texto().empty();
    cabecalho += cadeia ? "property int i\nproperty int k\nproperty int s\n" : "property int i\nproperty int k\n";
    cabecalho += "element face " + std::to_string(f.triangulos()) + "\nproperty list uchar int vertex_indices\nend_header\n";
    std::vector<Peca> r;
    // A record: the 19 values as float or double, then i, k (and s), little-endian.
    r.push_back(sobre_vertices(cabecalho, 19 * 8 + 12, [q, cadeia, dupla](Texto& t, const Valores& v) {
        const double valores[19] = {v.pos[0], v.pos[1], v.pos[2], v.n[0], v.n[1], v.n[2], v.K, v.H, v.k1, v.k2,
                                    v.d1[0], v.d1[1], v.d1[2], v.d2[0], v.d2[1], v.d2[2], v.t, v.theta, qualidade(v, q)};
        char* p = t.fim();
        if (dupla) {
            std::memcpy(p, valores, sizeof valores);
            p += sizeof valores;
        } else {
            float simples[19];
            for (int c = 0; c < 19; ++c) simples[c] = static_cast<float>(valores[c]);
            std::memcpy(p, simples, sizeof simples);
            p += sizeof simples;
        }
        const std::int32_t inteiros[3] = {v.i, v.k, v.s};
        const std::size_t n = cadeia ? sizeof inteiros : sizeof inteiros - sizeof inteiros[2];
        std::memcpy(p, inteiros, n);
        t.ate(p + n);
    }));
    r.push_back(sobre_celulas("", 2 * 13, [](Texto& t, const Celula& c, std::int64_t) {
        char* p = t.fim();
        for (int n = 2; n < c.n; ++n) {  // a fan from the first corner
            const std::int32_t v[3] = {c.v[0], c.v[n - 1], c.v[n]};
            *p++ = 3;
            std::memcpy(p, v, sizeof v);
            p += sizeof v;
        }
        t.ate(p);
    }));
    return r;
}

}  // namespace escrita
