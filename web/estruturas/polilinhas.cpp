#include "estruturas/polilinhas.h"

#include <GL/gl.h>

#include <algorithm>

#include "desenho_gl.h"
#include "estado_cena.h"

void Polilinhas::desenha(const Cena&, Camada camada) const
{
    for (const Polilinha& l : linhas) {
        if (l.por_cima != (camada == Camada::por_cima)) continue;
        cor_gl(l.cor);
        glBegin(GL_LINE_STRIP);
        for (const auto& q : l.pontos) glVertex3f(q[0], q[1], q[2]);
        glEnd();
    }
}

bool Polilinhas::tem_por_cima() const
{
    return std::any_of(linhas.begin(), linhas.end(), [](const Polilinha& l) { return l.por_cima; });
}
