// SPDX-FileCopyrightText: 2026 The snake_game developers
//
// SPDX-License-Identifier: MIT

#include "steering_replay.h"

#include <bitset>

#include "board.h"

namespace {

// Where the tick thread stands, as far as the steering goes.
enum tick_step : unsigned {
  between_reads = 0,  // nothing of the goal to read before its next line
  latch_due = 1,      // the shift is written: the latch comes before the move's line
  latched = 2,        // the goal is the latest move now; the move's line is next
  read_due = 3,       // the tick's lines are written: it reads the goal for "SAS "
  read = 4,           // 4 + G: it has read G, and writes "SAS G" next
};

// A state's fields: the goal (2 bits), the latest move (2), the arrow whose
// rule waits (3: 0 none, else 1 + its code) and the tick's step (3).
constexpr unsigned goal_of(unsigned s) { return s & 3U; }
constexpr unsigned move_of(unsigned s) { return (s >> 2) & 3U; }
constexpr unsigned waiting_of(unsigned s) { return (s >> 4) & 7U; }
constexpr unsigned step_of(unsigned s) { return s >> 7; }
constexpr unsigned state_of(unsigned goal, unsigned move, unsigned waiting, unsigned step) {
  return goal | move << 2 | waiting << 4 | step << 7;
}
constexpr unsigned states = 1U << 10;

// The tick's step is done: nothing of the goal to read before its next line.
unsigned steps_done(unsigned s) { return state_of(goal_of(s), move_of(s), waiting_of(s), between_reads); }

}  // namespace

steering_replay::steering_replay() : states_{static_cast<state>(state_of(dir_up, dir_up, 0, between_reads))} {}

void steering_replay::close() {
  std::bitset<states> seen;
  for (const state s : states_) seen.set(s);
  const auto add = [&](unsigned s) {
    if (!seen.test(s)) {
      seen.set(s);
      states_.push_back(static_cast<state>(s));
    }
  };
  // states_ grows as it is walked: each state added has its own steps taken in turn.
  for (std::size_t i = 0; i < states_.size(); ++i) {
    const unsigned s = states_[i];
    const unsigned goal = goal_of(s);
    const unsigned move = move_of(s);
    const unsigned waiting = waiting_of(s);
    const unsigned step = step_of(s);
    if (waiting != 0) {
      // The arrow's rule: refused when it reverses the latest move.
      const unsigned code = waiting - 1;
      add(state_of(static_cast<int>(move) == reverse_of(static_cast<int>(code)) ? goal : code, move, 0, step));
    }
    if (step == latch_due) add(state_of(goal, goal, waiting, latched));
    if (step == read_due) add(state_of(goal, move, waiting, read + goal));
  }
}

template <typename Shows, typename Then>
bool steering_replay::observe(int code, codes& could, Shows shows, Then then) {
  close();
  could = 0;
  kept_.clear();
  for (const state s : states_) {
    const int shown = shows(s);
    if (shown < 0) continue;
    could |= 1U << static_cast<unsigned>(shown);
    if (shown == code) kept_.push_back(static_cast<state>(then(s)));
  }
  if (kept_.empty()) return false;  // the states stay as they were, for the fault's words
  states_.swap(kept_);
  return true;
}

bool steering_replay::key(int goal, codes& could) {
  // The key reads the goal once the key before it has applied its rule.
  return observe(
      goal, could, [](unsigned s) { return waiting_of(s) == 0 ? static_cast<int>(goal_of(s)) : -1; },
      [](unsigned s) { return s; });
}

void steering_replay::arrow(int code) {
  for (state& s : states_) s = static_cast<state>(state_of(goal_of(s), move_of(s), 1 + code, step_of(s)));
}

void steering_replay::shift_done() {
  for (state& s : states_) s = static_cast<state>(state_of(goal_of(s), move_of(s), waiting_of(s), latch_due));
}

bool steering_replay::head_moved(int code, codes& could) {
  return observe(
      code, could, [](unsigned s) { return step_of(s) == latched ? static_cast<int>(move_of(s)) : -1; }, steps_done);
}

void steering_replay::tick_written() {
  for (state& s : states_) s = static_cast<state>(state_of(goal_of(s), move_of(s), waiting_of(s), read_due));
}

bool steering_replay::pending(int goal, codes& could) {
  return observe(
      goal, could, [](unsigned s) { return step_of(s) >= read ? static_cast<int>(step_of(s) - read) : -1; },
      steps_done);
}
