// A test-only stand-in for the GL entry points the renderer and the callbacks call, and for
// the callbacks' redisplay request: each call is recorded instead of drawn, so frames can
// be checked without a display. It defines the GL functions themselves, so it is linked
// in place of OpenGL, never beside it.
#pragma once

#include <GL/gl.h>

#include <vector>

struct Chamada {
    enum Tipo {
        Begin, End, Color, Vertex, Clear, ClearColor, PushMatrix, PopMatrix, Rotate,
        Translate, MatrixMode, LoadIdentity, Ortho, Viewport, Flush, PostRedisplay, ShadeModel,
    } tipo;
    GLenum modo = 0;     // glBegin's primitive, glClear's mask, glMatrixMode's matrix, glShadeModel's model
    double v[6] = {};    // the numeric arguments, in order; a vertex is always x, y, z, w (glVertex3f: w = 1)
};

// Records a redisplay request; what a test sets `pede_redesenho` to.
void grava_redesenho();

// Every call since the last limpa_gravacao(), in order.
const std::vector<Chamada>& gravacao();
void limpa_gravacao();

// One glBegin..glEnd as GL would see it: each vertex with the colour current when it was
// given (the colour persists between primitives; GL's initial colour is white), and the
// shade model in force (GL's initial one is smooth; flat colours each segment by its last
// vertex).
struct Vertice {
    float p[3];
    float w;
    float cor[3];
};
struct Primitiva {
    GLenum modo;
    std::vector<Vertice> vertices;
    bool plana = false;          // drawn under glShadeModel(GL_FLAT)
    int chamadas_cor = 0;        // glColor3f calls inside this primitive
    bool cor_antes_de_tudo = false;  // its first call is glColor3f, before any vertex
};
std::vector<Primitiva> primitivas();
