// revolucao_dados: the analysed surface as data for other tools (see cli/opcoes_dados.h for
// the command line, `revolucao_dados --help` for the user's view of it).
//
// Exit status: 0 written, 1 a file could not be written, 2 bad arguments or a profile the
// builder cannot handle (nothing is written then).
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <memory>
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
#include "exporter/destino.h"
#include "exporter/esteira.h"
#include "exporter/exportacao.h"
#include "exporter/formato_geodesica.h"
#include "exporter/gravacao.h"
#include "surface/dominio.h"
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
    if (!o.avalia.empty()) arquivos.push_back({"--avalia", o.avalia});
    for (std::size_t i = 0; i < arquivos.size(); ++i)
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
    const int linhas = linhas_de_formatacao();
    return grava_saidas(o, [&](const std::string& caminho, Formato formato) {
        return grava_malha(caminho, m, formato, o.qualidade, linhas, o.dupla ? Precisao::dupla : Precisao::simples);
    });
}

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
    std::vector<Campo> campos;
    for (const auto& [nome, q] : o.campos) campos.push_back({nome, static_cast<Quantidade>(q)});

    const bool padrao = o.avalia == "-";
    std::FILE* f = padrao ? stdin : std::fopen(o.avalia.c_str(), "rb");
    if (!f) {
        std::fprintf(stderr, "%s: cannot read %s: %s\n", PROGRAMA, o.avalia.c_str(), std::strerror(errno));
        return ESTADO_USO;
    }
    EntradaArquivo entrada(f, o.avalia);
    const auto notas = avalia_estimativas(entrada, *verdade, campos, !o.erros.empty(), linhas_de_formatacao());
    if (!padrao) std::fclose(f);
    if (const auto* erro = std::get_if<std::string>(&notas)) {
        std::fprintf(stderr, "%s: %s, %s\n", PROGRAMA, padrao ? "standard input" : o.avalia.c_str(), erro->c_str());
        return ESTADO_USO;
    }
    const Avaliacao& a = std::get<Avaliacao>(notas);
    int estado = 0;
    if (o.json != "-") {
        if (const auto falha = grava_arquivo("-", texto_avaliacao(a))) return falha_de_escrita(*falha);
    } else if (!a.posicoes_conferidas) {
        std::fprintf(stderr, "%s: %s gives no positions: scored as %s, which could not be checked\n", PROGRAMA, o.avalia.c_str(), a.malha.c_str());
    }
    if (!o.json.empty())
        if (const auto falha = grava_arquivo(o.json, json_avaliacao(a))) estado = falha_de_escrita(*falha);
    if (!o.erros.empty()) {
        auto aberta = Gravacao::abre(o.erros);
        if (const auto* erro = std::get_if<std::string>(&aberta)) return falha_de_escrita(*erro);
        Gravacao& destino = std::get<Gravacao>(aberta);
        auto falha = escreve_mapa_erros(a, *verdade, s.get(), p, malha ? &*malha : nullptr, *formato_de_erros(o.erros),
                                        [&](std::string_view bloco) { return destino.escreve(bloco); });
        if (!falha) falha = destino.conclui();
        if (falha) estado = falha_de_escrita(*falha);
    }
    return estado;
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
    case Tarefa::superficie: return o.grade ? exporta_grade(o, p) : exporta_grade_do_visualizador(o, p);
    case Tarefa::avaliacao: return avalia(o, p);
    case Tarefa::geodesica: return geodesica(o, p);
    }
    return ESTADO_USO;
}
