// SPDX-FileCopyrightText: 2026 The snake_game developers
//
// SPDX-License-Identifier: MIT

// The keeper: runs snake_game with its trace going to a file of its own
// among the kept games (kept_games.h) instead of standard output, and when
// the game ends checks the trace with the trace reader, gzip's it and notes
// it in the index, keeping the newest games and the best for good.
//
// The game's standard output is a pseudo-terminal in raw mode: the game
// writes each line as it comes (as on a terminal), byte for byte as into a
// file, so that a game watched while it is played (snake_replay --last,
// --follow) is never a block behind. The file gets whole lines only: a game
// killed or closed at any moment leaves it whole up to its last line. What
// cannot be kept (no folder, a full disk) costs the keeping alone: the game
// plays on, its trace read and dropped, and one line on standard error says
// that the game is not kept.
#pragma once

#include <cstddef>
#include <string>
#include <vector>

struct keep_options {
  std::size_t last = 100;         // the newest games kept
  std::size_t best = 10;          // the best games kept for good
  bool tee = false;               // the trace to standard output too, as it comes
  std::vector<std::string> game;  // the game's arguments (its GLUT options)
};

// Plays and keeps one game; returns the game's exit status (128 + the
// signal's number if a signal ended it), or 127 if it could not be started.
// Called by main().
int keep_game(const keep_options& options);
