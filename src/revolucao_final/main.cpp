// revolucao_final: a solid of revolution and its curvature.
//
//   revolucao_final [--pontos x0,y0,x1,y1,x2,y2,x3,y3 | --perfil CHAIN|PRESET|@FILE] [--help]
//                   [GLUT options]
//
// With no options, the viewer's own profile. A profile given with --pontos or --perfil goes
// through the same parsers and domain check as revolucao_dados; a refused one, or a bad command
// line, is reported with exit status 2 before any window opens.
//
// Keys (case-sensitive):
//   x / X   turn about X by +1 / -1 degree
//   y / Y   turn about the solid's axis by +1 / -1 degree
//   w / s   move the selected vertex up / down the profile
//   q / e   move the selected vertex to the next / previous ring
//   n       grey wireframe with the local frame at the selected vertex
//           (normal green, tangent along the profile red, tangent around the axis blue)
//   g       wireframe coloured by Gaussian curvature (smallest red, middle green, largest blue)
//   m       wireframe coloured by mean curvature (same ramp)
// Close the window to quit.

#include <GL/glut.h>

#include <cstdio>
#include <memory>
#include <string>
#include <variant>
#include <vector>

#include "cli/opcoes_visualizador.h"
#include "cli/perfil_da_opcao.h"
#include "cli/uso.h"
#include "shell/callbacks.h"
#include "surface/dominio.h"

namespace {

constexpr const char* PROGRAMA = "revolucao_final";

}  // namespace

int main(int argc, char** argv)
{
    const std::vector<std::string> argumentos(argv, argv + argc);
    const auto lido = le_opcoes_visualizador(argumentos);
    if (const auto* erro = std::get_if<std::string>(&lido)) return erro_de_uso(PROGRAMA, *erro);
    const OpcoesVisualizador& o = std::get<OpcoesVisualizador>(lido);
    if (o.ajuda) return escreve_na_saida_padrao(PROGRAMA, "the usage", USO_VISUALIZADOR);
    std::unique_ptr<Superficie> dada;  // the profile of --pontos or --perfil, built and checked before any window
    if (o.pontos_dados || !o.perfil.empty()) {
        std::variant<Perfil, std::string> perfil = perfil_de(o.pontos);
        if (!o.perfil.empty()) perfil = perfil_da_opcao(o.perfil);
        if (const auto* erro = std::get_if<std::string>(&perfil)) {
            std::fprintf(stderr, "%s: %s\n", PROGRAMA, erro->c_str());
            return ESTADO_USO;
        }
        dada = std::make_unique<Superficie>();
        if (const auto recusa = constroi_se_aceito(std::get<Perfil>(perfil), *dada)) {
            std::fprintf(stderr, "%s: %s\n", PROGRAMA, mensagem_de(*recusa).c_str());
            return ESTADO_USO;
        }
    }

    // GLUT takes the rest of the command line (and may remove what it uses).
    std::vector<std::string> glut = o.glut;
    std::vector<char*> argv_glut;
    for (std::string& a : glut) argv_glut.push_back(a.data());
    argv_glut.push_back(nullptr);
    int argc_glut = static_cast<int>(glut.size());
    glutInit(&argc_glut, argv_glut.data());
    glutInitDisplayMode(GLUT_DEPTH | GLUT_RGB | GLUT_SINGLE);
    glutInitWindowSize(LADO_JANELA, LADO_JANELA);
    glutCreateWindow(TITULO);
    if (dada)
        init(*dada);
    else
        init();
    // A report that did not reach standard output (a full device, a closed pipe) fails the run
    // as any failed write does, before the window is shown.
    if (const int estado = confere_saida_padrao(PROGRAMA, "the report", erro_do_relatorio)) return estado;
    pede_redesenho = glutPostRedisplay;
    glutDisplayFunc(display);
    glutReshapeFunc(altera_tamanho);
    glutKeyboardFunc(KeyboardFunc);
    glutMainLoop();
    return 0;
}
