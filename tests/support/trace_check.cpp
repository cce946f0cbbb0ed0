// SPDX-FileCopyrightText: 2026 The snake_game developers
//
// SPDX-License-Identifier: MIT

#include "trace_check.h"

#include <algorithm>

#include "trace_reader.h"

// Turns a game's trace into its final state by feeding whole lines to a reader whose callbacks
// fill one result. Each tick overwrites the head and body, so the last one stands, while keys add
// up over the run. The steering functions take the head and food cells from that result and pick
// the shorter way round the board.
trace_replay replay_trace(const std::string& out) {
  trace_replay r;
  trace_reader reader;
  reader.on_tick([&r](const trace_tick& tick) {
    r.ticks = tick.tick;
    r.foods = tick.view.score / 100;
    r.game_over = tick.game_over;
    r.head_row = tick.view.segments[0].row;
    r.head_col = tick.view.segments[0].col;
    r.body = static_cast<int>(tick.view.segments.size()) - 1;
    r.body_cells.clear();
    for (std::size_t i = 1; i < tick.view.segments.size(); ++i) {
      r.body_cells.emplace_back(tick.view.segments[i].row, tick.view.segments[i].col);
    }
    for (int cell = 0; cell < board_cells; ++cell) {
      if (tick.view.map[cell] == 1) {
        r.food_row = cell / board_size;
        r.food_col = cell % board_size;
      }
    }
  });
  reader.on_key([&r](const trace_key& key) {
    if (key.arrow == 0) {
      ++r.goal_lines;
    } else {
      r.arrows.push_back(key.arrow);
    }
  });
  // Up to the last whole line: a game still running may be inside one.
  const std::size_t end = out.rfind('\n');
  if (end != std::string::npos) reader.feed(out.data(), end + 1);
  if (!reader.finish()) {
    r.faults.push_back("line " + std::to_string(reader.fault()->line) + ": " + reader.fault()->reason);
  }
  return r;
}

int direction_towards_food(int head_row, int head_col, int food_row, int food_col) {
  // Adding 16 keeps the sum from going negative, since % in C++ takes the dividend's sign. Head
  // column 2 and food column 14 give 12, over half the board, so the answer is left: 4 steps
  // instead of 12.
  const int up = (food_row - head_row + 16) % 16;
  const int right = (food_col - head_col + 16) % 16;
  if (right != 0) return right <= 8 ? 2 : 3;
  return up <= 8 ? 0 : 1;
}

const char* arrow_towards_food(const trace_replay& replay) {
  static const char* const keysyms[] = {"Up", "Down", "Right", "Left"};
  return keysyms[direction_towards_food(replay.head_row, replay.head_col, replay.food_row, replay.food_col)];
}

std::size_t line_at(const std::string& text, std::size_t offset) {
  // Only newlines before the offset count, so a newline byte belongs to the line it ends.
  return 1 + static_cast<std::size_t>(std::count(text.begin(), text.begin() + static_cast<long>(offset), '\n'));
}
