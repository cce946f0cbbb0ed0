// SPDX-FileCopyrightText: 2026 The snake_game developers
//
// SPDX-License-Identifier: MIT

// The trace reader: reads a game's trace as either build writes it
// (docs/TRACE.md) and replays it against the rules, tick by tick: the head,
// the body's shift and collision test, every segment's ID, the food, the
// score, the delay before each tick, the keys and the game's end.
//
// It streams. The trace comes in pieces of any size, fed in order, and
// then finish(); the reader keeps what the rules need (the snake's cells
// and its segments' IDs) and at most one line's start, so its memory grows
// with the snake and never with the trace. It takes any bytes: the first
// line that breaks the rules, or that no build writes, is the fault, with
// its number and a reason, and nothing after it is read.
//
// Every whole tick is handed to on_tick() as it completes, with the board
// as the game's frame view holds it after that tick and the delay the game
// slept before it: what a window needs to show the game again, drawn by
// the game's own frame. The start of the game (the first food placed, no
// tick yet) comes first, as tick 0.
//
// No GL, no GLUT, none of the game's state: it is built on the game's
// numbers alone (board.h, and steering.h's key values), for the desktop and
// the browser. Used by snake_replay (--check, its window and the browser's
// watch view), by the link's rebuilt traces (trace_link.cpp), the tests'
// trace checker, the fuzz targets and the replay benchmark; one reader reads
// one trace, on one thread.
#pragma once

#include <cstddef>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "board.h"

// What a trace's first fault is about: the line no game writes there.
enum class fault_kind {
  too_long,   // a line longer than any the game writes
  crlf,       // a line ended by a carriage return and a newline
  cut_short,  // the trace ends inside a line
  no_game,    // no first food line: an empty trace, or other bytes
  key,        // a key's line that is none, or out of place (before the first food, without its first line)
  goal,       // a key's "goal_direction: " the goal cannot have held
  shift,      // the head before the move, a tail line, or the end of the body's shift
  id,         // a segment's ID: another than before, one another segment has, or no address
  collision,  // the collision block: missing where the head ran into the body, or where it did not
  move,       // the head's move: not one cell, straight back, or not the way the goal stood
  link,       // the "TEST: " line after the move
  food,       // a food line: missing after a meal, off the board, or where no food was eaten
  pending,    // the "SAS " line: none, or a goal the game cannot have held
  after_end,  // a tick's line after the game's end (a second game, say)
};

// The kind's name, as the JSON verdict and the manual page give it: "move".
const char* fault_kind_name(fault_kind kind);

// The first line that breaks the rules.
struct trace_fault {
  std::size_t line;    // counted from 1; at the trace's end, the line after the last
  fault_kind kind;     // what it is about
  std::string reason;  // "tick N: expected ..., found ..." or the like; printable ASCII only
};

// What the trace has shown so far, in whole ticks: a tick counts once its
// last line ("SAS ") has been read.
struct trace_summary {
  int ticks = 0;            // whole ticks
  int foods = 0;            // foods eaten in them
  int score = 0;            // the game's score after them: 100 a food
  bool game_over = false;   // the last of them wrote the collision block: no tick follows
  int keys = 0;             // special keys traced (one "goal_direction: " line each)
  int delay = start_delay;  // the delay before the next tick, in nanoseconds
};

// One whole tick, or the start of the game, as on_tick() hands it over.
struct trace_tick {
  int tick;                // 1, 2, ...; 0 for the start (the first food placed, before tick 1)
  int delay;               // nanoseconds the game slept before this tick (0 for the start)
  bool game_over;          // this tick ended the game: no tick follows
  std::size_t line;        // the line that completed it: its "SAS " line, or the first food line
  const frame_view& view;  // the board after it, as the game's frame view holds it then
};

// One key line, as on_key() hands it over: a special key's
// "goal_direction: " line (arrow 0), or the line an arrow key writes after
// it (arrow 100 to 103, GLUT's value).
struct trace_key {
  std::size_t line;
  int arrow;
};

class trace_reader {
 public:
  trace_reader();
  ~trace_reader();
  trace_reader(const trace_reader&) = delete;
  trace_reader& operator=(const trace_reader&) = delete;

  // Called from inside feed() and finish() for the start and for every
  // whole tick, in order; `tick.view` is valid only during the call. Set
  // before the first feed().
  void on_tick(std::function<void(const trace_tick& tick)> call);

  // Called likewise for every key line, in order.
  void on_key(std::function<void(const trace_key& key)> call);

  // Reads the next `size` bytes of the trace. False once a fault has been
  // found (in these bytes or before): the rest is not read.
  bool feed(const char* data, std::size_t size);
  bool feed(std::string_view bytes) { return feed(bytes.data(), bytes.size()); }

  // The trace has ended. A trace may end between any two lines, inside a
  // tick too (a game closed or killed meanwhile): its whole ticks count, the
  // rest is left out. It is a fault to end inside a line (the last byte is
  // not a newline), or before the first food line. False on a fault.
  bool finish();

  const trace_summary& summary() const;
  const std::optional<trace_fault>& fault() const;

  // The longest line the reader takes: longer than every line the game
  // writes. A longer line is a fault as soon as its first bytes past this
  // are fed.
  static constexpr std::size_t longest_line = 64;

 private:
  struct replay;
  std::unique_ptr<replay> replay_;
};
