// hello_polygon: one window, one white polygon.
#include <GL/freeglut.h>

namespace {

// Drawn whenever GLUT asks (showing, exposing, resizing); never requested.
// With GL's defaults, white on black and identity transforms, the first two
// vertices meet at one window point, so the figure is a right triangle with
// its right angle at the window's centre.
void displayMe() {
  glClear(GL_COLOR_BUFFER_BIT);
  glBegin(GL_POLYGON);
  glVertex3f(0.5F, 0.0F, 0.5F);
  glVertex3f(0.5F, 0.0F, 0.0F);
  glVertex3f(0.0F, 0.5F, 0.0F);
  glVertex3f(0.0F, 0.0F, 0.5F);
  glEnd();
  glFlush();
}

}  // namespace

int main(int argc, char** argv) {
  glutInit(&argc, argv);
  glutInitDisplayMode(0);  // RGBA, single-buffered, no depth buffer
  glutInitWindowSize(400, 300);
  glutInitWindowPosition(100, 100);
  glutCreateWindow("Hello world!");
  glutDisplayFunc(displayMe);
  glutMainLoop();
  return 0;
}
