// SPDX-FileCopyrightText: 2026 The snake_game developers
//
// SPDX-License-Identifier: MIT

// trace_replay FILE: replays a trace written by the browser build against
// the rules (tests/support/trace_check.h), for the browser tests under Node.
// Prints every fault and a summary line; the status is 1 on any fault.
#include <cstdio>
#include <fstream>
#include <iterator>
#include <string>

#include "trace_check.h"

int main(int argc, char** argv) {
  if (argc != 2) {
    std::fprintf(stderr, "usage: trace_replay FILE\n");
    return 2;
  }
  std::ifstream in(argv[1], std::ios::binary);
  if (!in) {
    std::fprintf(stderr, "trace_replay: cannot read %s\n", argv[1]);
    return 2;
  }
  const std::string trace{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
  const trace_replay replay = replay_trace(trace);
  for (const std::string& fault : replay.faults) std::printf("fault: %s\n", fault.c_str());
  std::printf(
      "{\"ticks\": %d, \"foods\": %d, \"body\": %d, \"game_over\": %s, \"goal_lines\": %d, "
      "\"head\": [%d, %d], \"food\": [%d, %d], \"arrows\": [",
      replay.ticks, replay.foods, replay.body, replay.game_over ? "true" : "false", replay.goal_lines, replay.head_row,
      replay.head_col, replay.food_row, replay.food_col);
  for (std::size_t i = 0; i < replay.arrows.size(); ++i) std::printf("%s%d", i ? ", " : "", replay.arrows[i]);
  std::printf("], \"body_cells\": [");
  for (std::size_t i = 0; i < replay.body_cells.size(); ++i) {
    std::printf("%s[%d, %d]", i ? ", " : "", replay.body_cells[i].first, replay.body_cells[i].second);
  }
  std::printf("]}\n");
  return replay.faults.empty() ? 0 : 1;
}
