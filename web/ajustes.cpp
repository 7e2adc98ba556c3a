#include "ajustes.h"

#include <cstdint>
#include <limits>
#include <span>
#include <charconv>
#include <cstdlib>

#include "json.h"
#include "render/mapas_cor.h"
#include "surface/grade.h"

namespace {

// A setting's names beside the values they stand for (an enumerator's, or 0 and 1).
struct Nome {
    const char* nome;
    int valor;
};
constexpr Nome VISTAS[] = {{"arame", 0}, {"superficie", 1}};
constexpr Nome DIAGONAIS[] = {{"iguais", int(Diagonais::iguais)}, {"alternadas", int(Diagonais::alternadas)}};
constexpr Nome QUANTIDADES_POR_NOME[] = {
    {"K", int(Quantidade::K)}, {"H", int(Quantidade::H)}, {"k1", int(Quantidade::k1)}, {"k2", int(Quantidade::k2)}};
constexpr Nome MAPAS[] = {{"rampa", int(Mapa::rampa)}, {"divergente", int(Mapa::divergente)}, {"viridis", int(Mapa::viridis)}};
constexpr Nome TIPOS_INTERVALO[] = {{"dados", int(TipoIntervalo::dados)}, {"simetrica", int(TipoIntervalo::simetrica)}, {"p2-98", int(TipoIntervalo::p2_98)}};
constexpr Nome INTERRUPTOR[] = {{"0", 0}, {"1", 1}};

// The value named `texto` in `nomes`, or -1.
int valor_do_nome(std::span<const Nome> nomes, const std::string& texto)
{
    for (const Nome& n : nomes)
        if (texto == n.nome) return n.valor;
    return -1;
}

// A whole decimal number of `s` (no sign, no spaces) no greater than `maior`, or false.
bool inteiro(std::string_view s, std::uint64_t maior, std::uint64_t& x)
{
    const auto [fim, erro] = std::from_chars(s.data(), s.data() + s.size(), x);
    return erro == std::errc() && fim == s.data() + s.size() && x <= maior;
}

// The members in the order read, each by kind: a name of its list, a whole number no greater
// than its bound, the grid's "N,M", or a decimal.
enum Tipo { nomeado, inteiro_ate, resolucao, decimal };
struct Membro {
    const char* nome;
    Tipo tipo;
    std::span<const Nome> nomes;
    std::uint64_t maior;
};
constexpr std::uint64_t INT = std::numeric_limits<int>::max(), U64 = std::numeric_limits<std::uint64_t>::max();
constexpr Membro MEMBROS[] = {
    {"vista", nomeado, VISTAS, 0},         {"resolucao", resolucao, {}, INT},  {"diagonais", nomeado, DIAGONAIS, 0},
    {"tremor", decimal, {}, 0},            {"semente", inteiro_ate, {}, U64},  {"quantidade", nomeado, QUANTIDADES_POR_NOME, 0},
    {"mapa", nomeado, MAPAS, 0},           {"faixa", nomeado, TIPOS_INTERVALO, 0},      {"zeros", nomeado, INTERRUPTOR, 0},
    {"contornos", inteiro_ate, {}, INT},   {"direcoes", nomeado, INTERRUPTOR, 0},
};

}  // namespace

std::variant<AjustesPagina, std::string> le_ajustes(std::string_view json)
{
    const auto o = le_objeto_plano(json);
    if (!o) return std::string("the settings are not one JSON object of strings");
    std::uint64_t lido[std::size(MEMBROS)][2] = {};
    double tremor = 0;
    for (std::size_t m = 0; m < std::size(MEMBROS); ++m) {
        const Membro& e = MEMBROS[m];
        const std::string* v = valor_de(*o, e.nome);
        if (!v) return std::string("the settings have no ") + e.nome;
        bool bom = false;
        if (e.tipo == nomeado) {
            const int n = valor_do_nome(e.nomes, *v);
            lido[m][0] = std::uint64_t(n);
            bom = n >= 0;
        } else if (e.tipo == inteiro_ate) {
            bom = inteiro(*v, e.maior, lido[m][0]);
        } else if (e.tipo == resolucao) {
            const auto virgula = v->find(',');
            const std::string_view s(*v);
            bom = virgula != std::string::npos && inteiro(s.substr(0, virgula), e.maior, lido[m][0]) && inteiro(s.substr(virgula + 1), e.maior, lido[m][1]);
        } else {
            char* fim = nullptr;
            tremor = std::strtod(v->c_str(), &fim);
            bom = !v->empty() && fim == v->c_str() + v->size();
        }
        if (!bom) return std::string("the setting ") + e.nome + " is not one the page takes";
    }
    AjustesPagina a;
    Grade& g = a.sombreada.grade;
    a.superficie = lido[0][0] == 1;
    g.aneis = int(lido[1][0]);
    g.passos = int(lido[1][1]);
    g.diagonais = static_cast<Diagonais>(lido[2][0]);
    g.tremor = tremor;
    g.semente = lido[4][0];
    a.sombreada.quantidade = static_cast<Quantidade>(lido[5][0]);
    a.sombreada.mapa = static_cast<Mapa>(lido[6][0]);
    a.sombreada.tipo_intervalo = static_cast<TipoIntervalo>(lido[7][0]);
    a.zeros = lido[8][0] == 1;
    a.contornos = int(lido[9][0]);
    a.direcoes = lido[10][0] == 1;
    return a;
}
