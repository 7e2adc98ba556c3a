// The page's scene: one state for what the page adds to the viewer's frame — its own view of
// the solid (a zoom about the canvas centre and the height the view turns about), its
// settings, the profile shown, the shaded surface, the matrices of the last frame, and the
// overlays drawn over every view under the viewer's own rotation, each a named structure
// (estrutura.h) registered with the scene.
//
// Adding an overlay: a class deriving from Estrutura (its quantities, reconstroi, desenha) in
// estruturas/, then in cena.cpp a member of Registradas and one line of the registry, whose
// order is the drawing order; a bridge then reaches it by name with estrutura<T>(name).
#pragma once

#include <array>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "ajustes.h"
#include "estrutura.h"
#include "gl/fixo.h"
#include "legenda.h"
#include "render/rampa.h"
#include "render/sombreada.h"
#include "surface/perfil.h"
#include "surface/ponto.h"

struct Cena {
    Perfil perfil;
    VistaPagina vista;
    AjustesPagina ajustes;
    int lado = 0;                                      // the canvas's side, its own pixels
    fixo::Matriz clip = fixo::identidade();            // model -> clip space of the last frame
    fixo::Matriz modelview = fixo::identidade();       // and its modelview
    ResumoSombreada resumo;                            // of the shaded surface as last built
    Sombreada* copia_arrays = nullptr;                 // the shaded surface's arrays kept here when set
    bool malha_suja = true, linhas_sujas = true;       // rebuilt before the next frame or query
    std::vector<std::pair<const char*, Estrutura*>> estruturas;  // by name, in drawing order
};

// The one scene (the viewer's profile, zoom 1, centre 0 and no lines at load).
Cena& cena();

// The structure registered under `nome`, as its own class; the name must be registered as that class.
Estrutura& estrutura_chamada(std::string_view nome);
template <class T>
T& estrutura(std::string_view nome)
{
    return static_cast<T&>(estrutura_chamada(nome));
}

// The names of the registered structures that other parts of the page fill.
inline constexpr const char* ESTRUTURA_ZEROS = "zeros";
inline constexpr const char* ESTRUTURA_CONTORNOS = "contornos";
inline constexpr const char* ESTRUTURA_ERROS = "erros";
inline constexpr const char* ESTRUTURA_MARCA = "marca";
inline constexpr const char* ESTRUTURA_GEODESICAS = "geodesicas";
inline constexpr const char* ESTRUTURA_BANDA = "banda";
inline constexpr const char* ESTRUTURA_CIRCULOS = "circulos";
inline constexpr const char* ESTRUTURA_INDICATRIZ = "indicatriz";

// The profile shown; every structure and the shaded surface are rebuilt from it.
void define_perfil(const float pontos[4][3]);
void define_perfil(const Perfil& p);
const Perfil& perfil_mostrado();
// The settings changed: what depends on them is rebuilt before the next frame.
void ajustes_mudaram();
// The shaded surface and the structures rebuilt now if the profile or a setting changed.
void reconstroi_cena();

// The zoom and centre that fit the solid of the profile shown to the canvas at every
// rotation: its bounding sphere about the middle of its height range spans 95 % of the
// shorter side.
VistaPagina enquadramento();

// The page's scene, set as the shell's desenha_cena: the viewer's wireframe (or the shaded
// surface) under the page's zoom and centre, then the structures over it. At load (zoom 1,
// centre 0, no lines) it is the viewer's drawing alone.
void desenha_cena_pagina();

// Colours of the lines, 0..1; contours are dark on the shaded surface, light over the wireframe.
inline constexpr Cor COR_ZERO_K{1.0f, 1.0f, 1.0f}, COR_ZERO_H{1.0f, 0.0f, 1.0f}, COR_CONTORNO{0.08f, 0.08f, 0.08f},
    COR_CONTORNO_ARAME{0.75f, 0.75f, 0.75f},
    COR_D1{1.0f, 0.55f, 0.0f}, COR_D2{0.0f, 0.75f, 1.0f}, COR_MARCA{1.0f, 1.0f, 0.0f};
// The marker of the selected grid vertex (the keys' w/s/q/e), drawn where the viewer's own
// drawing has no frame there: modes g and m over the wireframe, and the shaded surface in any
// mode. vertice_marcado says whether the next frame draws it.
inline constexpr Cor COR_VERTICE{0.55f, 0.45f, 1.0f};  // violet: apart from H = 0's magenta and the fan's green
bool vertice_marcado();

// The canvas's side in its own pixels (LADO_JANELA at load): the picture is drawn on a square
// of `lado` pixels, framed as before, and picking reads pixels of that square. Redraws.
void define_lado(int lado);
// The shaded surface's arrays as last built, kept for the benchmark when asked (else freed).
void guarda_arrays(Sombreada* destino);

// The analysis of the surface shown at (t, theta).
Ponto ponto_em(double t, double theta);
