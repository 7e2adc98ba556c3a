/*
 * Places arbitrary points on the exact surface, decides whether the set can be scored, and builds
 * the exact answer it is scored against. The scoring path runs from localiza_para_pontuar, whose
 * tables and Lonjuras feed recusa_dos_pontos, to angulos_nos_pontos, then verdade_dos_localizados,
 * which takes the exatos away and so comes last. Point i keeps index i throughout, in q, in the
 * tables and in the triangles' corners. Parallel work is cut by point index, with results that do
 * not depend on the number of threads.
 */
#include "scoring/pontos_localizados.h"

#include <algorithm>
#include <cmath>
#include <atomic>

#include "scoring/em_paralelo.h"
#include "surface/amostra.h"
#include "surface/formata.h"
#include "surface/juncoes.h"

const char* nome_do_eixo(Eixo e) { return e == Eixo::x ? "x" : e == Eixo::y ? "y" : "z"; }

// A diagonal of 10 units gives a tolerance of 0.1.
double tolerancia_padrao(const Perfil& p) { return TOLERANCIA_RELATIVA * DistribuicaoArea(p).diagonal(); }

// q must be the point r.ponto indexes, since the sentence prints both without checking that they
// agree.
std::string frase_da_recusa(const RecusaDosPontos& r, const V3& q, double tolerancia, bool padrao, const NomesDosAjustes& nomes)
{
    const std::string ponto = "point " + std::to_string(r.ponto) + " at (" + seis_digitos(q[0]) + ", " + seis_digitos(q[1]) + ", " + seis_digitos(q[2]) + ")";
    // A tie ends the sentence here: tolerance, setting names and other axis only matter to a point
    // that is too far.
    if (!r.longe)
        return ponto + " has no single nearest surface point (" +
               (r.empate == Empate::circulo ? "it is on the axis, a whole parallel as near" : "several profile points are as near") +
               "): its exact values are not defined";
    std::string t = ponto + " is " + seis_digitos(r.distancia) + " from the surface, beyond the tolerance " + seis_digitos(tolerancia);
    // The 1% is literal text, so it has to be changed together with TOLERANCIA_RELATIVA.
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
    // With n = 10000 and 4 threads, n / 4096 gives 2 parts, 0 to 4999 and 5000 to 9999. With no
    // points there is one part whose loop does not run.
    const std::size_t n = q.size();
    // A thread is worth it for some thousands of points.
    const std::size_t partes = std::size_t(std::clamp<std::int64_t>(std::int64_t(n / 4096), 1, std::max(linhas, 1)));
    auto faz = [&](std::size_t parte) {
        for (std::size_t i = n * parte / partes; i < n * (parte + 1) / partes; ++i) r[i] = ponto_exato(l, q[i], eixo);
    };
    em_threads(partes, linhas, faz);
    return r;
}

namespace {

// The profile points of an open profile's rims and of its joints where a curvature jumps, in
// the (r, y) plane: a located point's foot within `perto` of one (or of the axis) is not interior.
struct Bordas {
    std::vector<Amostra> pontos;
    // A length in the profile's units, 1e-4 for a diagonal of 10.
    double perto;

    explicit Bordas(const Perfil& p) : perto(1e-5 * DistribuicaoArea(p).diagonal())
    {
        std::vector<double> t = juncoes_com_salto(p);
        // Only an open profile has ends, so a closed one gets no border at its parameters 0 and 1.
        if (!p.fechado()) t.push_back(0), t.push_back(1);
        for (const double b : t) pontos.push_back(avalia(p, b));
    }
    bool contem(const Perfil& p, double t) const
    {
        // Nearness is measured between points of the plane, not between values of t, because perto
        // is a length.
        const Amostra a = avalia(p, t);
        if (std::abs(a.x) <= perto) return true;
        return std::any_of(pontos.begin(), pontos.end(), [&](const Amostra& c) { return std::hypot(a.x - c.x, a.y - c.y) <= perto; });
    }
};

}  // namespace

PontosLocalizados localiza_para_pontuar(const Localizador& l, std::span<const V3> q, Eixo eixo, int tarefas)
{
    const Perfil& p = l.perfil();
    const Bordas bordas(p);
    const std::size_t n = q.size(), blocos = blocos_de(n);
    PontosLocalizados r;
    // Sized before the threads start, so that each one writes to slots of its own and nothing is
    // reallocated under it.
    r.exatos.resize(n), r.normais.resize(n), r.d1.resize(n), r.d2.resize(n), r.distancias.resize(n);
    // Per block: its farthest point and its first tie.
    std::vector<std::pair<std::size_t, double>> longe(blocos, {0, -1});
    // n is past the last index and means no tie; likewise the -1 in longe is below any
    // |distancia|, so a block whose points all lie on the surface still records its first point as
    // the farthest.
    std::vector<std::pair<std::size_t, Empate>> empates(blocos, {n, Empate::nenhum});
    em_threads(blocos, tarefas, [&](std::size_t b) {
        std::pair<std::size_t, double> mais{0, -1};  // (kept here, written once: no line shared between threads)
        std::pair<std::size_t, Empate> empate{n, Empate::nenhum};
        for (std::size_t i = b * POR_BLOCO; i < std::min(n, (b + 1) * POR_BLOCO); ++i) {
            const PontoExato e = ponto_exato(l, q[i], eixo);
            Exato& x = r.exatos[i];
            x = exato_de(e.pe, int(i), 0, !bordas.contem(p, e.pe.t));
            for (std::size_t c = 0; c < 3; ++c) x.posicao[c] = static_cast<float>(q[i][c]);  // the point given, not its foot
            r.normais[i] = e.pe.normal, r.d1[i] = e.pe.d1, r.d2[i] = e.pe.d2;
            r.distancias[i] = e.distancia;
            // The strict comparison keeps the first of equally far points.
            if (std::abs(e.distancia) > mais.second) mais = {i, std::abs(e.distancia)};
            if (e.empate != Empate::nenhum && empate.first == n) empate = {i, e.empate};
        }
        longe[b] = mais, empates[b] = empate;
    });
    Lonjuras& x = r.lonjuras;
    // Blocks are merged in index order with the same first-wins rules as inside a block: if blocks
    // 0 and 1 both reach 0.3, block 0's point stays. This makes the outcome independent of which
    // thread finished first.
    for (std::size_t b = 0; b < blocos; ++b) {
        if (longe[b].second > x.distancia) x.mais_longe = longe[b].first, x.distancia = longe[b].second;
        if (empates[b].first < n && !x.empatado) x.empatado = empates[b].first, x.empate = empates[b].second;
    }
    if (x.empatado) x.distancia_do_empatado = std::abs(r.distancias[*x.empatado]);
    return r;
}

