// revolucao_dados: the analysed surface as data for other tools.
//
//   revolucao_dados [--pontos x0,y0,x1,y1,x2,y2,x3,y3] [--vtk FILE] [--csv FILE]
//
// Builds the surface with the viewer's own builder, from the viewer's control points or the
// ones given, and writes it as a legacy VTK file and/or CSV; "-" as FILE is stdout.
// Exit status: 0 written, 1 a file could not be written, 2 bad arguments or a profile the
// builder cannot handle (nothing is written then).
#include <charconv>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "exporter/formato.h"
#include "exporter/gravacao.h"
#include "surface/dominio.h"
#include "surface/superficie.h"

namespace {

constexpr const char* USO =
    "usage: revolucao_dados [--pontos x0,y0,x1,y1,x2,y2,x3,y3] [--vtk FILE] [--csv FILE]\n"
    "\n"
    "Builds the solid of revolution of a cubic Bezier profile (by default the viewer's own:\n"
    "0,0,6,0,-1,4,3,4) on the viewer's 36 x 30 grid, with every vertex's frame and its\n"
    "Gaussian (K) and mean (H) curvature, and writes it:\n"
    "  --vtk FILE   legacy VTK PolyData (ParaView, VisIt, VTK, meshio): points, the wireframe's\n"
    "               segments as LINES, the grid's cells as POLYGONS, and as point data K, H,\n"
    "               the normal, tangente1 (along the profile), tangente2 (around the axis), j, k\n"
    "  --csv FILE   one row per vertex: j,k,t,x,y,z,nx,ny,nz,t1x,t1y,t1z,t2x,t2y,t2z,K,H\n"
    "FILE may be - for standard output. Values have 9 significant digits: they read back\n"
    "as the same 32-bit floats.\n";

int erro_de_uso(const std::string& texto)
{
    std::fprintf(stderr, "revolucao_dados: %s\n%s", texto.c_str(), USO);
    return 2;
}

// Eight comma-separated finite numbers, nothing else.
std::optional<std::vector<float>> le_pontos(const std::string& texto)
{
    std::vector<float> v;
    const char* p = texto.data();
    const char* fim = p + texto.size();
    while (true) {
        double x = 0;
        const auto [resto, erro] = std::from_chars(p, fim, x);
        if (erro != std::errc() || !std::isfinite(x)) return std::nullopt;
        v.push_back(static_cast<float>(x));
        p = resto;
        if (p == fim) break;
        if (*p != ',') return std::nullopt;
        ++p;
    }
    if (v.size() != 8) return std::nullopt;
    return v;
}

}  // namespace

int main(int argc, char** argv)
{
    float pontos[4][3];
    std::memcpy(pontos, ctrlpoints, sizeof pontos);
    std::string vtk, csv;
    for (int i = 1; i < argc; ++i) {
        const std::string a = argv[i];
        if (a == "--help" || a == "-h") {
            std::fputs(USO, stdout);
            return 0;
        }
        if (a != "--pontos" && a != "--vtk" && a != "--csv") return erro_de_uso("unknown argument '" + a + "'");
        if (i + 1 >= argc) return erro_de_uso(a + " needs a value");
        const std::string valor = argv[++i];
        if (a == "--vtk") {
            vtk = valor;
        } else if (a == "--csv") {
            csv = valor;
        } else {
            const auto v = le_pontos(valor);
            if (!v) return erro_de_uso("--pontos takes eight finite numbers separated by commas, not '" + valor + "'");
            for (int p = 0; p < 4; ++p) {
                pontos[p][0] = (*v)[2 * p];
                pontos[p][1] = (*v)[2 * p + 1];
                pontos[p][2] = 0.0f;
            }
        }
    }
    if (vtk.empty() && csv.empty()) return erro_de_uso("nothing to write: give --vtk FILE, --csv FILE or both");
    if (vtk == "-" && csv == "-") return erro_de_uso("only one of the outputs can go to standard output");
    if (vtk.empty() == false && vtk == csv) return erro_de_uso("--vtk and --csv name the same file");

    auto s = std::make_unique<Superficie>();
    if (const auto recusa = constroi_se_aceito(pontos, *s)) {
        std::fprintf(stderr, "revolucao_dados: this profile cannot be analysed: %s\n", recusa->texto.c_str());
        return 2;
    }
    int estado = 0;
    if (!vtk.empty())
        if (const auto falha = grava_arquivo(vtk, texto_vtk(*s, pontos))) {
            std::fprintf(stderr, "revolucao_dados: %s\n", falha->c_str());
            estado = 1;
        }
    if (!csv.empty())
        if (const auto falha = grava_arquivo(csv, texto_csv(*s))) {
            std::fprintf(stderr, "revolucao_dados: %s\n", falha->c_str());
            estado = 1;
        }
    return estado;
}
