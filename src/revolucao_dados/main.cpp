// revolucao_dados: the analysed surface as data for other tools (see cli/opcoes_dados.h for
// the command line, `revolucao_dados --help` for the user's view of it).
//
// Exit status: 0 written, 1 a file could not be written, 2 bad arguments or a profile the
// builder cannot handle (nothing is written then).
#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <cmath>
#include <functional>
#include <memory>
#include <thread>
#include <optional>
#include <string>
#include <utility>
#include <variant>
#include <vector>

#include "cli/opcoes_dados.h"
#include "cli/perfil_da_opcao.h"
#include "cli/uso.h"
#include "scoring/avaliacao.h"
#include "scoring/estimativas.h"
#include "scoring/mapa_erros.h"
#include "scoring/angulos.h"
#include "scoring/pontos_lidos.h"
#include "scoring/pontos_localizados.h"
#include "exporter/destino.h"
#include "exporter/esteira.h"
#include "exporter/exportacao.h"
#include "exporter/formato_geodesica.h"
#include "exporter/gravacao.h"
#include "exporter/pontos.h"
#include "surface/amostra.h"
#include "surface/localiza.h"
#include "surface/pontos_exatos.h"
#include "surface/dominio.h"
#include "surface/formata.h"
#include "surface/geodesica.h"
#include "surface/perfil.h"
#include "surface/superficie.h"

