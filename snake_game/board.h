// SPDX-FileCopyrightText: 2026 The snake_game developers
//
// SPDX-License-Identifier: MIT

// The board and the rules' numbers, with nothing of the game's state: the
// board's size, where a game starts, the direction codes, the delay rule and
// the view of the board that a frame draws. The game's state (state.h) is
// built on them, and so is the trace reader (trace_reader/), which replays a
// trace by the same numbers without linking the game.
#pragma once

#include <vector>

constexpr int board_size = 16;                        // rows and columns
constexpr int board_cells = board_size * board_size;  // cells in a board
constexpr unsigned char unplaced = board_size;        // row and col of a new, unmoved segment

// Where a game starts: the head's cell, and the delay before each tick at
// first, in nanoseconds (half a second).
constexpr unsigned char start_row = 2;
constexpr unsigned char start_col = 2;
constexpr int start_delay = 500000000;

// The speed-up parameter of the delay rule, as a game starts and stays.
constexpr float start_spid_multiplier = 0.01F;

// Direction codes: the latest move, the next one, a trace's "SAS " lines.
// A new game heads up.
constexpr unsigned char dir_up = 0;     // row + 1
constexpr unsigned char dir_down = 1;   // row - 1
constexpr unsigned char dir_right = 2;  // col + 1
constexpr unsigned char dir_left = 3;   // col - 1

// The delay rule: the delay after a food is eaten, from the delay before it,
// in nanoseconds. Divided by 1.1 - multiplier in double precision, the
// float widened first (so 1.0900000002235175 for 0.01F), and truncated
// toward zero. Called by apol(int&) and by the trace reader.
constexpr int shortened_delay(int delay, float multiplier) {
  return static_cast<int>(delay / (1.1 - static_cast<double>(multiplier)));
}

// --- What a frame draws ----------------------------------------------------

struct board_cell {
  unsigned char row;
  unsigned char col;
};

// The move rule: the cell one move from `c` the way of direction `code`,
// the board's edges wrapping round (up from row 15 is row 0, left from
// column 0 is column 15). The game moves its head by it, the trace reader
// checks each move by it, and a link's trace is rebuilt by it.
constexpr board_cell step(board_cell c, int code) {
  switch (code) {
    case dir_up: return {static_cast<unsigned char>((c.row + 1) % board_size), c.col};
    case dir_down: return {static_cast<unsigned char>((c.row + board_size - 1) % board_size), c.col};
    case dir_right: return {c.row, static_cast<unsigned char>((c.col + 1) % board_size)};
    default: return {c.row, static_cast<unsigned char>((c.col + board_size - 1) % board_size)};
  }
}

// The direction straight back from `code`: the move the steering refuses
// after a move that way.
constexpr int reverse_of(int code) {
  constexpr int reverse[] = {dir_down, dir_up, dir_left, dir_right};
  return reverse[code & 3];
}

// The board, the chain and the score as a frame draws them: the game
// publishes one after every update (state.h), and the trace reader holds
// one after every tick it replays.
struct frame_view {
  unsigned char map[board_cells];    // the board, row-major (row * 16 + col): 0 empty, 1 food
  std::vector<board_cell> segments;  // every segment's cell, head first; (16, 16) until its first move
  int score;
};
