// SPDX-FileCopyrightText: 2026 The snake_game developers
//
// SPDX-License-Identifier: MIT

// The games the desktop has kept (kept_games.h, written by snake_keep), as
// snake_replay lists them (--list, --best) and finds one to watch or check
// (--last, --best N).
#pragma once

#include <cstddef>
#include <optional>
#include <string>

// Prints the kept games, newest first (`best`: the best, best first, at
// most `best_count`), one a line under a heading, or that there are none.
// Lines of the index that could not be read are said on standard error.
// Returns the exit status: 0, or 2 if the list cannot be written.
int list_kept(bool best, std::size_t best_count);

// A kept game to watch or check: the newest (`rank` 0) or the rank-th best
// (from 1). Its file's path, and whether it is still being played (so that
// it is followed as it is written); none, with `why`, if there is no such
// game.
struct kept_choice {
  std::string path;
  bool playing = false;
};
std::optional<kept_choice> kept_game_path(std::size_t rank, std::string& why);
