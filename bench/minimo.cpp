// The floor for the viewer's start-up: a freeglut program with the same window (size,
// title, display mode) that draws one line through the centre and waits.
#include <GL/glut.h>

#include "shell/callbacks.h"

static void desenha(void)
{
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    glColor3f(0.3f, 0.3f, 0.3f);
    glBegin(GL_LINES);
    glVertex2f(-1.0f, 0.0f);  // clip space: the middle row
    glVertex2f(1.0f, 0.0f);
    glEnd();
    glFlush();
}

int main(int argc, char** argv)
{
    glutInit(&argc, argv);
    glutInitDisplayMode(GLUT_DEPTH | GLUT_RGB | GLUT_SINGLE);
    glutInitWindowSize(LADO_JANELA, LADO_JANELA);
    glutCreateWindow(TITULO);
    glutDisplayFunc(desenha);
    glutMainLoop();
    return 0;
}
