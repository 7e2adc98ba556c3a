/*
 * Reads the viewer's argv in one pass from left to right and returns at the first problem, so the
 * outcome depends on argument order. It starts from the default control points, overwrites them
 * when --pontos parses, and keeps the --perfil text unread. Whatever is not a double-dash option
 * is passed on to GLUT.
 */
#include "cli/opcoes_visualizador.h"

#include <cstring>

#include "surface/superficie.h"
#include "surface/texto_perfil.h"
#include "surface/texto_pontos.h"

// AJUDA_PREDEFINIDOS has to expand to a string literal, since it is joined to its neighbours at
// compile time.
const char* const USO_VISUALIZADOR =
    "usage: revolucao_final [--pontos x0,y0,x1,y1,x2,y2,x3,y3 | --perfil CHAIN|PRESET|@FILE]\n"
    "                       [GLUT options such as -display D]\n"
    "\n"
    "Shows the solid of revolution of a profile (by default the cubic Bezier 0,0,6,0,-1,4,3,4) in a\n"
    "512 x 512 window, after printing the vertices and curvatures of its first profile.\n"
    "\n"
    "  --pontos P   the control points P0..P3 of one cubic as x,y pairs (spaces allowed)\n"
    "  --perfil C   a chain of rational Bezier segments, as revolucao_dados --perfil takes it\n"
    "               (x,y[,w] points, segments separated by ';'), a formula x=EXPR;y=EXPR[;u=A..B]\n"
    "               (as revolucao_dados --help describes), or a preset:\n"
    AJUDA_PREDEFINIDOS
    "               or @FILE, the chain in a file (@- standard input)\n"
    "  --help       this text\n"
    "\n"
    "Keys: x X y Y turn the view, w s q e move the selected vertex, n g m the mode.\n"
    "Exit status 2: a bad command line or a profile that cannot be analysed (no window opens).\n";

std::variant<OpcoesVisualizador, std::string> le_opcoes_visualizador(std::span<const std::string> argumentos)
{
    OpcoesVisualizador o;
    // The member has no initializer, so this copy is what defines the points when --pontos is
    // absent; ctrlpoints must hold at least the same 4 x 3 floats.
    std::memcpy(o.pontos, ctrlpoints, sizeof o.pontos);
    if (!argumentos.empty()) o.glut.push_back(argumentos[0]);
    for (std::size_t i = 1; i < argumentos.size(); ++i) {
        const std::string& a = argumentos[i];
        // Later arguments go unchecked, but an earlier mistake has already returned its error.
        if (a == "--help" || a == "-h") {
            o.ajuda = true;
            return o;
        }
        if (a == "--perfil") {
            if (!o.perfil.empty()) return std::string("--perfil is given more than once");
            if (i + 1 >= argumentos.size()) return std::string("--perfil needs a value");
            o.perfil = argumentos[++i];
            // An empty perfil stands for "not given" in the repeat and conflict tests, so an empty
            // value cannot be accepted.
            if (o.perfil.empty()) return std::string("--perfil needs a chain, a preset's name or @FILE, not an empty string");
            if (o.pontos_dados) return std::string("--perfil and --pontos both give the profile: give one of them");
        } else if (a == "--pontos") {
            if (o.pontos_dados) return std::string("--pontos is given more than once");
            if (i + 1 >= argumentos.size()) return std::string("--pontos needs a value");
            const std::string& v = argumentos[++i];
            const auto p = le_pontos(v);
            if (!p) return "--pontos takes eight finite numbers separated by commas, not '" + v + "'";
            pontos_de(*p, o.pontos);
            o.pontos_dados = true;
            // Tested in both branches, so the conflict is caught in either order.
            if (!o.perfil.empty()) return std::string("--perfil and --pontos both give the profile: give one of them");
        } else if (a.starts_with("--")) {
            return "unknown argument '" + a + "'";
        } else {
            // The value of a GLUT option, the D of -display D, also lands here and stays right
            // behind its option.
            o.glut.push_back(a);
        }
    }
    return o;
}
