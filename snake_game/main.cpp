// SPDX-FileCopyrightText: 2026 The snake_game developers
//
// SPDX-License-Identifier: MIT

// snake_game: start-up. Sets up the state, opens the window, starts the tick
// thread and hands the main thread to GLUT for good.
#include <GL/freeglut.h>

#include <cstring>
#include <optional>
#include <thread>

#include "answer.h"
#include "draw.h"
#include "platform.h"
#include "state.h"
#include "steering.h"
#include "tick.h"

static_assert(key_left == GLUT_KEY_LEFT && key_up == GLUT_KEY_UP && key_right == GLUT_KEY_RIGHT &&
                  key_down == GLUT_KEY_DOWN,
              "steering's key values are GLUT's");

namespace {

// --help and --version, the two arguments the game reads itself: each
// prints and ends the program before anything else happens, with the
// status answer() gives. Every other argument goes to GLUT.
std::optional<int> answered_by_itself(int argc, char** argv) {
  for (int i = 1; i < argc; ++i) {
    if (std::strcmp(argv[i], "--version") == 0) {
      return answer("snake_game", "snake_game " SNAKE_VERSION "\n");
    }
    if (std::strcmp(argv[i], "--help") == 0) {
      return answer("snake_game",
                    "Usage: snake_game [GLUT options]\n"
                    "A one-player snake game on a 16 x 16 board whose edges wrap around.\n"
                    "Steer with the arrow keys; close the window to end. A trace of every\n"
                    "tick and every special key goes to standard output.\n"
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
  hold_standard_streams();

  start_game();  // the first food and its line come before any window

  glutInit(&argc, argv);
  glutInitDisplayMode(0);  // RGBA, single-buffered, no depth buffer
  glutInitWindowSize(800, 800);
  glutInitWindowPosition(100, 100);
  prepare_window_watch("snake_game");
  glutCreateWindow("Hello world!");
  set_window_class("snake_game");  // after GLUT's own set-up of the window, which it leaves as it is
  end_with_window();
  glutDisplayFunc(displayMe);

  // Detached: closing the window calls exit() from inside glutMainLoop while
  // the thread sleeps or ticks, and the thread simply ends with the process.
  std::thread(task).detach();

  glutSpecialFunc(TEST);
  glutMainLoop();
  return 0;
}
