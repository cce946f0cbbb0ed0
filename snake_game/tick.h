// SPDX-FileCopyrightText: 2026 The snake_game developers
//
// SPDX-License-Identifier: MIT

// The game's rules: the start of a game, the food placement with its eating
// rule, and the tick, the game's clock and rule engine, run on the tick
// thread. They change the state of state.h and write their trace lines
// through trace.h.
#pragma once

#include <cstddef>
#include <ctime>

// The start of a game: the head alone on its start cell heading up, the
// board empty, no points, the first delay, the game running; then the first
// food, placed and traced by apol(), and the frame's first view. Called once
// by start-up, before the window and the tick thread exist; tests,
// benchmarks and the fuzz target call it for each game they set up, once
// they have released any body (the game itself never releases one).
void start_game();

// Places the first food. Called by start_game().
void apol();

// Places a new food after one was eaten, shortens `delay` by the speed-up
// factor and adds 100 to `score`. Called by tick() with `spid`.
void apol(int& delay);

// Shifts every segment after the head into its predecessor's place and tests
// the head against the body, tracing each step; clears `running` on a
// collision. Called by tick() with `play`.
void tail(bool& running);

// One tick's work after the delay: shift and collision test, latch of
// `goal_direction`, the head's move with wrap-around, eating and growth, the
// trace, and the frame view's update. Needs no thread and no window.
void tick();

// The tick thread's body: sleeps `spid` nanoseconds, ticks, and repeats
// while `play` is true. Started by start-up; returns when the game is over,
// once it has told the platform so (platform.h).
void task();

// A relative sleep of `nanoseconds`, resumed after a signal; 0 or less
// returns at once.
void sleep_nanoseconds(int nanoseconds);

// How the tick thread waits out each delay: sleep_nanoseconds. Tests and
// benchmarks point it at a recorder.
extern void (*sleep_delay)(int nanoseconds);

// The clock food placement seeds from, in seconds: the calendar's
// (std::time). Tests, fuzz targets and benchmarks point it at their own, to
// put each food where they want it.
extern std::time_t (*food_clock)();

// Where growth takes a new segment's memory: std::malloc. Tests point it at a
// failing allocator; on null the snake does not grow and the chain is kept.
extern void* (*allocate_segment)(std::size_t size);
