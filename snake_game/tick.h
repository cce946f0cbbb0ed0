// SPDX-FileCopyrightText: 2026 The snake_game developers
//
// SPDX-License-Identifier: MIT

// The tick: the game's clock and rule engine, run on the tick thread.
#pragma once

#include <cstddef>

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

// How the tick thread waits out each delay: sleep_nanoseconds. Tests point it
// at a recorder.
extern void (*sleep_delay)(int nanoseconds);

// Where growth takes a new segment's memory: std::malloc. Tests point it at a
// failing allocator; on null the snake does not grow and the chain is kept.
extern void* (*allocate_segment)(std::size_t size);
