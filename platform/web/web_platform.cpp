// SPDX-FileCopyrightText: 2026 The snake_game developers
//
// SPDX-License-Identifier: MIT

// The browser tab's answers to platform.h. The game's end is told to the
// page, which says so with the score (notices.js) beside the board, or
// below it on a window about as tall as it is wide, covering none of it.
// The tick thread waits, before its first sleep, until the page starts the
// game (snake_start): the program runs meanwhile, its first food line
// written and its board drawn with the snake at the start, but nothing
// ticks until the player is ready (ready.js). A page's standard streams are
// the program's own (output.cpp buffers standard output for the page before
// main()), a tab has no window class (the page's title and icon stand for
// the window), and a worker's sleeps have no timer slack to set.
#include <emscripten/em_asm.h>
#include <emscripten/emscripten.h>

#include <condition_variable>
#include <mutex>

#include "platform.h"

namespace {

std::mutex start_mutex;
std::condition_variable start_signal;
bool started = false;

}  // namespace

// Called by the page once, on its own thread, when the player starts the
// game (or at once, on a page that does not wait).
extern "C" EMSCRIPTEN_KEEPALIVE void snake_start() {
  {
    const std::lock_guard<std::mutex> lock(start_mutex);
    started = true;
  }
  start_signal.notify_all();
}

void hold_standard_streams() {}

void set_window_class(const char* /*name*/) {}

// A page's title is its own (watch.html's, start.js's).
void set_window_title(const char* /*text*/) {}

void prepare_tick_thread() {
  std::unique_lock<std::mutex> lock(start_mutex);
  start_signal.wait(lock, [] { return started; });
}

void prepare_window_watch(const char* /*program*/) {}

void end_with_window() {}

// Each queued for the page's thread (Module.onMeal, Module.onGameOver,
// start.js): the tick thread goes on at once.
void announce_meal(int score) {
  MAIN_THREAD_ASYNC_EM_ASM(
      {
        if (Module['onMeal']) Module['onMeal']($0);
      },
      score);
}

void announce_game_over(int score) {
  MAIN_THREAD_ASYNC_EM_ASM(
      {
        if (Module['onGameOver']) Module['onGameOver']($0);
      },
      score);
}
