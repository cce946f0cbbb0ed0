// SPDX-FileCopyrightText: 2026 The snake_game developers
//
// SPDX-License-Identifier: MIT

// The steering replayed from a trace: every state that the game's goal and
// latest move may be in, given the lines read so far.
//
// Two threads write the trace. The GLUT thread, for each special key, reads
// the goal, writes "goal_direction: G", and for an arrow writes its line and
// then applies the steering rule (the goal takes the arrow's direction
// unless it reverses the latest move). The tick thread, in each tick, writes
// the body's shift, latches the goal into the latest move, writes the move,
// and at its end reads the goal again for its "SAS G" line. Each line is
// written whole, but what a thread reads or sets between its lines is not
// in the trace: a key applied after its arrow line may land before or after
// a tick's latch, and a tick's reads may come before or after a key's rule.
// So the replay keeps every state that some order of those hidden steps
// leads to, and a line is a fault when no state explains it. The set stays
// small: the goal and the latest move, at most one key's rule waiting, and
// where the tick stands between its lines.
//
// Called by the trace reader (trace_reader.cpp) as it reads each line of
// these kinds, in trace order; one trace, one thread.
#pragma once

#include <cstdint>
#include <vector>

class steering_replay {
 public:
  // A new game: goal and latest move up, no key waiting, no tick under way.
  steering_replay();

  // The four direction codes as bits (bit 0 up, 1 down, 2 right, 3 left):
  // what a line could have shown where the replay refuses the one read.
  using codes = unsigned;

  // A special key's "goal_direction: G" line. False when no state held the
  // goal G as the key read it; `could` then has the goals that some did.
  bool key(int goal, codes& could);

  // The arrow line after it, for the direction `code`: the key's rule is
  // applied at some moment from now until the next key reads the goal.
  void arrow(int code);

  // The tick's shift is done (its dashes line): its latch comes next.
  void shift_done();

  // The tick's move, the way `code`. False when no state's latch gives it;
  // `could` then has the moves that some did.
  bool head_moved(int code, codes& could);

  // The tick's lines before its "SAS " line are written: it reads the goal
  // for that line next.
  void tick_written();

  // The tick's "SAS G" line. False when no state held G as the tick read
  // it; `could` then has the goals that some did.
  bool pending(int goal, codes& could);

 private:
  using state = std::uint16_t;  // the fields below, packed (steering_replay.cpp)

  // Adds every state that the hidden steps now possible lead to.
  void close();

  // After the hidden steps now possible, keeps the states in which the line
  // read shows `code` (`shows(s)`: the code a state would show, or -1 for
  // none), each turned by `then`; `could` gets the codes some state shows.
  // False if none is kept (the states then stay as they were).
  template <typename Shows, typename Then>
  bool observe(int code, codes& could, Shows shows, Then then);

  std::vector<state> states_;  // no two alike
  std::vector<state> kept_;    // room for the next states, kept to spare an allocation a line
};
