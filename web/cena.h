// What the page adds to the viewer's frame: its own view of the solid (a zoom about the
// canvas centre and the height the view turns about), the shaded surface, and the lines drawn
// over every view (zero lines, contours, principal directions, the picked point's marker and
// any other's polylines), all under the viewer's own rotation.
#pragma once

#include <array>
#include <optional>
#include <string>
#include <vector>

#include "gl/fixo.h"
#include "render/rampa.h"
#include "render/sombreada.h"
#include "surface/ponto.h"
#include "surface/raizes.h"

struct VistaPagina {
    double zoom = 1.0;    // model units scaled by this before the viewer's projection; > 0
    double centro = 0.0;  // height on the axis (model units) that the view turns about and
                          // shows at the canvas centre
};

struct AjustesPagina {
    bool superficie = false;     // the shaded surface instead of the viewer's wireframe modes
    AjustesSombreada sombreada;  // its grid, quantity, map and range
    bool zeros = false;          // the parallels where K = 0 and where H = 0
    int contornos = 0;           // evenly spaced levels of the quantity over its shown range
    bool direcoes = false;       // principal directions at the shown grid's vertices
};

extern VistaPagina vista_pagina;
extern AjustesPagina ajustes_pagina;

// The profile shown; every line and the shaded surface are rebuilt from it.
void define_perfil(const float pontos[4][3]);
void define_perfil(const Perfil& p);
const Perfil& perfil_mostrado();
// The settings changed: what depends on them is rebuilt before the next frame.
void ajustes_mudaram();

// The zoom and centre that fit the solid of the profile shown to the canvas at every
// rotation: its bounding sphere about the middle of its height range spans 95 % of the
// shorter side.
VistaPagina enquadramento();

// The page's scene, set as the shell's desenha_cena: the viewer's wireframe (or the shaded
// surface) under the page's zoom and centre, then the lines over it. At load (zoom 1, centre
// 0, no lines) it is the viewer's drawing alone.
void desenha_cena_pagina();

// What the legend shows, for the settings and profile current (rebuilt first if needed).
struct Legenda {
    Intervalo intervalo{0, 0};             // of the shaded surface's colours
    std::vector<double> histograma;        // area shares over it, 40 bins
    Nivel zeros_K, zeros_H;                // where K = 0, H = 0 (with a chain's jumps across 0)
    std::vector<std::pair<double, std::vector<double>>> contornos;  // level, its parallels t
    std::size_t triangulos = 0;
};
const Legenda& legenda();

// Colours of the lines, 0..1; contours are dark on the shaded surface, light over the wireframe.
inline constexpr Cor COR_ZERO_K{1.0f, 1.0f, 1.0f}, COR_ZERO_H{1.0f, 0.0f, 1.0f}, COR_CONTORNO{0.08f, 0.08f, 0.08f},
    COR_CONTORNO_ARAME{0.75f, 0.75f, 0.75f},
    COR_D1{1.0f, 0.55f, 0.0f}, COR_D2{0.0f, 0.75f, 1.0f}, COR_MARCA{1.0f, 1.0f, 0.0f};
// The marker of the selected grid vertex (the keys' w/s/q/e), drawn where the viewer's own
// drawing has no frame there: modes g and m over the wireframe, and the shaded surface in any
// mode. vertice_marcado says whether the next frame draws it.
inline constexpr Cor COR_VERTICE{0.55f, 0.45f, 1.0f};  // violet: apart from H = 0's magenta and the fan's green
bool vertice_marcado();

// Polylines of another part of the page (a geodesic, ...), in model units, each in its own
// colour, drawn over every view like the page's own lines; `canal` names the set, so each
// part replaces only its own. An empty set removes it.
struct Polilinha {
    std::vector<std::array<float, 3>> pontos;
    Cor cor;
    bool por_cima = false;  // never hidden by the shaded surface (drawn after it, untested)
};
void define_polilinhas(const std::string& canal, std::vector<Polilinha> linhas);

// Picking: the point of the surface under canvas pixel (x, y) (0..side from the top left, the
// canvas's own pixels; 512 unless define_lado said otherwise) nearest the viewer, at the exact (t, theta) where the ray of that pixel
// meets the analytic surface, or nothing when the ray misses it. The frame of the last drawn
// picture is used.
std::optional<Ponto> ponto_sob(double x, double y);
// The canvas's side in its own pixels (LADO_JANELA at load): the picture is drawn on a square
// of `lado` pixels, framed as before, and picking reads pixels of that square. Redraws.
void define_lado(int lado);
// The canvas's own pixels per CSS pixel (1 at load): the overlays' lines are 2 CSS pixels wide.
void define_pixels_por_css(double pixels);
// The model-to-clip and modelview matrices of the last frame drawn (for the benchmark's floor).
fixo::Matriz clip_do_ultimo_quadro();
fixo::Matriz modelview_do_ultimo_quadro();
// The shaded surface's arrays as last built, kept for the benchmark when asked (else freed).
void guarda_arrays(Sombreada* destino);

// A comparison with an estimate (ponte_compara.cpp): per vertex of the shaded surface's mesh
// on the grid `g`, estimate - exact of one quantity (NaN where the estimate has no value).
// While set and the grid shown is that grid, the shaded surface is coloured by it
// on the diverging map centred at zero over +-max|error| (no value: grey), and the legend's
// range and histogram are the error's. An empty vector, a new profile or another grid drops it.
void define_erros(std::vector<float> erros, const Grade& g, Quantidade q = Quantidade::K);
// Whether a comparison is set (a change of grid or profile drops it).
bool erros_definidos();
// The quantity whose errors colour the surface, or nothing.
std::optional<Quantidade> quantidade_dos_erros();

// The analysis of the surface shown at (t, theta).
Ponto ponto_em(double t, double theta);
// The picked point drawn with a marker in every view, or none.
void define_marca(std::optional<Ponto> p);
