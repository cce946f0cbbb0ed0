// SPDX-FileCopyrightText: 2026 The snake_game developers
//
// SPDX-License-Identifier: MIT

// replay_link --site URL FILE: snake_replay --link --site URL FILE as a Node
// program, built from snake_replay's own links (link.cpp) and input
// (input.cpp), for the browser tests to open a desktop game's link in the
// watch view. Prints what snake_replay prints and ends with its status.
#include <cstdio>
#include <cstring>
#include <optional>
#include <string>

#include "input.h"
#include "link.h"

int main(int argc, char** argv) {
  const std::optional<std::string> address =
      argc == 4 && std::strcmp(argv[1], "--site") == 0 ? watch_address(argv[2]) : std::nullopt;
  if (!address) {
    std::fprintf(stderr, "usage: replay_link --site http(s)://HOST/ FILE\n");
    return 2;
  }
  trace_input input(argv[3]);
  if (!input.is_open()) {
    std::fprintf(stderr, "replay_link: %s\n", input.error().c_str());
    return 2;
  }
  return print_link(input, *address);
}
