// SPDX-FileCopyrightText: 2026 The snake_game developers
//
// SPDX-License-Identifier: MIT

#include "steering.h"

#include "state.h"
#include "trace.h"

std::optional<unsigned char> direction_of_key(int key) {
  switch (key) {
    case key_up: return dir_up;
    case key_down: return dir_down;
    case key_right: return dir_right;
    case key_left: return dir_left;
    default: return std::nullopt;
  }
}

void TEST(int key, int /*x*/, int /*y*/) {
  unsigned char goal = 0;
  {
    const std::lock_guard<spin_mutex> lock(steer_mutex);
    goal = goal_direction;
  }
  trace_key(goal);
  const std::optional<unsigned char> code = direction_of_key(key);
  if (!code) return;  // any other special key is only traced
  trace_arrow(*code, key);
  const std::lock_guard<spin_mutex> lock(steer_mutex);
  redirection(goal_direction, *code);
}

void redirection(unsigned char& goal, int code) {
  if (code < dir_up || code > dir_left) return;
  if (direction == reverse_of(code)) return;  // tested against the latest move, not the pending goal
  goal = static_cast<unsigned char>(code);
}
