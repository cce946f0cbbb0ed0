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

// The state start-up leaves before its first food: the head alone at (2, 2)
// heading up, an empty board, no points, the first delay, the game running.
// Frees any body first.
void set_start_game();

// Appends a segment at (row, col) after the last one and returns it.
snaik_tip* append_segment(unsigned char row, unsigned char col);

// A snake of `segments` cells laid back and forth over the rows from row 0
// (left to right, then right to left), its head at the far end and heading
// on along its row; one food at `food_cell`, `points` as the score, the game
// running. Frees any body first.
void set_long_game(int segments, int points, int food_cell = board_cells - 1);
