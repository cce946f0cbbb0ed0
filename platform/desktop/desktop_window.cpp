// SPDX-FileCopyrightText: 2026 The snake_game developers
//
// SPDX-License-Identifier: MIT

// The desktop's window class (X11): WM_CLASS, which freeglut leaves unset.
// See platform.h.
#include <GL/glx.h>
#include <X11/Xutil.h>

#include <string>

#include "platform.h"

void set_window_class(const char* name) {
  // freeglut renders into the X window itself, so the current GLX drawable
  // is the window, on GLUT's own connection to the server.
  Display* const display = glXGetCurrentDisplay();
  const GLXDrawable window = glXGetCurrentDrawable();
  if (display == nullptr || window == 0) return;
  std::string instance(name);
  std::string class_name(name);
  XClassHint hint{instance.data(), class_name.data()};
  XSetClassHint(display, window, &hint);
  XFlush(display);
}
