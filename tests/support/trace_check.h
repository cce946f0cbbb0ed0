// SPDX-FileCopyrightText: 2026 The snake_game developers
//
// SPDX-License-Identifier: MIT

// The game's standard-output trace replayed against the rules by the trace
// reader (trace_reader/), in the form the tests take it: the state after
// the last whole tick, and the keys; and the food-seeking steer that tests
// play the real game with.
#pragma once

#include <cstddef>
#include <string>
#include <utility>
#include <vector>

struct trace_replay {
  std::vector<std::string> faults;              // empty when the trace keeps the rules, else "line N: reason"
  int ticks = 0;                                // complete ticks
  int foods = 0;                                // foods eaten
  int body = 0;                                 // segments behind the head after the last tick
  std::vector<std::pair<int, int>> body_cells;  // their (row, col), in chain order; (16, 16) unplaced
  bool game_over = false;                       // a tick wrote the collision block
  int goal_lines = 0;                           // "goal_direction: " lines: one per special key
  std::vector<int> arrows;                      // the arrow keys' values (100 to 103), in order
  int head_row = 2, head_col = 2;               // after the last complete tick
  int food_row = -1, food_col = -1;             // where the food lies after it
};

// Checks `out` up to its last complete tick; an unfinished tick or line at
// the end is ignored (the trace reader faults a line cut short; a game
// still running may be inside one).
trace_replay replay_trace(const std::string& out);

// The direction code (0 up, 1 down, 2 right, 3 left, as the game's) that
// heads from the head's cell for the food's the short way round the board,
// columns first; up when they are the same cell.
int direction_towards_food(int head_row, int head_col, int food_row, int food_col);

// The arrow key of that direction after the replayed trace, by its X keysym
// name ("Up", "Down", "Right", "Left").
const char* arrow_towards_food(const trace_replay& replay);

// The number (from 1) of the line of `text` that begins at or holds byte
// `offset`, as the trace reader counts its lines.
std::size_t line_at(const std::string& text, std::size_t offset);
