// SPDX-FileCopyrightText: 2026 The snake_game developers
//
// SPDX-License-Identifier: MIT

// snake_keep: plays snake_game and keeps its game (keeper.h). The desktop's
// menu starts the game through it; it can be run by hand too. Reads its own
// options; the rest of the command line goes to the game.
#include <charconv>
#include <cstdio>
#include <cstring>
#include <optional>
#include <string>
#include <system_error>

#include "answer.h"
#include "keeper.h"

namespace {

// Walks the command line once, left to right, taking out the keeper's own options and gathering
// the other words, in order, for the game. The result goes to keep_game(), whose return value
// becomes the exit status. A bad count ends the program with 2 before a game starts.
const char* const usage =
    "Usage: snake_keep [--last N] [--best N] [--tee] [GLUT options]\n"
    "Plays snake_game and keeps the game: its trace goes to a file of its own\n"
    "under $XDG_STATE_HOME/snake_game/games/ (~/.local/state/snake_game/games/),\n"
    "gzip'd once the game has ended, checked, and noted in the index beside\n"
    "them (index.tsv), not to standard output. snake_replay --list, --best and\n"
    "--last list and watch the games kept.\n"
    "\n"
    "  --last N     keep the newest N games (100)\n"
    "  --best N     keep the best N games that keep the rules for good (10)\n"
    "  --tee        write the trace to standard output too, line by line as the\n"
    "               game writes it (snake_keep --tee | snake_replay -)\n"
    "  --help       print this and exit\n"
    "  --version    print the version and exit\n"
    "\n"
    "Every other argument goes to snake_game. The exit status is the game's.\n";

// The whole word must be digits: from_chars skips no blanks and takes no sign for an unsigned
// type, so "", "+5", "-1" and "12x" give nothing. 0 is a valid count.
std::optional<std::size_t> count_of(const char* text) {
  std::size_t value = 0;
  const char* const end = text + std::strlen(text);
  const auto [stop, error] = std::from_chars(text, end, value);
  if (error != std::errc() || stop != end || value > 100000) return std::nullopt;
  return value;
}

}  // namespace

int main(int argc, char** argv) {
  keep_options o;
  for (int i = 1; i < argc; ++i) {
    const std::string arg = argv[i];
    if (arg == "--") {
      // The "--" itself is dropped and the words after it are not looked at: "-- --tee" hands
      // --tee to the game.
      for (++i; i < argc; ++i) o.game.emplace_back(argv[i]);
      break;
    }
    if (arg == "--help") return answer("snake_keep", usage);
    if (arg == "--version") return answer("snake_keep", "snake_keep " SNAKE_VERSION "\n");
    if (arg == "--tee") {
      o.tee = true;
    } else if (arg == "--last" || arg == "--best") {
      // An option that ends the command line has no word to read and fails as a bad number does.
      const std::optional<std::size_t> n = i + 1 < argc ? count_of(argv[i + 1]) : std::nullopt;
      if (!n) {
        std::fprintf(stderr, "snake_keep: %s takes a number from 0 to 100000\n", arg.c_str());
        return 2;
      }
      (arg == "--last" ? o.last : o.best) = *n;
      // Steps over the number, which would otherwise go to the game as an argument.
      ++i;
    } else {
      o.game.push_back(arg);
    }
  }
  return keep_game(o);
}
