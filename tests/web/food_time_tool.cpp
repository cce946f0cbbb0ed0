// SPDX-FileCopyrightText: 2026 The snake_game developers
//
// SPDX-License-Identifier: MIT

// food_time ROW COL: a calendar time, in seconds, at which srand() and two
// rand() % 16 of the browser build's C library draw (ROW, COL), as the game
// draws its first food. The browser tests fix the page's clock to it.
#include <cstdio>
#include <cstdlib>

int main(int argc, char** argv) {
  const int row = argc == 3 ? std::atoi(argv[1]) : -1;
  const int col = argc == 3 ? std::atoi(argv[2]) : -1;
  if (row < 0 || row > 15 || col < 0 || col > 15) {
    std::fprintf(stderr, "usage: food_time ROW COL  (each 0 to 15)\n");
    return 2;
  }
  for (long seconds = 1800000000;; ++seconds) {
    std::srand(static_cast<unsigned>(seconds));
    const int drawn_row = std::rand() % 16;  // NOLINT(concurrency-mt-unsafe): one thread
    const int drawn_col = std::rand() % 16;  // NOLINT(concurrency-mt-unsafe)
    if (drawn_row == row && drawn_col == col) {
      std::printf("%ld\n", seconds);
      return 0;
    }
  }
}
