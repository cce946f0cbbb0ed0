// SPDX-FileCopyrightText: 2026 The snake_game developers
//
// SPDX-License-Identifier: MIT

#include "kept.h"

#include <algorithm>
#include <cstdio>
#include <vector>

#include "input.h"
#include "kept_games.h"
#include "trace_reader.h"

namespace {

// The index of the kept games, its faults said on standard error; none if
// there is no state folder.
std::optional<index_reading> reading(std::string& folder, std::string& why) {
  const std::optional<std::string> found = state_folder(why);
  if (!found) return std::nullopt;
  folder = *found;
  index_reading r = read_index(folder);
  for (const std::string& fault : r.faults) std::fprintf(stderr, "snake_replay: %s (skipped)\n", fault.c_str());
  // A game whose keeper is gone is as its trace is now (the next keeper
  // notes it so in the index).
  settle_stale(r.games, folder);
  return r;
}

// Whether `game`'s trace keeps the rules with the score and ticks the index
// says: the index is a file a player may edit, and what it says of a game
// ranks it only if its trace says so too.
bool trace_bears_out(const kept_game& game, const std::string& folder) {
  trace_input input(folder + "/games/" + game.file);
  if (!input.is_open()) return false;
  trace_reader reader;
  char piece[1 << 16];
  for (;;) {
    const long got = input.read(piece, sizeof piece);
    if (got < 0) return false;
    if (got == 0 ? !reader.finish() : !reader.feed(piece, static_cast<std::size_t>(got))) return false;
    if (got == 0) break;
  }
  return reader.summary().score == game.score && reader.summary().ticks == game.ticks;
}

// The best `count` kept games whose traces bear out the index, best first;
// those that do not are said on standard error and passed over.
std::vector<kept_game> best_borne_out(const index_reading& r, const std::string& folder, std::size_t count) {
  std::vector<kept_game> best;
  for (const kept_game& g : best_of(r.games, r.games.size())) {
    if (best.size() == count) break;
    if (trace_bears_out(g, folder)) {
      best.push_back(g);
    } else {
      std::fprintf(stderr,
                   "snake_replay: %s: its trace does not keep the rules with the score the index gives (left out)\n",
                   g.file.c_str());
    }
  }
  return best;
}

std::string number_or_dash(const kept_game& g, int value) {
  return g.verdict == kept_game::state::playing ? "-" : std::to_string(value);
}

}  // namespace

int list_kept(bool best, std::size_t best_count) {
  std::string folder;
  std::string why;
  const std::optional<index_reading> r = reading(folder, why);
  std::string text;
  if (!r || r->games.empty()) {
    text = "No games kept yet" + (r ? " in " + folder : ": " + why) + ".\n";
  } else if (best) {
    const std::vector<kept_game> games = best_borne_out(*r, folder, best_count);
    if (games.empty()) {
      text = "No kept game keeps the rules yet.\n";
    } else {
      text = "rank  score  ticks  started\n";
      char line[128];
      for (std::size_t i = 0; i < games.size(); ++i) {
        std::snprintf(line, sizeof line, "%4zu  %5d  %5d  %s\n", i + 1, games[i].score, games[i].ticks,
                      games[i].start.c_str());
        text += line;
      }
    }
  } else {
    std::vector<kept_game> games = r->games;
    std::stable_sort(games.begin(), games.end(),
                     [](const kept_game& a, const kept_game& b) { return a.start > b.start; });
    text = "started              score  ticks  verdict\n";
    char line[160];
    for (const kept_game& g : games) {
      std::snprintf(line, sizeof line, "%s  %5s  %5s  %s%s\n", g.start.c_str(), number_or_dash(g, g.score).c_str(),
                    number_or_dash(g, g.ticks).c_str(), verdict_words(g.verdict),
                    g.verdict != kept_game::state::playing && g.game_over ? ", game over" : "");
      text += line;
    }
  }
  if (std::fputs(text.c_str(), stdout) < 0 || std::fflush(stdout) != 0) {
    std::perror("snake_replay: cannot write the list");
    return 2;
  }
  return 0;
}

std::optional<kept_choice> kept_game_path(std::size_t rank, std::string& why) {
  std::string folder;
  const std::optional<index_reading> r = reading(folder, why);
  if (!r) return std::nullopt;
  std::optional<kept_game> chosen;
  if (rank == 0) {
    for (const kept_game& g : r->games) {
      if (!chosen || g.start >= chosen->start) chosen = g;
    }
    if (!chosen) why = "no game kept yet in " + folder;
  } else {
    const std::vector<kept_game> best = best_borne_out(*r, folder, rank);
    if (best.size() < rank) {
      why = "no best game number " + std::to_string(rank) + " (" + std::to_string(best.size()) +
            " kept that keep the rules)";
    } else {
      chosen = best[rank - 1];
    }
  }
  if (!chosen) return std::nullopt;
  return kept_choice{folder + "/games/" + chosen->file, chosen->verdict == kept_game::state::playing};
}
