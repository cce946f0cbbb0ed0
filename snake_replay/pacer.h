// SPDX-FileCopyrightText: 2026 The snake_game developers
//
// SPDX-License-Identifier: MIT

// The pace of a replay: which tick of a recorded game the board shows at a
// given moment, at a given speed, paused or not; for the desktop's window
// (show.cpp) and the browser's watch view (watch_web.cpp) alike.
//
// It holds the ticks a source has read ahead of the board, a bounded number,
// and the last ones shown, as many, for stepping back. Each tick is due its
// own delay (the game's sleep before it) after the one before, divided by
// the speed; a tick that comes late (a live game's pipe, a page that was
// hidden) is shown at once, and the pace goes on from it. At most one tick
// is taken a call, so ticks of no delay come one a frame. The clock is the
// caller's: every moment is passed in. No thread of its own, no lock: the
// caller keeps it on one thread, or under its own lock.
//
// A seek to a tick it no longer holds (back past what it has kept, or
// ahead past what it has read) is the source's to serve: the pacer says
// which tick it wants, forgets the rest, and takes the source's ticks again
// from wherever the source starts, keeping only the last ones before the
// tick wanted.
#pragma once

#include <chrono>
#include <cstddef>
#include <deque>
#include <optional>

#include "board.h"

// A moment on the caller's clock: time since an origin of its choosing.
using pace_time = std::chrono::nanoseconds;

// One tick of the game, as a source hands it over: tick 0 is the start (the
// first food placed).
struct paced_tick {
  int tick;
  int delay;  // nanoseconds the game slept before it (0 for the start)
  bool game_over;
  frame_view view;
};

class replay_pacer {
 public:
  // The speeds the player may choose, and how far a step changes it.
  static constexpr double slowest = 1.0 / 16;
  static constexpr double fastest = 64;

  // A tick due but not yet shown this long after its time has come late:
  // it is shown at once, and the pace goes on from it.
  static constexpr pace_time behind = std::chrono::milliseconds(100);

  // `restartable`: the source can start again from its first tick (a file),
  // for a seek back past what is kept; else such a seek stops at the oldest
  // tick kept (standard input). `ahead`: how many ticks it reads ahead of
  // the board, and keeps behind it.
  explicit replay_pacer(bool restartable, std::size_t ahead = 64);

  // --- The source's side --------------------------------------------------

  // Whether the source should read on: fewer ticks wait than it holds, or a
  // seek wants ticks the pacer has not got.
  bool wants_ticks() const;

  // The next tick the source has read, in order.
  void add(paced_tick tick);

  // No tick comes after those added (the trace has ended, or its fault).
  void source_ended();
  bool source_has_ended() const { return ended_; }

  // The source has read all a game still being played has written so far
  // (a file followed as it is written): the ticks waiting are behind the
  // game, and from now on each is shown as soon as it is there, one a call,
  // so that the board catches up with the game and stays with it, until it
  // is paused or sought.
  void at_live_edge() { live_ = true; }

  // The tick a seek wants that the pacer no longer holds, behind what it has
  // kept: the source must start again from its first tick (it may skip
  // through to this one). None when no such seek waits.
  std::optional<int> wants_from_start() const { return from_start_; }

  // The source has started again from its first tick, for wants_from_start().
  void restarted();

  // --- The board's side ---------------------------------------------------

  // The tick the board shows, if any yet.
  const paced_tick* shown() const { return shown_ ? &*shown_ : nullptr; }

  // The tick the board shows, and the newest read: the last of the game,
  // once the source has ended.
  std::optional<int> newest() const;

  // Takes the next tick if it is due at `now`, or the tick a seek wanted once
  // it has come. True when the board changed.
  bool advance(pace_time now);

  // When the next tick falls due, if one waits and the pace runs; the
  // caller asks for a frame then (or at once, if that has passed).
  std::optional<pace_time> next_due() const;

  // Whether the board waits for ticks the source has yet to bring: the
  // next while the pace runs, or the tick a seek wants. The caller then
  // looks again once they may have come.
  bool waits_for_source() const;

  // --- The player's controls ----------------------------------------------

  double speed() const { return speed_; }
  // The speed, within slowest and fastest; the tick under way keeps the
  // part of its delay already waited, in proportion.
  void set_speed(double speed, pace_time now);

  bool paused() const { return paused_; }
  // Holds the board on its tick, or goes on from it: the next tick then
  // comes after its whole delay from `now`.
  void pause(bool hold, pace_time now);

  // Pauses, and shows the tick `tick` (clamped to the game's ticks) at once
  // if the pacer holds it, or once the source brings it. True when the board
  // changed now.
  bool seek(int tick, pace_time now);

  // seek() by `ticks` from the tick shown: 1 forward, -1 back.
  bool step(int ticks, pace_time now);

 private:
  void show(paced_tick tick, pace_time due);
  void keep(paced_tick tick);  // behind the board, the oldest going past `ahead_`

  bool restartable_;
  std::size_t ahead_;
  std::deque<paced_tick> next_;  // read, not yet shown
  std::deque<paced_tick> kept_;  // shown before the tick shown, the latest last
  std::optional<paced_tick> shown_;
  bool shown_kept_ = false;  // shown_ is kept_'s already, or must not be kept: show() leaves it
  pace_time due_{};          // when the tick shown was due
  double speed_ = 1;
  bool paused_ = false;
  bool ended_ = false;
  bool live_ = false;              // the ticks are shown as they come: the source is at a live game's present
  std::optional<int> wanted_;      // a seek's tick, not yet shown
  std::optional<int> from_start_;  // a seek's tick that the source must start again for
  int last_added_ = -1;            // the newest tick the source has handed over
};
