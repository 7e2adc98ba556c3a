// The page's scene as data: what the structures read to rebuild and draw (the profile, the
// view, the settings, the last frame's matrices, the shaded surface's summary) and the
// overlays' colours. The functions that change it are cena.h's.
#pragma once

#include <cstddef>
#include <utility>
#include <vector>

#include "ajustes.h"
#include "estrutura.h"
#include "gl/fixo.h"
#include "render/mapas_cor.h"
#include "render/rampa.h"
#include "render/sombreada.h"
#include "surface/perfil.h"

// The shaded surface as the legend sums it up.
struct ResumoSombreada {
    Intervalo intervalo{0, 0};       // of its colours
    std::vector<double> histograma;  // area shares over it, 40 bins
    std::size_t triangulos = 0;
};

struct Cena {
    Perfil perfil;
    VistaPagina vista;
    AjustesPagina ajustes;
    int lado = 0;                                      // the canvas's side, its own pixels
    double pixels_por_css = 1;                         // the canvas's own pixels per CSS pixel
    fixo::Matriz clip = fixo::identidade();            // model -> clip space of the last frame
    fixo::Matriz modelview = fixo::identidade();       // and its modelview
    ResumoSombreada resumo;                            // of the shaded surface as last built
    Sombreada* copia_arrays = nullptr;                 // the shaded surface's arrays kept here when set
    bool malha_suja = true, linhas_sujas = true;       // rebuilt before the next frame or query
    std::vector<std::pair<const char*, Estrutura*>> estruturas;  // by name, in drawing order
};

// Colours of the lines, 0..1; contours are dark on the shaded surface, light over the wireframe.
inline constexpr Cor COR_ZERO_K{1.0f, 1.0f, 1.0f}, COR_ZERO_H{1.0f, 0.0f, 1.0f}, COR_CONTORNO{0.08f, 0.08f, 0.08f},
    COR_CONTORNO_ARAME{0.75f, 0.75f, 0.75f},
    COR_D1{1.0f, 0.55f, 0.0f}, COR_D2{0.0f, 0.75f, 1.0f}, COR_MARCA{1.0f, 1.0f, 0.0f};
// The marker of the selected grid vertex (the keys' w/s/q/e; estruturas/marcas.h).
inline constexpr Cor COR_VERTICE{0.55f, 0.45f, 1.0f};  // violet: apart from H = 0's magenta and the fan's green
