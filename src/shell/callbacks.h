// The GLUT callbacks, the window they draw into and the process-wide view state they share.
#pragma once

#include "shell/vista.h"
#include "surface/superficie.h"

inline constexpr const char* TITULO = "Solido de Revolucao";  // the window's title
inline constexpr int LADO_JANELA = 512;                        // its initial width and height, pixels

extern Vista vista;

// The one window-system call the callbacks make: ask for the window to be drawn again.
// Set before the first callback runs: glutPostRedisplay under GLUT, or the driver's own.
extern void (*pede_redesenho)();

// What display draws, after clearing colour and depth, in model units under the view's
// rotation (the solid turned yRot degrees about its axis Y, then xRot about X), the modelview
// matrix restored after; by default desenha_visualizador, the store in the current mode.
extern void (*desenha_cena)();
void desenha_visualizador();

void init();                          // clear colour, then builds the surface (prints the report)
// Clear colour, then shows `construida`, a surface already built from any profile (through
// surface/dominio.h): copied into the store, its report printed as init() prints its own.
void init(const Superficie& construida);
// The errno of the last report's failed write to standard output; 0: it was written (or there
// was none yet).
extern int erro_do_relatorio;
void display();                       // one frame under the current rotation
void altera_tamanho(int w, int h);    // viewport, projection and the eye translation
void KeyboardFunc(unsigned char key, int x, int y);  // one key, then a redisplay
