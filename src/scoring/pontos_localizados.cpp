#include "scoring/pontos_localizados.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <thread>

#include "surface/amostra.h"
#include "surface/juncoes.h"

namespace {

// The farthest point from the surface and its |distancia|.
std::pair<std::size_t, double> mais_longe(std::span<const PontoExato> e)
{
    std::pair<std::size_t, double> r{0, -1};
    for (std::size_t i = 0; i < e.size(); ++i)
        if (std::abs(e[i].distancia) > r.second) r = {i, std::abs(e[i].distancia)};
    return r;
}

// A number for a sentence, to 6 significant digits.
std::string curto(double x)
{
    char b[32];
    std::snprintf(b, sizeof b, "%.6g", x);
    return b;
}

}  // namespace

const char* nome_do_eixo(Eixo e) { return e == Eixo::x ? "x" : e == Eixo::y ? "y" : "z"; }

double tolerancia_padrao(const Perfil& p) { return TOLERANCIA_RELATIVA * DistribuicaoArea(p).diagonal(); }

std::string frase_da_recusa(const RecusaDosPontos& r, const V3& q, double tolerancia, bool padrao, const NomesDosAjustes& nomes)
{
    const std::string ponto = "point " + std::to_string(r.ponto) + " at (" + curto(q[0]) + ", " + curto(q[1]) + ", " + curto(q[2]) + ")";
    if (!r.longe)
        return ponto + " has no single nearest surface point (" +
               (r.empate == Empate::circulo ? "it is on the axis, a whole parallel as near" : "several profile points are as near") +
               "): its exact values are not defined";
    std::string t = ponto + " is " + curto(r.distancia) + " from the surface, beyond the tolerance " + curto(tolerancia);
    if (padrao)
        t += std::string(" (1% of the surface's bounding box diagonal") + (nomes.tolerancia.empty() ? "" : "; " + std::string(nomes.tolerancia) + " sets it") +
             ")";
    if (r.outro_eixo) {
        t += std::string("; the points fit the surface turned about ") + nome_do_eixo(*r.outro_eixo);
        if (!nomes.eixo.empty()) t += ": give " + std::string(nomes.eixo) + " " + nome_do_eixo(*r.outro_eixo);
    }
    return t;
}

Tabela<PontoExato> localiza_todos(const Localizador& l, std::span<const V3> q, Eixo eixo, int linhas)
{
    Tabela<PontoExato> r(q.size());
    const std::size_t n = q.size();
    // A thread is worth it for some thousands of points.
    const std::size_t partes = std::size_t(std::clamp<std::int64_t>(std::int64_t(n / 4096), 1, std::max(linhas, 1)));
    auto faz = [&](std::size_t parte) {
        for (std::size_t i = n * parte / partes; i < n * (parte + 1) / partes; ++i) r[i] = ponto_exato(l, q[i], eixo);
    };
    std::vector<std::thread> fios;
    for (std::size_t p = 1; p < partes; ++p) fios.emplace_back(faz, p);
    faz(0);
    for (auto& f : fios) f.join();
    return r;
}

std::optional<RecusaDosPontos> recusa_dos_pontos(const Localizador& l, std::span<const V3> q, std::span<const PontoExato> exatos, Eixo eixo,
                                                 double tolerancia, int linhas)
{
    const auto [longe, distancia] = mais_longe(exatos);
    if (distancia > tolerancia) {
        RecusaDosPontos r{true, longe, distancia, std::nullopt, Empate::nenhum};
        for (const Eixo outro : {Eixo::x, Eixo::y, Eixo::z}) {
            if (outro == eixo) continue;
            if (mais_longe(localiza_todos(l, q, outro, linhas)).second <= tolerancia) {
                r.outro_eixo = outro;
                break;
            }
        }
        return r;
    }
    for (std::size_t i = 0; i < exatos.size(); ++i)
        if (exatos[i].empate != Empate::nenhum) return RecusaDosPontos{false, i, std::abs(exatos[i].distancia), std::nullopt, exatos[i].empate};
    return std::nullopt;
}

namespace {

// Whether the profile point at t lies on one of the parallels at `bordas` or on the axis,
// within `perto` (units, in the (r, y) plane).
bool na_borda(const Perfil& p, const std::vector<double>& bordas, double t, double perto)
{
    const Amostra a = avalia(p, t);
    if (std::abs(a.x) <= perto) return true;
    for (double b : bordas) {
        const Amostra c = avalia(p, b);
        if (std::hypot(a.x - c.x, a.y - c.y) <= perto) return true;
    }
    return false;
}

}  // namespace

std::unique_ptr<Verdade> verdade_dos_localizados(const Perfil& p, std::span<const V3> q, std::span<const PontoExato> exatos,
                                                 std::span<const std::array<std::int64_t, 3>> triangulos, std::string descricao)
{
    std::vector<double> bordas = juncoes_com_salto(p);
    if (!p.fechado()) bordas.push_back(0), bordas.push_back(1);
    const double perto = 1e-5 * DistribuicaoArea(p).diagonal();
    std::vector<Exato> v(exatos.size());
    for (std::size_t i = 0; i < v.size(); ++i) {
        v[i] = exato_de(exatos[i].pe, int(i), 0, !na_borda(p, bordas, exatos[i].pe.t, perto));
        for (std::size_t c = 0; c < 3; ++c) v[i].posicao[c] = static_cast<float>(q[i][c]);  // the point given, not its foot
    }
    for (const auto& t : triangulos)
        soma_areas(q[std::size_t(t[0])], q[std::size_t(t[1])], q[std::size_t(t[2])], v[std::size_t(t[0])], v[std::size_t(t[1])], v[std::size_t(t[2])]);
    return verdade_dos_pontos(std::move(v), std::move(descricao));
}

AvaliacaoAngulos angulos_nos_pontos(std::span<const std::string> nomes, std::span<const Tabela<double>> colunas,
                                    std::span<const PontoExato> exatos, AngulosPorPonto* por_ponto)
{
    const std::size_t n = exatos.size();
    std::vector<V3> normais(n), d1(n), d2(n);
    std::vector<double> k1(n), k2(n);
    for (std::size_t i = 0; i < n; ++i) {
        const Ponto& e = exatos[i].pe;
        normais[i] = e.normal, d1[i] = e.d1, d2[i] = e.d2;
        k1[i] = e.k1, k2[i] = e.k2;
    }
    return avalia_angulos(nomes, colunas, normais, d1, d2, k1, k2, por_ponto);
}
