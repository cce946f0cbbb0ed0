// SPDX-FileCopyrightText: 2026 The snake_game developers
//
// SPDX-License-Identifier: MIT

// replay_check [--json] FILE: snake_replay --check as a Node program, built
// from snake_replay's own check (check.cpp) and input (input.cpp), for the
// browser tests to hold the watch view's verdict against. Prints what
// snake_replay --check prints and ends with its status.
#include <cstdio>
#include <cstring>

#include "check.h"
#include "input.h"

int main(int argc, char** argv) {
  const bool json = argc == 3 && std::strcmp(argv[1], "--json") == 0;
  if (argc != 2 && !json) {
    std::fprintf(stderr, "usage: replay_check [--json] FILE\n");
    return 2;
  }
  trace_input input(argv[argc - 1]);
  if (!input.is_open()) {
    std::fprintf(stderr, "replay_check: %s\n", input.error().c_str());
    return 2;
  }
  return check_game(input, json);
}
