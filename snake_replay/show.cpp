// SPDX-FileCopyrightText: 2026 The snake_game developers
//
// SPDX-License-Identifier: MIT

// The window, not built yet: said so, with the status of a command that
// cannot be carried out.
#include "show.h"

#include <cstdio>

int show_game(trace_input& /*input*/, double /*speed*/, int /*glut_argc*/, char** /*glut_argv*/) {
  std::fprintf(stderr, "snake_replay: the window is not built yet; snake_replay --check FILE checks a game\n");
  return 2;
}
