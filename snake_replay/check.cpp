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

// Feeds a recorded game to the trace reader piece by piece and turns the outcome into a verdict on
// standard output and an exit status. Reading stops at the first fault or at the end of the input,
// where finish() decides.
constexpr std::size_t piece_size = std::size_t{1} << 18;  // read at a time: 256 KiB

void print_verdict(const trace_input& input, const trace_reader& reader, bool json) {
  const std::string verdict = json ? verdict_json(reader.summary(), reader.fault())
                                   : verdict_line(input.name(), reader.summary(), reader.fault());
  std::fputs((verdict + "\n").c_str(), stdout);
  std::fflush(stdout);
}

}  // namespace

int check_game(trace_input& input, bool json) {
  trace_reader reader;
  const std::unique_ptr<char[]> piece(new char[piece_size]);
  for (;;) {
    const long got = input.read(piece.get(), piece_size);
    // A read that fails here gives 2 with no verdict: the part already read does not stand for the
    // whole game.
    if (got < 0) {
      std::fprintf(stderr, "snake_replay: %s\n", input.error().c_str());
      return 2;
    }
    if (got == 0) break;
    if (!reader.feed(piece.get(), static_cast<std::size_t>(got))) {
      // Printed and flushed before the drain, which may last as long as the program writing into
      // the pipe.
      print_verdict(input, reader, json);
      if (input.is_standard_input() && !input.drain()) {
        std::fprintf(stderr, "snake_replay: %s\n", input.error().c_str());
        return 2;
      }
      return 1;
    }
  }
  const bool keeps_rules = reader.finish();
  print_verdict(input, reader, json);
  return keeps_rules ? 0 : 1;
}
