// SPDX-FileCopyrightText: 2026 The snake_game developers
//
// SPDX-License-Identifier: MIT

#include "game_setup.h"

#include <algorithm>
#include <cstdlib>
#include <new>

#include "redirected_stdout.h"
#include "tick.h"

// Builds game states directly on the global snake, board and score. A setup frees the old body,
// restarts the game, clears the board and then links segments from malloc behind the head, which
// is a global itself and so is not freed.
void release_body() {
  for (snaik_tip* p = snaik.next; p != nullptr;) {
    snaik_tip* next = p->next;
    std::free(p);
    p = next;
  }
  snaik.next = nullptr;
}

void start_empty_game() {
  release_body();
  {
    const quiet_stdout quiet;
    start_game();
  }
  std::fill(std::begin(map), std::end(map), 0);
}

snaik_tip* append_segment(unsigned char row, unsigned char col) {
  snaik_tip* last = &snaik;
  while (last->next != nullptr) last = last->next;
  auto* segment = new (std::malloc(sizeof(snaik_tip))) snaik_tip;
  segment->row = row;
  segment->col = col;
  last->next = segment;
  return segment;
}

void set_long_game(int segments, int points, int food_cell) {
  start_empty_game();
  // The k-th cell of the back-and-forth path.
  auto row_of = [](int k) { return k / board_size % board_size; };
  // Odd rows are mirrored so that neighbouring k stay on touching cells: on a board 16 wide, k =
  // 15 is (0, 15) and k = 16 is (1, 15).
  auto col_of = [&](int k) { return row_of(k) % 2 == 0 ? k % board_size : board_size - 1 - k % board_size; };
  snaik.row = static_cast<unsigned char>(row_of(segments - 1));
  snaik.col = static_cast<unsigned char>(col_of(segments - 1));
  // Counts down because append_segment adds at the tail, so cell 0 becomes the snake's end.
  for (int k = segments - 2; k >= 0; --k) {
    append_segment(static_cast<unsigned char>(row_of(k)), static_cast<unsigned char>(col_of(k)));
  }
  map[food_cell] = 1;
  score = points;
  const std::lock_guard<spin_mutex> lock(steer_mutex);
  // Rows of even number run left to right.
  direction = goal_direction = row_of(segments - 1) % 2 == 0 ? dir_right : dir_left;
}
