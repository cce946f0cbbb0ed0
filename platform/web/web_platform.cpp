// SPDX-FileCopyrightText: 2026 The snake_game developers
//
// SPDX-License-Identifier: MIT

// The browser tab's answers to platform.h. Only the game's end needs doing:
// the page is told, and says so over the board with the score. A page's
// standard streams are the program's own (output.cpp buffers standard
// output for the page before main()), a tab has no window class (the page's
// title and icon stand for the window), and a worker's sleeps have no timer
// slack to set.
#include <emscripten/em_asm.h>

#include "platform.h"

void hold_standard_streams() {}

void set_window_class(const char* /*name*/) {}

void prepare_tick_thread() {}

void end_with_window(const char* /*program*/) {}

// Queued for the page's thread (Module.onGameOver, page.js): the tick
// thread goes on at once.
void announce_game_over(int score) {
  MAIN_THREAD_ASYNC_EM_ASM(
      {
        if (Module['onGameOver']) Module['onGameOver']($0);
      },
      score);
}
