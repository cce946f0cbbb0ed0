// SPDX-FileCopyrightText: 2026 The snake_game developers
//
// SPDX-License-Identifier: MIT

// hello_polygon: one window, one white polygon.
#include <GL/freeglut.h>

#include <cstring>
#include <optional>

#include "answer.h"
#include "platform.h"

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

// --help and --version print and end the program before the window opens,
// with the status answer() gives; every other argument goes to GLUT.
std::optional<int> answered_by_itself(int argc, char** argv) {
  for (int i = 1; i < argc; ++i) {
    if (std::strcmp(argv[i], "--version") == 0) {
      return answer("hello_polygon", "hello_polygon " SNAKE_VERSION "\n");
    }
    if (std::strcmp(argv[i], "--help") == 0) {
      return answer("hello_polygon",
                    "Usage: hello_polygon [GLUT options]\n"
                    "Opens a 400 x 300 window with one white polygon; close it to end.\n"
                    "\n"
                    "  --help       print this and exit\n"
                    "  --version    print the version and exit\n"
                    "\n"
                    "Every other argument goes to GLUT, such as -display DISPLAY.\n");
    }
  }
  return std::nullopt;
}

}  // namespace

int main(int argc, char** argv) {
  if (const std::optional<int> status = answered_by_itself(argc, argv)) return *status;
  glutInit(&argc, argv);
  glutInitDisplayMode(0);  // RGBA, single-buffered, no depth buffer
  glutInitWindowSize(400, 300);
  glutInitWindowPosition(100, 100);
  prepare_window_watch("hello_polygon");
  glutCreateWindow("Hello world!");
  end_with_window();
  glutDisplayFunc(displayMe);
  glutMainLoop();
  return 0;
}
