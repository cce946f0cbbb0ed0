// SPDX-FileCopyrightText: 2026 The snake_game developers
//
// SPDX-License-Identifier: MIT

// Replays the game's standard-output trace against the rules: every line
// well-formed, every tick's shift, collision test, move, eating and growth
// as the state before it demands, and every key traced as GLUT reported it.
#pragma once

#include <string>
#include <utility>
#include <vector>

struct trace_replay {
  std::vector<std::string> faults;              // empty when the trace keeps the rules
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
// the end is ignored.
trace_replay replay_trace(const std::string& out);

// The direction code (0 up, 1 down, 2 right, 3 left, as the game's) that
// heads from the head's cell for the food's the short way round the board,
// columns first; up when they are the same cell.
int direction_towards_food(int head_row, int head_col, int food_row, int food_col);

// The arrow key of that direction after the replayed trace, by its X keysym
// name ("Up", "Down", "Right", "Left").
const char* arrow_towards_food(const trace_replay& replay);
