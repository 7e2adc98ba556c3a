// revolucao_dados: the analysed surface as data for other tools (see cli/opcoes_dados.h for
// the command line, `revolucao_dados --help` for the user's view of it).
//
// Exit status: 0 written, 1 a file could not be written, 2 bad arguments or a profile the
// builder cannot handle (nothing is written then).
#include <cstdio>
#include <memory>
#include <string>
#include <vector>

#include "cli/opcoes_dados.h"
#include "cli/uso.h"
#include "exporter/formato.h"
#include "exporter/gravacao.h"
#include "surface/dominio.h"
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
    std::fprintf(stderr, "%s: this profile cannot be analysed: %s\n", PROGRAMA, recusa.texto.c_str());
    return ESTADO_USO;
}

// The surface on the viewer's 36 x 30 grid.
int exporta_grade_do_visualizador(const OpcoesDados& o)
{
    auto s = std::make_unique<Superficie>();
    if (const auto recusa = constroi_se_aceito(o.pontos, *s)) return perfil_recusado(*recusa);
    if (!o.ply.empty() || !o.obj.empty()) return erro_de_uso(PROGRAMA, "--ply and --obj are not built yet");
    int estado = 0;
    if (!o.vtk.empty())
        if (const auto falha = grava_arquivo(o.vtk, texto_vtk(*s, o.pontos))) estado = falha_de_escrita(*falha);
    if (!o.csv.empty())
        if (const auto falha = grava_arquivo(o.csv, texto_csv(*s))) estado = falha_de_escrita(*falha);
    return estado;
}

// The surface on the --grade mesh.
int exporta_grade(const OpcoesDados&)
{
    return erro_de_uso(PROGRAMA, "--grade is not built yet");
}

// Scoring estimates against the exact values (--avalia).
int avalia(const OpcoesDados&)
{
    return erro_de_uso(PROGRAMA, "--avalia is not built yet");
}

// A geodesic (--geodesica).
int geodesica(const OpcoesDados&)
{
    return erro_de_uso(PROGRAMA, "--geodesica is not built yet");
}

}  // namespace

int main(int argc, char** argv)
{
    const std::vector<std::string> argumentos(argv + 1, argv + argc);
    const auto lido = le_opcoes_dados(argumentos);
    if (const auto* erro = std::get_if<std::string>(&lido)) return erro_de_uso(PROGRAMA, *erro);
    const OpcoesDados& o = std::get<OpcoesDados>(lido);
    if (o.ajuda) {
        std::fputs(USO_DADOS, stdout);
        return 0;
    }
    switch (o.tarefa()) {
    case Tarefa::superficie: return o.grade ? exporta_grade(o) : exporta_grade_do_visualizador(o);
    case Tarefa::avaliacao: return avalia(o);
    case Tarefa::geodesica: return geodesica(o);
    }
    return ESTADO_USO;
}
