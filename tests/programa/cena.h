// What the viewer's window should show, for the tests that read its pixels: where the view
// puts a model point, and checks of the picture near a point.
#pragma once

#include <functional>
#include <string>

#include "harness/imagem.h"
#include "surface/superficie.h"

// The grey mode's colours as 8-bit pixels: grey 0.3, the normal green, the tangent along
// the profile red, the tangent around the axis (0.2, 0.2, 1).
inline const Rgb CINZA{77, 77, 77}, VERDE{0, 255, 0}, VERMELHO{255, 0, 0}, AZUL{51, 51, 255};

// Turned by yRot about Y, then xRot about X (degrees), then orthographic with the shorter
// window side spanning -5..5 and the eye 1 unit back.
struct Camera {
    double xRot = 0, yRot = 0;
    int largura = 512, altura = 512;

    void gira(const float p[3], double q[3]) const;
    void pixel(const float p[3], double& col, double& lin) const;  // column, row from the top
    double profundidade_olho(const float p[3]) const;
};

// The fixed profile's surface from the closed forms, not from the builder.
const Superficie& superficie_verdadeira();

// The builder's startup report for the fixed profile.
std::string relatorio_esperado();

// The viewer program under test.
std::string programa();

// Is there a pixel within `raio` of (col, lin) that satisfies `cond`?
bool perto(const Imagem& img, double col, double lin, int raio, const std::function<bool(const Rgb&)>& cond);
std::function<bool(const Rgb&)> cor(const Rgb& alvo, int tolerancia);
bool aceso(const Rgb& p);
// The ramp's colour (comum/casos_mapa.h) of a fraction of the range, as an 8-bit pixel.
Rgb rgb_rampa(double fracao);

// Fraction of the vertices with a lit pixel within one pixel of where `camera` puts them.
double fracao_desenhada(const Imagem& img, const Superficie& s, const Camera& camera);

// Expects the three frame vectors of [posu][posv] where the model points them, each in its
// colour, from the vertex to their end at half a unit and not beyond. Vectors shorter than
// 6 pixels on the screen are not checked, nor the points of one that a later-drawn vector
// covers.
void espera_vetores(const Imagem& img, const Superficie& s, int posu, int posv, const Camera& camera = {});
