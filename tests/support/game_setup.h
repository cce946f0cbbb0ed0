// SPDX-FileCopyrightText: 2026 The snake_game developers
//
// SPDX-License-Identifier: MIT

// Game states that tests, benchmarks and the fuzz target set up directly on
// the process-wide variables, bypassing start-up.
#pragma once

#include "state.h"

// Frees every segment behind the head. Segments come from malloc, as the
// tick's own do.
void release_body();

// The start of a game (start_game()), its food line kept out of standard
// output and its food taken off the board, for a test that places its own.
// Frees any body first. The frame's view stays start_game()'s, with its
// food, until the caller publishes one.
void start_empty_game();

// Appends a segment at (row, col) after the last one and returns it.
snaik_tip* append_segment(unsigned char row, unsigned char col);

// A snake of `segments` cells laid back and forth over the rows from row 0
// (left to right, then right to left), its head at the far end and heading
// on along its row; one food at `food_cell`, `points` as the score, the game
// running, on top of start_empty_game().
void set_long_game(int segments, int points, int food_cell = board_cells - 1);
