// The GLUT callbacks and the process-wide view state they share.
#pragma once

#include "vista.h"

extern Vista vista;

void init();                          // clear colour, then builds the surface (prints the report)
void display();                       // one frame under the current rotation
void altera_tamanho(int w, int h);    // viewport, projection and the eye translation
void KeyboardFunc(unsigned char key, int x, int y);  // one key, then a redisplay
