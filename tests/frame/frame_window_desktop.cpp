// SPDX-FileCopyrightText: 2026 The snake_game developers
//
// SPDX-License-Identifier: MIT

#include <GL/freeglut.h>

#include "frame_window.h"
#include "x_session.h"

void open_frame_window(int side) {
  static bool open = false;  // one window for every suite of the program
  if (open) return;
  open = true;
  int argc = 1;
  char name[] = "frame_test";
  char* argv[] = {name, nullptr};
  glutInit(&argc, argv);
  glutInitDisplayMode(0);
  glutInitWindowSize(side, side);
  glutInitWindowPosition(100, 100);
  glutCreateWindow("frame test");
  glutDisplayFunc([] {});
  glutMainLoopEvent();  // map the window
  // Xlib ends the process if the server goes away under an open connection.
  before_server_stops([] { glutExit(); });
}

std::vector<unsigned char> read_frame(int side) {
  glFinish();
  std::vector<unsigned char> pixels(static_cast<std::size_t>(side) * side * 3);
  glReadBuffer(GL_FRONT);
  glPixelStorei(GL_PACK_ALIGNMENT, 1);
  glReadPixels(0, 0, side, side, GL_RGB, GL_UNSIGNED_BYTE, pixels.data());
  return pixels;
}
