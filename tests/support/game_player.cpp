// SPDX-FileCopyrightText: 2026 The snake_game developers
//
// SPDX-License-Identifier: MIT

#include "game_player.h"

#include <random>

#include "redirected_stdout.h"
#include "state.h"
#include "steering.h"
#include "tick.h"
#include "trace_check.h"

namespace {

int chain_length() {
  int length = 0;
  for (const snaik_tip* p = &snaik; p != nullptr; p = p->next) ++length;
  return length;
}

// The arrow key that heads for the food the short way round the board.
int key_towards_food() {
  int food = 0;
  while (food < board_cells - 1 && map[food] != 1) ++food;
  return key_of_direction[direction_towards_food(snaik.row, snaik.col, food / board_size, food % board_size)];
}

}  // namespace

played_trace play_traced_game(int ticks, unsigned seed, bool collide,
                              const std::function<void(int delay)>& after_tick) {
  played_trace played;
  std::mt19937 random(seed);
  captured_stdout capture;
  capture.start();
  apol();
  publish_view();
  if (after_tick) after_tick(0);
  int square = -1;  // the square's next move, once it has begun
  unsigned char moves[4] = {};
  for (; played.ticks < ticks && play; ++played.ticks) {
    if (collide && square < 0 && chain_length() >= 5) {
      // On the latest move, a turn off it, then back the other two ways.
      const auto turn = static_cast<unsigned char>(direction < dir_right ? dir_right : dir_up);
      moves[0] = direction;
      moves[1] = turn;
      moves[2] = static_cast<unsigned char>(direction ^ 1);
      moves[3] = static_cast<unsigned char>(turn ^ 1);
      square = 0;
    }
    if (square >= 0) {
      TEST(key_of_direction[moves[square++ % 4]], 0, 0);
    } else {
      TEST(random() % 5 == 0 ? 100 + static_cast<int>(random() % 8) : key_towards_food(), 0, 0);
    }
    ++played.keys;
    const int delay = spid;
    tick();
    if (after_tick) after_tick(delay);
  }
  played.trace = capture.finish();
  return played;
}
