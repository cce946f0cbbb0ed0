// SPDX-FileCopyrightText: 2026 The snake_game developers
//
// SPDX-License-Identifier: MIT

// Fuzz target: arbitrary sequences of special keys and ticks driven through
// the game's library, with the state checked against the rules after every
// step. Food placement reads the clock; the clock here is the input's own,
// so every run of an input is the same.
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <optional>

#include "game_setup.h"
#include "redirected_stdout.h"
#include "state.h"
#include "steering.h"
#include "tick.h"

namespace {

std::time_t input_clock = 0;

void* no_memory(std::size_t) { return nullptr; }

[[noreturn]] void broken(const char* rule) {
  std::fprintf(stderr, "rule broken: %s\n", rule);
  std::abort();
}

void check(bool holds, const char* rule) {
  if (!holds) broken(rule);
}

struct cell {
  int row, col;
};

cell step(cell c, int code) {
  switch (code) {
    case dir_up: return {(c.row + 1) % board_size, c.col};
    case dir_down: return {(c.row + board_size - 1) % board_size, c.col};
    case dir_right: return {c.row, (c.col + 1) % board_size};
    default: return {c.row, (c.col + board_size - 1) % board_size};
  }
}

bool adjacent(const snaik_tip* a, const snaik_tip* b) {
  const int dr = (a->row - b->row + board_size) % board_size;
  const int dc = (a->col - b->col + board_size) % board_size;
  return (a->col == b->col && (dr == 1 || dr == board_size - 1)) ||
         (a->row == b->row && (dc == 1 || dc == board_size - 1));
}

// What the model expects, kept beside the game's own state: a new game's
// at first.
struct model {
  int length = 1;  // segments, the head included
  int foods = 0;
  int delay = start_delay;
  bool running = true;
};

void check_state(const model& m) {
  check(snaik.row < board_size && snaik.col < board_size, "the head is on the board");
  int length = 1;
  for (const snaik_tip* p = &snaik; p->next != nullptr; p = p->next) {
    check(++length <= m.length, "the chain is no longer than its growths (so it has no cycle)");
    const snaik_tip* q = p->next;
    if (q->row == unplaced && q->col == unplaced) {
      check(q->next == nullptr, "only the last segment waits off the board");
    } else {
      check(q->row < board_size && q->col < board_size, "every segment is on the board or unplaced");
      check(adjacent(p, q), "every placed segment touches the one before it");
    }
  }
  check(length == m.length, "the chain holds the head and one segment a growth");
  check(score == 100 * m.foods, "the score is 100 a food");
  check(std::count(std::begin(map), std::end(map), 1) == 1, "exactly one food");
  check(std::count(std::begin(map), std::end(map), 0) == board_cells - 1, "cells hold 0 or 1");
  check(spid == m.delay, "the delay is shortened once a food, and never grows");
  check(play == m.running, "the game ends exactly at a collision");
}

void key(model& m, int value) {
  const unsigned char before = goal_direction;
  TEST(value, 0, 0);
  // The rule's own oracle: a key steers unless it has no direction or
  // reverses the latest move.
  const std::optional<unsigned char> wanted = direction_of_key(value);
  const bool refused = !wanted || *wanted == (direction ^ 1);
  check(goal_direction == (refused ? before : *wanted), "the steering rule");
  check_state(m);
}

void tick_once(model& m, bool memory) {
  if (!m.running) return;  // the loop has ended; keys still come
  // Predict the collision and the meal from the state before the tick.
  const cell head{snaik.row, snaik.col};
  for (const snaik_tip* p = snaik.next; p != nullptr; p = p->next) {
    if (p->row == head.row && p->col == head.col) m.running = false;
  }
  const cell target = step(head, goal_direction);
  const bool eats = map[target.row * board_size + target.col] == 1;
  if (eats) {
    ++m.foods;
    m.delay = static_cast<int>(m.delay / (1.1 - static_cast<double>(0.01F)));
    if (memory) ++m.length;
  }
  allocate_segment = memory ? std::malloc : no_memory;
  tick();
  allocate_segment = std::malloc;
  check(snaik.row == target.row && snaik.col == target.col, "the head moves one cell the latched way");
  check(direction == goal_direction, "the latch");
  check_state(m);
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  static const quiet_stdout quiet;          // the trace goes nowhere, for the whole run
  food_clock = [] { return input_clock; };  // the clock that food placement seeds from: the input's
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  release_body();
  input_clock = 1700000000 + (size > 0 ? data[0] : 0);
  start_game();
  model m;
  check_state(m);

  // Each byte is one step: its low four bits choose it.
  for (std::size_t i = 1; i < size; ++i) {
    const int op = data[i] & 0x0F;
    if (op < 4) {
      key(m, key_left + op);  // an arrow
    } else if (op < 6) {
      key(m, op == 4 ? 1 : 106);  // F1, Page Up: traced only
    } else if (op == 6) {
      input_clock += 1 + (data[i] >> 4);  // time passes: the next food lands elsewhere
    } else if (op == 7) {
      tick_once(m, false);  // a growth that finds no memory
    } else {
      tick_once(m, true);
    }
  }
  return 0;
}
