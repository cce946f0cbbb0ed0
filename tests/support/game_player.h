// SPDX-FileCopyrightText: 2026 The snake_game developers
//
// SPDX-License-Identifier: MIT

// Whole games played through the rules library as a player plays them:
// before every tick one special key, mostly the arrow that heads for the
// food, sometimes another (some of them refused, some not arrows at all).
// The trace is the game's own, as its program would write it.
#pragma once

#include <functional>
#include <string>

struct played_trace {
  std::string trace;  // everything the game wrote, the first food included
  int ticks = 0;      // ticks played
  int keys = 0;       // special keys pressed (one before each tick)
};

// Plays a new game (on start_empty_game()'s state) for `ticks` ticks or to
// its end, the random keys drawn from `seed`. With `collide`, once the
// snake has five segments it runs round a square of four cells, which takes
// the head back onto its fourth body segment: the game ends. `after_tick`,
// if set, is called after the start (with 0) and after every tick, with the
// delay slept before it (spid as it stood), while standard output is still
// captured.
played_trace play_traced_game(int ticks, unsigned seed, bool collide,
                              const std::function<void(int delay)>& after_tick = {});
