// The WebGL back end's own state, for the page's benchmark and the page's own drawing.
#pragma once

#include <vector>

#include "gl/fixo.h"

// The next batch drawn is also copied to `destino` (once; nothing is copied otherwise).
void guarda_proximo_lote(std::vector<fixo::VerticeLote>* destino);

// Draws `vertices` of a WebGL buffer laid out as fixo::VerticeLote, as GL_LINES, with the
// layer's own program: what a batch comes to, without building it.
void desenha_buffer_de_linhas(unsigned buffer, int vertices);

// A WebGL program from the two shaders' sources, or 0 when either fails to compile or they
// fail to link; the page is told what failed (Module.erroGl) with the driver's log.
unsigned liga_programa(const char* vertices, const char* fragmentos);

// The matrices current in the fixed-function state: projection x modelview, and the modelview.
fixo::Matriz matriz_de_clip();
fixo::Matriz matriz_modelview();

// Whether the frame's batch of lines is drawn depth-tested (over a shaded surface) or not
// (the viewer's wireframe, drawn in order); until changed.
void lote_com_profundidade(bool sim);

// Draws the lines batched so far, with the depth setting current: lines batched after it
// may then be drawn with another.
void termina_lote();

// The lines of the batches drawn from now on: `pixels` wide (device pixels; 1 is WebGL's own
// line, which is all it draws), their colours times `brilho` (0..1; below 1 dimmed). A wider
// line is its batch drawn again at whole-pixel offsets filling a disc of that diameter.
void estilo_das_linhas(float pixels, float brilho);
