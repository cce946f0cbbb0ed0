// SPDX-FileCopyrightText: 2026 The snake_game developers
//
// SPDX-License-Identifier: MIT

// The frame tests' window in the browser build: the page's canvas, with
// the WebGL context Emscripten's GLUT creates on it.
#include <GL/freeglut.h>

#include <cstddef>

#include "frame_window.h"

void open_frame_window(int side) {
  static bool open = false;  // one canvas for every suite of the program
  if (open) return;
  open = true;
  int argc = 1;
  char name[] = "frame_test";
  char* argv[] = {name, nullptr};
  glutInit(&argc, argv);
  glutInitDisplayMode(0);
  glutInitWindowSize(side, side);
  glutCreateWindow("frame test");
}

std::vector<unsigned char> read_frame(int side) {
  glFinish();
  // WebGL reads only RGBA; the tests compare RGB.
  const std::size_t count = static_cast<std::size_t>(side) * side;
  std::vector<unsigned char> rgba(count * 4);
  glPixelStorei(GL_PACK_ALIGNMENT, 1);
  glReadPixels(0, 0, side, side, GL_RGBA, GL_UNSIGNED_BYTE, rgba.data());
  std::vector<unsigned char> rgb(count * 3);
  for (std::size_t i = 0; i < count; ++i) {
    rgb[i * 3] = rgba[i * 4];
    rgb[i * 3 + 1] = rgba[i * 4 + 1];
    rgb[i * 3 + 2] = rgba[i * 4 + 2];
  }
  return rgb;
}
