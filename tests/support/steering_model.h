// SPDX-FileCopyrightText: 2026 The snake_game developers
//
// SPDX-License-Identifier: MIT

// The game's two threads as the steering sees them, step by step: an
// oracle for the trace reader's replay of the keys, written apart from it
// and from the game's library.
//
// The GLUT thread, for each special key: reads the goal; writes
// "goal_direction: G"; for an arrow, writes its line, then applies the rule
// (the goal takes the arrow's direction unless that reverses the latest
// move). The tick thread, for each tick: writes the head, then the empty
// line and the dashes in one piece; latches the goal into the latest move;
// moves and writes the head; writes "TEST: 0"; reads the goal; writes
// "SAS G". Each read, apply and latch is a step of its own that writes
// nothing, so the two threads' steps can come in any order.
//
// The game is one segment that never reaches its food: the first food at
// row 10, column 10, and at most seven ticks from (2, 2).
#pragma once

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

constexpr int model_ticks = 7;  // the most ticks a model game plays

// The trace of a model game of `ticks` ticks (at most model_ticks) with the
// special keys `keys` (GLUT values: 100 to 103 the arrows, any other only
// traced) pressed in that order, the threads' steps interleaved by `order`:
// at each step 'k' takes the GLUT thread's next step and 't' the tick
// thread's; a thread with no step left gives its turn to the other, and
// once `order` runs out the tick thread goes first.
std::string interleaved_trace(const std::vector<int>& keys, int ticks, std::string_view order);

// How many whole lines from the start of `trace` some model game writes,
// with whatever keys in whatever order of the threads' steps: all of them
// when the trace is such a game's (cut anywhere between two lines), else
// the lines before the first that none can write.
std::size_t lines_a_model_game_writes(std::string_view trace);