namespace {

constexpr const char* PROGRAMA = "revolucao_dados";

int falha_de_escrita(const std::string& texto)
{
    std::fprintf(stderr, "%s: %s\n", PROGRAMA, texto.c_str());
    return 1;
}

int perfil_recusado(const Recusa& recusa)
{
    std::fprintf(stderr, "%s: %s\n", PROGRAMA, mensagem_de(recusa).c_str());
    return ESTADO_USO;
}

// Two outputs that name one file (the same path written two ways, a link, a hard link) would
// leave only the last; the scores written over the estimates they read would lose them.
std::optional<std::string> mesmo_destino(const OpcoesDados& o)
{
    std::vector<Saida> arquivos = o.saidas();
    const std::size_t saidas = arquivos.size();
    // The inputs may be one file (estimates given in the points' own file), not an output.
    if (!o.avalia.empty()) arquivos.push_back({"--avalia", o.avalia});
    if (!o.de.empty()) arquivos.push_back({"--de", o.de});
    for (std::size_t i = 0; i < std::min(saidas, arquivos.size()); ++i)
        for (std::size_t j = i + 1; j < arquivos.size(); ++j)
            if (arquivos[i].caminho != "-" && arquivos[j].caminho != "-" && mesmo_arquivo(arquivos[i].caminho, arquivos[j].caminho))
                return std::string(arquivos[i].opcao) + " " + arquivos[i].caminho + " and " + std::string(arquivos[j].opcao) + " " +
                       arquivos[j].caminho + " name the same file";
    return std::nullopt;
}

// Every file asked for, each whole or not at all by `grava(caminho, formato)`; a failure is
// said and the others are still written.
template <class F>
int grava_saidas(const OpcoesDados& o, F&& grava)
{
    int estado = 0;
    const std::pair<const std::string*, Formato> saidas[] = {
        {&o.vtk, Formato::vtk}, {&o.csv, Formato::csv}, {&o.ply, Formato::ply}, {&o.obj, Formato::obj}, {&o.vtu, Formato::vtu}};
    for (const auto& [caminho, formato] : saidas)
        if (!caminho->empty())
            if (const auto falha = grava(*caminho, formato)) estado = falha_de_escrita(*falha);
    return estado;
}

// The surface on the viewer's 36 x 30 grid. Every task below takes a profile that
// recusa_superficie has accepted.
int exporta_grade_do_visualizador(const OpcoesDados& o, const Perfil& p)
{
    auto s = std::make_unique<Superficie>();
    constroi_superficie(p, *s);
    return grava_saidas(o, [&](const std::string& caminho, Formato formato) {
        return grava_superficie(caminho, *s, p, formato, o.qualidade);
    });
}

// The surface on the --grade mesh, streamed a parallel at a time, formatted on the cores.
int exporta_grade(const OpcoesDados& o, const Perfil& p)
{
    if (const auto recusa = recusa_grade(p, *o.grade)) return erro_de_uso(PROGRAMA, *recusa);
    const Malha m(p, *o.grade);
    const int linhas = tarefas_de_formatacao();
    return grava_saidas(o, [&](const std::string& caminho, Formato formato) {
        return grava_malha(caminho, m, formato, o.qualidade, linhas, o.dupla ? Precisao::dupla : Precisao::simples);
    });
}

// The map of --erros, written to the block writer it is given.
using EscreveMapa = std::function<std::optional<std::string>(const Avaliacao&, const EscreveBloco&)>;

// `le(entrada)` on the input `caminho` ("-": standard input, or its bytes `padrao_lida` when
// they were read already: standard input is read once); nothing when the file cannot be
// opened, said on stderr unless `calado`.
template <class Le>
auto le_entrada(const std::string& caminho, const std::string* padrao_lida, bool calado, Le&& le) -> std::optional<decltype(le(std::declval<Entrada&>()))>
{
    const bool padrao = caminho == "-";
    if (padrao && padrao_lida) {
        EntradaTexto entrada(*padrao_lida);
        return le(entrada);
    }
    std::FILE* f = padrao ? stdin : std::fopen(caminho.c_str(), "rb");
    if (!f) {
        if (!calado) std::fprintf(stderr, "%s: cannot read %s: %s\n", PROGRAMA, caminho.c_str(), std::strerror(errno));
        return std::nullopt;
    }
    EntradaArquivo entrada(f, caminho);
    auto r = le(entrada);
    if (!padrao) std::fclose(f);
    return r;
}

// `padrao_lida`: standard input's bytes, when they were read already (standard input is read
// once); `lidos`: the points already read from the same file, or null.
std::variant<Avaliacao, int> le_estimativas(const OpcoesDados& o, Verdade& verdade, const std::string* padrao_lida = nullptr,
                                           const PontosLidos* lidos = nullptr);
int escreve_notas(const OpcoesDados& o, const Avaliacao& a, const AvaliacaoAngulos* angulos, const EscreveMapa& mapa);

// Scoring estimates against the exact values (--avalia): the file read as it streams, the
// table on stdout unless the JSON goes there. A malformed file writes nothing and exits with
// ESTADO_USO.
int avalia(const OpcoesDados& o, const Perfil& p)
{
    std::unique_ptr<Superficie> s;  // the viewer's grid's store, when no --grade replaces it
    std::optional<Malha> malha;
    if (o.grade) {
        if (const auto recusa = recusa_grade(p, *o.grade)) return erro_de_uso(PROGRAMA, *recusa);
        malha.emplace(p, *o.grade);
    } else {
        s = std::make_unique<Superficie>();
        constroi_superficie(p, *s);
    }
    const std::unique_ptr<Verdade> verdade = malha ? verdade_da_grade(*malha) : verdade_do_visualizador(*s, p);
    auto lidas = le_estimativas(o, *verdade);
    if (const int* estado = std::get_if<int>(&lidas)) return *estado;
    return escreve_notas(o, std::get<Avaliacao>(lidas), nullptr, [&](const Avaliacao& a, const EscreveBloco& saida) {
        return escreve_mapa_erros(a, *verdade, s.get(), p, malha ? &*malha : nullptr, *formato_de_erros(o.erros), saida);
    });
}

// The estimates of --avalia read and scored against `verdade` (kept for the map when --erros
// asks for it), or the exit status of a refusal, said on stderr.
std::variant<Avaliacao, int> le_estimativas(const OpcoesDados& o, Verdade& verdade, const std::string* padrao_lida, const PontosLidos* lidos)
{
    std::vector<Campo> campos;
    for (const auto& [nome, q] : o.campos) campos.push_back({nome, static_cast<Quantidade>(q)});

    const bool padrao = o.avalia == "-";
    auto lidas = le_entrada(o.avalia, padrao_lida, false, [&](Entrada& entrada) {
        return avalia_estimativas(entrada, verdade, campos, !o.erros.empty(), tarefas_de_leitura(), lidos);
    });
    if (!lidas) return ESTADO_USO;
    auto& notas = *lidas;
    if (const auto* erro = std::get_if<std::string>(&notas)) {
        std::fprintf(stderr, "%s: %s, %s\n", PROGRAMA, padrao ? "standard input" : o.avalia.c_str(), erro->c_str());
        return ESTADO_USO;
    }
    return std::move(std::get<Avaliacao>(notas));
}

// The scores written: the table (with `angulos`' lines, when given), the JSON, the map.
int escreve_notas(const OpcoesDados& o, const Avaliacao& a, const AvaliacaoAngulos* angulos, const EscreveMapa& mapa)
{
    int estado = 0;
    if (o.json != "-") {
        if (const auto falha = grava_arquivo("-", texto_com_angulos(a, angulos))) return falha_de_escrita(*falha);
    } else if (!a.posicoes_conferidas) {
        std::fprintf(stderr, "%s: %s gives no positions: scored as %s, which could not be checked\n", PROGRAMA, o.avalia.c_str(), a.malha.c_str());
    }
    if (!o.json.empty()) {
        if (const auto falha = grava_arquivo(o.json, json_com_angulos(a, angulos))) estado = falha_de_escrita(*falha);
    }
    if (!o.erros.empty()) {
        auto aberta = Gravacao::abre(o.erros);
        if (const auto* erro = std::get_if<std::string>(&aberta)) return falha_de_escrita(*erro);
        Gravacao& destino = std::get<Gravacao>(aberta);
        auto falha = mapa(a, [&](std::string_view bloco) { return destino.escreve(bloco); });
        if (!falha) falha = destino.conclui();
        if (falha) estado = falha_de_escrita(*falha);
    }
    return estado;
}


// Points with their exact values, in every format asked for and as --xyz's files.
int grava_os_pontos(const OpcoesDados& o, const Perfil& p, const Pontos& escritos, std::span<const std::array<std::int64_t, 3>> triangulos,
                    const std::string& descricao)
{
    const Precisao precisao = o.dupla ? Precisao::dupla : Precisao::simples;
    const int linhas = tarefas_de_formatacao();
    int estado = grava_saidas(o, [&](const std::string& caminho, Formato formato) {
        return grava_pontos(caminho, escritos, triangulos, descricao, p, formato, o.qualidade, precisao, linhas);
    });
    if (!o.xyz.empty())
        if (const auto falha = grava_xyz(o.xyz, escritos, precisao, linhas)) estado = falha_de_escrita(*falha);
    return estado;
}

// The points of --de's file, read.
struct Lidos {
    PontosLidos lidos;
    std::string nome;  // the file's, for sentences
};

// Whether a column is named as a curvature: K, H, k1 or k2.
bool nome_de_curvatura(std::string_view n)
{
    return std::any_of(std::begin(QUANTIDADES), std::end(QUANTIDADES), [&](const auto g) { return n == nome_de(g); });
}

// Of a file's other columns, only those the normals and directions are scored from, and the
// curvatures' names (which tell an estimate of vectors alone) and the columns a --campo names
// (the file's own estimates are taken from them): the memory held grows with the points, not
// with the file's properties.
GuardaColuna so_os_vetores(const OpcoesDados& o)
{
    return [&o](std::string_view n) {
        return coluna_de_vetor(n) || nome_de_curvatura(n) || std::any_of(o.campos.begin(), o.campos.end(), [&](const auto& c) { return c.first == n; });
    };
}

// The columns a reader kept all of (a CSV's, a file's without positions) cut to `guarda`'s.
void so_os_vetores(PontosLidos& l, const GuardaColuna& guarda)
{
    std::size_t k = 0;
    for (std::size_t i = 0; i < l.nomes.size(); ++i) {
        if (!guarda(l.nomes[i])) continue;
        if (k != i) l.nomes[k] = std::move(l.nomes[i]), l.colunas[k] = std::move(l.colunas[i]);
        ++k;
    }
    l.nomes.resize(k), l.colunas.resize(k);
}

// --de's file read: its points, or the exit status of a refusal (said on stderr).
std::variant<Lidos, int> le_arquivo_de_pontos(const OpcoesDados& o, const std::string* padrao_lida)
{
    const GuardaColuna guarda = so_os_vetores(o);
    auto aberto = le_entrada(o.de, padrao_lida, false, [&](Entrada& entrada) { return le_pontos(entrada, false, tarefas_de_leitura(), guarda); });
    if (!aberto) return ESTADO_USO;
    auto& lido = *aberto;
    const std::string nome = o.de == "-" ? "standard input" : o.de;
    if (const auto* erro = std::get_if<std::string>(&lido)) {
        std::fprintf(stderr, "%s: %s, %s\n", PROGRAMA, nome.c_str(), erro->c_str());
        return ESTADO_USO;
    }
    Lidos r{std::move(std::get<PontosLidos>(lido)), nome};
    so_os_vetores(r.lidos, guarda);
    return r;
}

// Whether the file's points, located with Lonjuras `e`, are refused (said on stderr): a point
// beyond the tolerance, or with no single nearest point.
bool recusados(const OpcoesDados& o, const Perfil& p, const Localizador& l, const Lidos& lidos, const Lonjuras& e)
{
    const double tolerancia = o.tolerancia ? *o.tolerancia : tolerancia_padrao(p);
    const auto& q = lidos.lidos.posicoes;
    const auto recusa = recusa_dos_pontos(l, q, e, o.eixo, tolerancia, tarefas_de_leitura());
    if (!recusa) return false;
    const std::string frase = frase_da_recusa(*recusa, q[recusa->ponto], tolerancia, !o.tolerancia, {"--tolerancia D", "--eixo"});
    std::fprintf(stderr, "%s: %s, %s\n", PROGRAMA, lidos.nome.c_str(), frase.c_str());
    return true;
}

// A file's points in place of a grid (--de): written with their nearest points' exact
// values, in the file's order and frame.
int de_arquivo(const OpcoesDados& o, const Perfil& p)
{
    auto lido = le_arquivo_de_pontos(o, nullptr);
    if (const int* estado = std::get_if<int>(&lido)) return *estado;
    const PontosLidos& lidos = std::get<Lidos>(lido).lidos;
    const Localizador localizador(p);
    const Tabela<PontoExato> exatos = localiza_todos(localizador, lidos.posicoes, o.eixo, tarefas_de_leitura());
    if (recusados(o, p, localizador, std::get<Lidos>(lido), lonjuras_de(exatos))) return ESTADO_USO;
    const bool padrao = o.de == "-";
    // Each point made where it is formatted, from its analysis: no second table of them.
    const Pontos escritos{std::int64_t(exatos.size()), [&](std::int64_t de, std::int64_t ate, PontoEscrito* saida) {
                              for (std::int64_t i = de; i < ate; ++i) {
                                  const PontoExato& e = exatos[std::size_t(i)];
                                  saida[i - de] = {o.projeta ? e.pe.position : lidos.posicoes[std::size_t(i)], e.pe, o.projeta ? 0 : e.distancia};
                              }
                          }};
    const std::string descricao = std::to_string(exatos.size()) + " points of the " + lidos.formato + " file " + (padrao ? "-" : o.de) +
                                  (o.eixo == Eixo::y ? "" : std::string(", axis ") + nome_do_eixo(o.eixo)) +
                                  (o.projeta ? ", projected onto the surface" : "") + ", " + std::to_string(lidos.triangulos.size()) + " triangles";
    return grava_os_pontos(o, p, escritos, lidos.triangulos, descricao);
}

// N points drawn on the surface (--amostra), written as --de writes a file's.
int amostra(const OpcoesDados& o, const Perfil& p)
{
    const PedidoAmostra& pedido = *o.amostra;
    const DistribuicaoArea area(p);
    // Each point is a function of the seed and its number alone: made where it is formatted.
    const Pontos pontos{pedido.n, [&](std::int64_t de, std::int64_t ate, PontoEscrito* saida) {
                            for (std::int64_t i = de; i < ate; ++i) {
                                const PontoAmostrado a = ponto_amostrado(p, area, pedido, i);
                                saida[i - de] = {a.posicao, a.pe, a.distancia};
                            }
                        }};
    const char* densidades[] = {"uniforme", "faixas", "gradiente"};
    char b[160];
    std::snprintf(b, sizeof b, "--amostra %lld --densidade %s --ruido %.17g --semente %llu", static_cast<long long>(pedido.n),
                  densidades[int(pedido.densidade)], pedido.ruido, static_cast<unsigned long long>(pedido.semente));
    return grava_os_pontos(o, p, pontos, {}, b);
}

// Whether an estimate's named scalars give a curvature, K, H, k1 or k2 (with no --campo).
bool nomeia_curvatura(const std::vector<std::string>& nomes) { return std::any_of(nomes.begin(), nomes.end(), nome_de_curvatura); }

// Whether they give all three components of a normal or of a principal direction.
bool da_vetor(const std::vector<std::string>& nomes)
{
    auto tem = [&](const std::string& n) { return std::find(nomes.begin(), nomes.end(), n) != nomes.end(); };
    for (const char* v : {"n", "d1", "d2"})
        if (tem(std::string(v) + "x") && tem(std::string(v) + "y") && tem(std::string(v) + "z")) return true;
    return false;
}

// Estimates for a file's points scored (--avalia with --de): against the exact values at each
// point's nearest surface point, by the file's order; its triangles give the areas (a point
// cloud has none: the integrated diagnoses are not tried).
int avalia_de(const OpcoesDados& o, const Perfil& p)
{
    // Standard input is read once, whole, when it gives the estimates: read again by the
    // vectors' reader and the curvatures'.
    std::optional<std::string> padrao_lida;
    if (o.avalia == "-") {
        std::string& t = padrao_lida.emplace();
        EntradaArquivo entrada(stdin, "standard input");
        char bloco[1 << 16];
        for (std::size_t n; (n = entrada.le(bloco, sizeof bloco)) > 0;) t.append(bloco, n);
        if (const auto erro = entrada.erro()) {
            std::fprintf(stderr, "%s: %s\n", PROGRAMA, erro->c_str());
            return ESTADO_USO;
        }
    }
    auto lido = le_arquivo_de_pontos(o, padrao_lida ? &*padrao_lida : nullptr);
    if (const int* estado = std::get_if<int>(&lido)) return *estado;
    const auto& [lidos, nome] = std::get<Lidos>(lido);
    const int tarefas = tarefas_de_leitura();
    const Localizador localizador(p);
    PontosLocalizados localizados = localiza_para_pontuar(localizador, lidos.posicoes, o.eixo, tarefas);
    if (recusados(o, p, localizador, std::get<Lidos>(lido), localizados.lonjuras)) return ESTADO_USO;
    const std::size_t n = localizados.exatos.size();
    // The estimate's vectors, by the same readers as the points (positions optional: by
    // order, as the curvatures): FILE's own, when ESTIMATES is FILE.
    const std::string estimativas = o.avalia == "-" ? "standard input" : o.avalia;
    std::optional<AvaliacaoAngulos> angulos;
    std::optional<Avaliacao> so_vetores;  // scored here when the estimates give vectors and no curvature
    std::optional<std::variant<PontosLidos, std::string>> outras;
    const PontosLidos* e = nullptr;
    const std::string* ilegiveis = nullptr;  // why its vectors cannot be read, said once its curvatures are scored
    std::error_code falha;
    if (o.avalia == o.de || (o.avalia != "-" && o.de != "-" && std::filesystem::equivalent(o.avalia, o.de, falha))) {
        e = &lidos;
    } else if ((outras = le_entrada(o.avalia, padrao_lida ? &*padrao_lida : nullptr, true,
                                    [&](Entrada& entrada) { return le_pontos(entrada, true, tarefas_de_leitura(), so_os_vetores(o)); }))) {
        // (one that cannot be opened is refused by the curvatures' reader)
        if (auto* l = std::get_if<PontosLidos>(&*outras)) {
            so_os_vetores(*l, so_os_vetores(o));
            e = l;
        } else {
            ilegiveis = &std::get<std::string>(*outras);
        }
    }
    // (a --campo names a curvature: the readers score it, or refuse it when it names nothing)
    const bool vetores = e && o.campos.empty() && !nomeia_curvatura(e->nomes) && da_vetor(e->nomes);
    if (vetores && e->pontos() != n) {
        std::fprintf(stderr, "%s: %s has %zu points, and %s %zu: the estimates are for other points\n", PROGRAMA, estimativas.c_str(),
                     e->pontos(), nome.c_str(), n);
        return ESTADO_USO;
    }
    if (e && e->pontos() == n) angulos = angulos_nos_pontos(e->nomes, e->colunas, localizados, nullptr, tarefas);
    const auto verdade =
        verdade_dos_localizados(localizados, lidos.posicoes, lidos.triangulos, "the " + std::to_string(n) + " points of " + nome, tarefas);
    if (vetores) {
        // No curvature reader takes the file: its positions are checked here, as they would check them.
        Pontuacao pontos(*verdade, {});
        for (std::size_t i = 0; e->com_posicoes && i < n; ++i) {
            const auto& q = e->posicoes[i];
            if (pontos.mesma_posicao(std::int64_t(i), q.data())) continue;
            const auto& x = lidos.posicoes[i];
            std::fprintf(stderr, "%s: %s, point %zu at (%s, %s, %s) is not the point of %s at (%s, %s, %s): the estimates are for other points\n",
                         PROGRAMA, estimativas.c_str(), i, seis_digitos(q[0]).c_str(), seis_digitos(q[1]).c_str(), seis_digitos(q[2]).c_str(), nome.c_str(),
                         seis_digitos(x[0]).c_str(), seis_digitos(x[1]).c_str(), seis_digitos(x[2]).c_str());
            return ESTADO_USO;
        }
        if (!o.erros.empty()) {
            std::fprintf(stderr, "%s: --erros maps curvature errors, and %s gives no K, H, k1 or k2 (only vectors)\n", PROGRAMA, estimativas.c_str());
            return ESTADO_USO;
        }
        so_vetores = pontos.conclui(false, e->com_posicoes);
    }
    const auto& triangulos = lidos.triangulos;  // (a lambda takes no structured binding)
    const EscreveMapa mapa = [&](const Avaliacao& a, const EscreveBloco& saida) {
        return escreve_mapa_erros(a, *verdade, triangulos, *formato_de_erros(o.erros), saida);
    };
    if (so_vetores) return escreve_notas(o, *so_vetores, &*angulos, mapa);
    auto lidas = le_estimativas(o, *verdade, padrao_lida ? &*padrao_lida : nullptr, e == &lidos ? &lidos : nullptr);
    if (const int* estado = std::get_if<int>(&lidas)) return *estado;
    // What the curvatures' reader takes and the points' cannot: said, not passed over in silence.
    if (ilegiveis)
        std::fprintf(stderr, "%s: %s, its normals and directions (if any) cannot be read, only its curvatures are scored: %s\n", PROGRAMA,
                     estimativas.c_str(), ilegiveis->c_str());
    return escreve_notas(o, std::get<Avaliacao>(lidas), angulos ? &*angulos : nullptr, mapa);
}

// A geodesic (--geodesica): the path as CSV and/or VTK, each file whole or not at all.
int geodesica(const OpcoesDados& o, const Perfil& perfil)
{
    const PedidoGeodesica& g = *o.geodesica;
    const InicioGeodesica inicio{g.t, radianos(g.teta_graus), radianos(g.psi_graus), g.comprimento, o.passo};
    int estado = 0;
    if (!o.csv.empty())
        if (const auto falha = grava(o.csv, [&](const EscreveBloco& e) { return escreve_geodesica_csv(perfil, inicio, e); }))
            estado = falha_de_escrita(*falha);
    if (!o.vtk.empty())
        if (const auto falha = grava(o.vtk, [&](const EscreveBloco& e) { return escreve_geodesica_vtk(perfil, inicio, e); }))
            estado = falha_de_escrita(*falha);
    return estado;
}

}  // namespace

