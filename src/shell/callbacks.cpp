#include "shell/callbacks.h"

#include <GL/gl.h>

#include <cerrno>
#include <cstdio>

#include "render/desenha_objeto.h"
#include "shell/projecao.h"
#include "shell/teclado.h"
#include "surface/relatorio.h"
#include "surface/superficie.h"

Vista vista;
void (*pede_redesenho)() = nullptr;
int erro_do_relatorio = 0;
void (*desenha_cena)() = desenha_visualizador;

void desenha_visualizador() { desenha_objeto(superficie, vista.tipo_obj, vista.posu, vista.posv); }

void init()
{
    glClearColor(0.0f, 0.0f, 0.0f, 0.0f);
    errno = 0;
    cria_objeto();  // prints and flushes the report: errno is that flush's
    erro_do_relatorio = std::ferror(stdout) ? errno : 0;
}

void init(const Superficie& construida)
{
    glClearColor(0.0f, 0.0f, 0.0f, 0.0f);
    superficie = construida;
    std::fputs(texto_relatorio(superficie).c_str(), stdout);
    errno = 0;
    std::fflush(stdout);  // complete before the first frame, as cria_objeto's
    erro_do_relatorio = std::ferror(stdout) ? errno : 0;
}

void display()
{
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    glPushMatrix();
    glRotatef(vista.xRot, 1.0f, 0.0f, 0.0f);
    glRotatef(vista.yRot, 0.0f, 1.0f, 0.0f);  // about the solid's axis first
    desenha_cena();
    glPopMatrix();
    glFlush();  // single-buffered: no swap
}

void altera_tamanho(int w, int h)
{
    glViewport(0, 0, w, h);
    glMatrixMode(GL_PROJECTION);
    glLoadIdentity();
    const Ortho o = limites_ortho(w, h);
    glOrtho(o.esquerda, o.direita, o.baixo, o.cima, o.perto, o.longe);
    glMatrixMode(GL_MODELVIEW);
    glLoadIdentity();
    glTranslatef(0.0f, 0.0f, -1.0f);
}

void KeyboardFunc(unsigned char key, int, int)
{
    aplica_tecla(vista, key);
    pede_redesenho();  // even for a key that changed nothing
}
