// SPDX-FileCopyrightText: 2026 The snake_game developers
//
// SPDX-License-Identifier: MIT

// The games a desktop keeps: each game's trace in a file of its own under
// $XDG_STATE_HOME/snake_game/games/ (~/.local/state/... by default), gzip'd
// once the game has ended, and a small index beside them, index.tsv, that
// says of each its start, its file, whether it is still being played or
// what its trace's check found, its score and its ticks. snake_keep writes
// them (a game started from the desktop's menu); snake_replay lists and
// watches them (--list, --best, --last).
//
// The index is written whole or not at all (a file beside it, synced, then
// renamed over it), under a lock that two keepers take in turn. It is read
// as hostile input: a line that is not one of the index's is skipped with
// its number and a reason, a file name that could lead out of games/ is
// refused, and no line is held past a bound.
#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "trace_reader.h"

// One game in the index.
struct kept_game {
  enum class state { playing, keeps_rules, breaks_rules };

  std::string start;  // the local time it started, "2027-01-02 11:30:05"
  std::string file;   // its trace's name in games/
  state verdict = state::playing;
  int score = 0;
  int ticks = 0;
  bool game_over = false;  // its last tick wrote the collision block
  long pid = 0;            // while it is played: the keeper's process
};

// The folder of the kept games' state, $XDG_STATE_HOME/snake_game, or
// ~/.local/state/snake_game where that is unset or not an absolute path.
// None, with `why`, when neither can be found (no HOME).
std::optional<std::string> state_folder(std::string& why);

// Whether `name` may be a kept trace's name: letters, digits, '.', '-' and
// '_', not beginning with '.': nothing that leads out of games/.
bool is_kept_name(std::string_view name);

// The index's lines, and what was wrong with those that were skipped
// ("index.tsv:LINE: reason").
struct index_reading {
  std::vector<kept_game> games;  // in the index's order: by start
  std::vector<std::string> faults;
};

// Reads the index of `folder` (an index not there yet is an empty one).
index_reading read_index(const std::string& folder);

// Writes `games` as the index of `folder`, whole or not at all. False, with
// `why`, if it could not be written (the old index then stays as it was).
bool write_index(const std::string& folder, const std::vector<kept_game>& games, std::string& why);

// The lock on `folder`'s index, held while the object lives, so that two
// keepers read, change and write it in turn. held() is false, with why(),
// if it could not be taken.
class index_lock {
 public:
  explicit index_lock(const std::string& folder);
  ~index_lock();
  index_lock(const index_lock&) = delete;
  index_lock& operator=(const index_lock&) = delete;
  bool held() const { return fd_ >= 0; }
  const std::string& why() const { return why_; }

 private:
  int fd_ = -1;
  std::string why_;
};

// The games of `games` that keep the rules, best first: the higher score,
// then the fewer ticks, then the earlier start; at most `count`.
std::vector<kept_game> best_of(const std::vector<kept_game>& games, std::size_t count);

// What stays of `games` when the newest `last` are kept, and the `best`
// best for good: those being played stay too. The order stays.
std::vector<kept_game> kept_of(const std::vector<kept_game>& games, std::size_t last, std::size_t best);

// What the check of a kept game's trace found, noted in `game`: its
// verdict, score, ticks and end; no longer being played.
void judge(kept_game& game, const trace_reader& reader);

// Whether the keeper noted as playing `game` still runs.
bool keeper_alive(const kept_game& game);

// A game noted as being played by a keeper that is gone (killed, or its
// machine stopped): its trace in `folder`'s games/ judged now, up to its
// last whole line. False if its trace is not there (the keeper lost it, on
// a full disk say): the game is no longer kept.
bool settle(kept_game& game, const std::string& folder);

// The games of `games` as they stand: those whose keeper is gone settled,
// and those whose trace is lost left out (`keeper`: the calling keeper's
// process, whose own game is not settled).
void settle_stale(std::vector<kept_game>& games, const std::string& folder, long keeper = 0);

// Writes all of `text` to `fd`, resumed after a signal; false on an error
// (errno says which). For the index and for the keeper's traces.
bool write_whole(int fd, std::string_view text);

// The verdict's word in the index and in --list: "playing", "keeps the
// rules", "breaks the rules".
const char* verdict_words(kept_game::state verdict);