// Must keep the same rules as the merge in localiza_para_pontuar, the first of equals and the
// first tie, so that both ways of locating lead to the same refusal.
Lonjuras lonjuras_de(std::span<const PontoExato> exatos)
{
    Lonjuras x;
    for (std::size_t i = 0; i < exatos.size(); ++i) {
        const double d = std::abs(exatos[i].distancia);
        if (d > x.distancia) x.mais_longe = i, x.distancia = d;
        if (exatos[i].empate != Empate::nenhum && !x.empatado) x.empatado = i, x.empate = exatos[i].empate, x.distancia_do_empatado = d;
    }
    return x;
}

std::optional<RecusaDosPontos> recusa_dos_pontos(const Localizador& l, std::span<const V3> q, const Lonjuras& e, Eixo eixo, double tolerancia,
                                                 int tarefas)
{
    // Distance is judged before ties, so a set with both faults is refused as too far. An empty
    // set has distancia -1 and no tie, and passes for any tolerance of zero or more.
    if (e.distancia > tolerancia) {
        RecusaDosPontos r{true, e.mais_longe, e.distancia, std::nullopt, Empate::nenhum};
        for (const Eixo outro : {Eixo::x, Eixo::y, Eixo::z}) {
            if (outro == eixo) continue;
            // Each try locates the whole set again, up to two more full passes. Only the distance
            // is looked at, so points that fit the axis found may still be refused there for a
            // tie.
            if (localiza_para_pontuar(l, q, outro, tarefas).lonjuras.distancia <= tolerancia) {
                r.outro_eixo = outro;
                break;
            }
        }
        return r;
    }
    // Here distancia is the tied point's own, not the farthest point's.
    if (e.empatado) return RecusaDosPontos{false, *e.empatado, e.distancia_do_empatado, std::nullopt, e.empate};
    return std::nullopt;
}

std::unique_ptr<Verdade> verdade_dos_localizados(PontosLocalizados& localizados, std::span<const V3> q,
                                                 std::span<const std::array<std::int64_t, 3>> triangulos, std::string descricao, int tarefas)
{
    // Only exatos is moved out; the normals, directions, distances and lonjuras stay with the
    // caller.
    Tabela<Exato> v = std::move(localizados.exatos);
    // Each thread adds the shares of the corners in its own range of points, walking every
    // triangle in order: each point's areas are summed in the triangles' order, as on one thread.
    const std::size_t n = v.size();
    // Without triangles there are zero parts and the areas stay as they came. With 20000 points
    // and 8 threads there are 4 parts of 5000.
    const std::size_t partes = triangulos.empty() ? 0 : std::clamp<std::size_t>(n / 4096, 1, std::size_t(std::max(tarefas, 1)));
    em_threads(partes, tarefas, [&](std::size_t k) {
        const std::size_t de = n * k / partes, ate = n * (k + 1) / partes;
        const auto meu = [&](std::int64_t i) { return std::size_t(i) >= de && std::size_t(i) < ate; };
        for (const auto& t : triangulos) {
            // A triangle whose corners fall in several ranges is computed once by each part that
            // owns a corner, and each adds only its own corners. With a boundary at 5000, triangle
            // (10, 4999, 5000) is worked out by two parts, the second adding to point 5000 alone.
            // No point is written by two threads, so no lock is needed, at the price of every part
            // walking all the triangles.
            if (!meu(t[0]) && !meu(t[1]) && !meu(t[2])) continue;
            // Zeroed for each triangle, so that shares of corners owned by other parts are
            // dropped, not carried over.
            std::array<Exato, 3> partes_do_canto{};
            soma_areas(q[std::size_t(t[0])], q[std::size_t(t[1])], q[std::size_t(t[2])], partes_do_canto[0], partes_do_canto[1], partes_do_canto[2]);
            for (std::size_t c = 0; c < 3; ++c)
                if (meu(t[c])) {
                    Exato& e = v[std::size_t(t[c])];
                    e.area_baricentrica += partes_do_canto[c].area_baricentrica;
                    e.area_mista += partes_do_canto[c].area_mista;
                }
        }
    });
    return verdade_dos_pontos(std::move(v), std::move(descricao));
}

// Row i of colunas is compared with located point i, so the estimate must be in the order of the
// points located.
AvaliacaoAngulos angulos_nos_pontos(std::span<const std::string> nomes, std::span<const Tabela<double>> colunas,
                                    const PontosLocalizados& localizados, AngulosPorPonto* por_ponto, int tarefas)
{
    return avalia_angulos(nomes, colunas, localizados.normais, localizados.d1, localizados.d2, localizados.exatos, por_ponto, tarefas);
}
