// SPDX-FileCopyrightText: 2026 The snake_game developers
//
// SPDX-License-Identifier: MIT

#include "programs.h"

#include <cstdlib>
#include <ctime>

std::vector<std::string> first_food_at(int row, int col) {
  // The food's row is the first draw after srand(time), its column the second.
  std::time_t seconds = 1800000000;
  for (;; ++seconds) {
    std::srand(static_cast<unsigned>(seconds));
    const int drawn_row = std::rand() % 16;  // NOLINT(concurrency-mt-unsafe): the test's own thread
    const int drawn_col = std::rand() % 16;  // NOLINT(concurrency-mt-unsafe)
    if (drawn_row == row && drawn_col == col) break;
  }
  // AddressSanitizer wants its runtime first among the libraries; the
  // preload comes before it, and only adds a function that it does not wrap.
  const char* asan = std::getenv("ASAN_OPTIONS");  // NOLINT(concurrency-mt-unsafe)
  return {std::string("LD_PRELOAD=") + FIXED_TIME_PATH, "SNAKE_TEST_TIME=" + std::to_string(seconds),
          std::string("ASAN_OPTIONS=") + (asan != nullptr ? std::string(asan) + ":" : "") + "verify_asan_link_order=0"};
}

std::string snake_game_path() { return SNAKE_GAME_PATH; }
std::string hello_polygon_path() { return HELLO_POLYGON_PATH; }
std::string snake_replay_path() { return SNAKE_REPLAY_PATH; }
std::string snake_keep_path() { return SNAKE_KEEP_PATH; }
