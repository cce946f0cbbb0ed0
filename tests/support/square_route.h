// SPDX-FileCopyrightText: 2026 The snake_game developers
//
// SPDX-License-Identifier: MIT

// The end of a real game, steered from its trace: round the 2 x 2 square
// whose corner (3, 2) holds every food (the clock fixed so that each food
// lands there, as first_food_at(3, 2) does), so each lap eats, until the
// snake is long enough to run into itself. After each tick the key for the
// next cell is pressed; a key that comes after the next tick's latch only
// turns a tick later, and the cell it then leaves the square for is steered
// back to it, so no key needs to be quicker than a tick.
#pragma once

#include <string>

// The arrow to press after the last complete tick of `trace`, by its X
// keysym name ("Up", "Down", "Right", "Left").
const char* arrow_round_the_square(const std::string& trace);
