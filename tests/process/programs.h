// SPDX-FileCopyrightText: 2026 The snake_game developers
//
// SPDX-License-Identifier: MIT

// The programs under test: where the build put them, and how to start one
// with its clock fixed.
#pragma once

#include <string>
#include <vector>

// Where the built programs are (set by the build).
std::string snake_game_path();
std::string hello_polygon_path();
std::string snake_replay_path();
std::string snake_keep_path();

// Environment entries for child_process that fix the clock of the program
// started with them, and of nothing else: time() is the fixed_time preload's
// and always returns the time at which the game's first food lands on (row,
// col), as this C library's srand() and rand() draw it. Every later food
// lands there too.
std::vector<std::string> first_food_at(int row, int col);
