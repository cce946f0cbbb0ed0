// SPDX-FileCopyrightText: 2026 The snake_game developers
//
// SPDX-License-Identifier: MIT

#include "check.h"

#include <cstdio>
#include <memory>
#include <string>

#include "trace_reader.h"
#include "verdict.h"

namespace {

constexpr std::size_t piece_size = std::size_t{1} << 18;  // read at a time: 256 KiB

// The verdict on standard output, at once; false (said on standard error)
// when it cannot be written there.
bool print_verdict(const trace_input& input, const trace_reader& reader, bool json) {
  const std::string verdict = json ? verdict_json(reader.summary(), reader.fault())
                                   : verdict_line(input.name(), reader.summary(), reader.fault());
  if (std::fputs((verdict + "\n").c_str(), stdout) >= 0 && std::fflush(stdout) == 0) return true;
  std::perror("snake_replay: cannot write the verdict");
  return false;
}

}  // namespace

int check_game(trace_input& input, bool json) {
  trace_reader reader;
  const std::unique_ptr<char[]> piece(new char[piece_size]);
  for (;;) {
    const long got = input.read(piece.get(), piece_size);
    if (got < 0) {
      std::fprintf(stderr, "snake_replay: %s\n", input.error().c_str());
      return 2;
    }
    if (got == 0) break;
    if (!reader.feed(piece.get(), static_cast<std::size_t>(got))) {
      const bool printed = print_verdict(input, reader, json);
      if (input.is_standard_input() && !input.drain()) {
        std::fprintf(stderr, "snake_replay: %s\n", input.error().c_str());
        return 2;
      }
      return printed ? 1 : 2;
    }
    // A followed file's game is over at its collision, though its writer
    // goes on (until its window is closed).
    if (input.is_followed() && reader.summary().game_over) break;
  }
  const bool keeps_rules = reader.finish();
  if (!print_verdict(input, reader, json)) return 2;
  return keeps_rules ? 0 : 1;
}