int main(int argc, char** argv)
{
    const std::vector<std::string> argumentos(argv + 1, argv + argc);
    const auto lido = le_opcoes_dados(argumentos);
    if (const auto* erro = std::get_if<std::string>(&lido)) return erro_de_uso(PROGRAMA, *erro);
    const OpcoesDados& o = std::get<OpcoesDados>(lido);
    if (o.ajuda) return escreve_na_saida_padrao(PROGRAMA, "the usage", USO_DADOS);
    if (const auto mesmo = mesmo_destino(o)) return erro_de_uso(PROGRAMA, *mesmo);
    std::variant<Perfil, std::string> lido_perfil = perfil_de(o.pontos);
    if (!o.perfil.empty()) lido_perfil = perfil_da_opcao(o.perfil);
    if (const auto* erro = std::get_if<std::string>(&lido_perfil)) {
        std::fprintf(stderr, "%s: %s\n", PROGRAMA, erro->c_str());
        return ESTADO_USO;
    }
    const Perfil& p = std::get<Perfil>(lido_perfil);
    if (const auto recusa = recusa_superficie(p)) return perfil_recusado(*recusa);
    switch (o.tarefa()) {
    case Tarefa::superficie:
        if (!o.de.empty()) return de_arquivo(o, p);
        if (o.amostra) return amostra(o, p);
        return o.grade ? exporta_grade(o, p) : exporta_grade_do_visualizador(o, p);
    case Tarefa::avaliacao: return o.de.empty() ? avalia(o, p) : avalia_de(o, p);
    case Tarefa::geodesica: return geodesica(o, p);
    }
    return ESTADO_USO;
}
