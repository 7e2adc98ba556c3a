// revolucao_final: a solid of revolution and its curvature.
//
// Keys (case-sensitive):
//   x / X   turn about X by +1 / -1 degree
//   y / Y   turn about the solid's axis by +1 / -1 degree
//   w / s   move the selected vertex up / down the profile
//   q / e   move the selected vertex to the next / previous ring
//   n       grey wireframe with the local frame at the selected vertex
//           (normal green, tangent along the profile red, tangent around the axis blue)
//   g       wireframe coloured by Gaussian curvature (smallest red, middle green, largest blue)
//   m       wireframe coloured by mean curvature (same ramp)
// Close the window to quit.

#include <GL/glut.h>

#include "shell/callbacks.h"

int main(int argc, char** argv)
{
    glutInit(&argc, argv);
    glutInitDisplayMode(GLUT_DEPTH | GLUT_RGB | GLUT_SINGLE);
    glutInitWindowSize(LADO_JANELA, LADO_JANELA);
    glutCreateWindow(TITULO);
    init();
    pede_redesenho = glutPostRedisplay;
    glutDisplayFunc(display);
    glutReshapeFunc(altera_tamanho);
    glutKeyboardFunc(KeyboardFunc);
    glutMainLoop();
    return 0;
}
