/*
 * Every GL function here packs its arguments into one Chamada and appends it to a single list
 * shared by the program; nothing is drawn. The list can be read raw through gravacao(), or
 * primitivas() can replay it in order, tracking colour and shade model, to rebuild what each
 * glBegin received. It grows until limpa_gravacao() empties it.
 */
#include "gravador/gl_gravador.h"

namespace {

std::vector<Chamada> chamadas;

// v may hold at most six values, the size of Chamada::v; glOrtho fills all six. Slots not given
// stay 0.
void grava(Chamada::Tipo tipo, GLenum modo = 0, std::initializer_list<double> v = {})
{
    Chamada c{tipo};
    c.modo = modo;
    int i = 0;
    for (double x : v) c.v[i++] = x;
    chamadas.push_back(c);
}

}  // namespace

// This is the live list, not a snapshot: later GL calls extend it and limpa_gravacao() empties it.
const std::vector<Chamada>& gravacao() { return chamadas; }
void limpa_gravacao() { chamadas.clear(); }

// The replay starts from white and smooth, so a colour or shade model set before the last
// limpa_gravacao() does not count.
std::vector<Primitiva> primitivas()
{
    std::vector<Primitiva> r;
    float cor[3] = {1.0f, 1.0f, 1.0f};
    bool dentro = false, plana = false;
    for (const Chamada& c : chamadas) {
        switch (c.tipo) {
        case Chamada::Begin:
            r.push_back(Primitiva{c.modo, {}});
            r.back().plana = plana;
            dentro = true;
            break;
        case Chamada::End: dentro = false; break;
        case Chamada::ShadeModel: plana = c.modo == GL_FLAT; break;
        case Chamada::Color:
            for (int i = 0; i < 3; ++i) cor[i] = static_cast<float>(c.v[i]);
            if (dentro) {
                // Tested before the count goes up: colour, vertex, colour gives a count of 2 and
                // true; vertex, colour gives 1 and false.
                if (r.back().chamadas_cor == 0 && r.back().vertices.empty()) r.back().cor_antes_de_tudo = true;
                ++r.back().chamadas_cor;
            }
            break;
        case Chamada::Vertex:
            // A vertex outside glBegin..glEnd belongs to no primitive and is dropped.
            if (dentro) {
                Vertice v{};
                for (int i = 0; i < 3; ++i) {
                    v.p[i] = static_cast<float>(c.v[i]);
                    v.cor[i] = cor[i];
                }
                v.w = static_cast<float>(c.v[3]);
                r.back().vertices.push_back(v);
            }
            break;
        default: break;
        }
    }
    return r;
}

void glBegin(GLenum mode) { grava(Chamada::Begin, mode); }
void glEnd() { grava(Chamada::End); }
void glColor3f(GLfloat r, GLfloat g, GLfloat b) { grava(Chamada::Color, 0, {r, g, b}); }
void glVertex3f(GLfloat x, GLfloat y, GLfloat z) { grava(Chamada::Vertex, 0, {x, y, z, 1.0}); }
void glVertex4f(GLfloat x, GLfloat y, GLfloat z, GLfloat w) { grava(Chamada::Vertex, 0, {x, y, z, w}); }
void glShadeModel(GLenum mode) { grava(Chamada::ShadeModel, mode); }
void glClear(GLbitfield mask) { grava(Chamada::Clear, mask); }
void glClearColor(GLfloat r, GLfloat g, GLfloat b, GLfloat a) { grava(Chamada::ClearColor, 0, {r, g, b, a}); }
void glPushMatrix() { grava(Chamada::PushMatrix); }
void glPopMatrix() { grava(Chamada::PopMatrix); }
void glRotatef(GLfloat a, GLfloat x, GLfloat y, GLfloat z) { grava(Chamada::Rotate, 0, {a, x, y, z}); }
void glTranslatef(GLfloat x, GLfloat y, GLfloat z) { grava(Chamada::Translate, 0, {x, y, z}); }
void glMatrixMode(GLenum mode) { grava(Chamada::MatrixMode, mode); }
void glLoadIdentity() { grava(Chamada::LoadIdentity); }
void glOrtho(GLdouble l, GLdouble r, GLdouble b, GLdouble t, GLdouble n, GLdouble f)
{
    grava(Chamada::Ortho, 0, {l, r, b, t, n, f});
}
void glViewport(GLint x, GLint y, GLsizei w, GLsizei h) { grava(Chamada::Viewport, 0, {double(x), double(y), double(w), double(h)}); }
void glFlush() { grava(Chamada::Flush); }
void grava_redesenho() { grava(Chamada::PostRedisplay); }
