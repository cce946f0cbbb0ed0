// SPDX-FileCopyrightText: 2026 The snake_game developers
//
// SPDX-License-Identifier: MIT

// replay_check [--json] GAME: snake_replay --check as a Node program, built
// from snake_replay's own check (check.cpp), input (input.cpp) and links
// (link.cpp), for the browser tests to hold the watch view's verdicts and
// links against. GAME is a file or a link to the watch view, whole or its
// fragment (#...). Prints what snake_replay --check prints and ends with
// its status.
#include <cstdio>
#include <cstring>
#include <memory>
#include <optional>
#include <string>

#include "check.h"
#include "input.h"
#include "link.h"

namespace {

int check(trace_input& input, bool json) {
  if (!input.is_open()) {
    std::fprintf(stderr, "replay_check: %s\n", input.error().c_str());
    return 2;
  }
  return check_game(input, json);
}

}  // namespace

int main(int argc, char** argv) {
  const bool json = argc == 3 && std::strcmp(argv[1], "--json") == 0;
  if (argc != 2 && !json) {
    std::fprintf(stderr, "usage: replay_check [--json] GAME\n");
    return 2;
  }
  if (const std::optional<std::string> fragment = link_fragment(argv[argc - 1])) {
    const std::unique_ptr<trace_input> input = open_link(*fragment);
    return input ? check(*input, json) : 1;
  }
  trace_input input(argv[argc - 1]);
  return check(input, json);
}
