// SPDX-FileCopyrightText: 2026 The snake_game developers
//
// SPDX-License-Identifier: MIT

// A fixture that puts the process-wide game state back to the start of a
// game (head at (2, 2), empty board, no body) and captures standard output.
#pragma once

#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <vector>

#include "state.h"

// Captures everything written to descriptor 1 (printf, puts and std::cout
// alike) between start() and finish().
class stdout_capture {
 public:
  void start();
  std::string finish();

 private:
  std::FILE* file_ = nullptr;
  int saved_ = -1;
};

// Descriptor 1 on a non-blocking pipe that is full: every write to standard
// output fails, as on a full disk, until drain() reads the pipe empty.
class stalled_stdout {
 public:
  void start();
  // Reads what the pipe holds and returns it; the pipe takes writes again.
  std::string drain();
  void finish();

 private:
  int pipe_[2] = {-1, -1};
  int saved_ = -1;
};

class game_test : public ::testing::Test {
 protected:
  void SetUp() override;
  void TearDown() override;

  // The chain's cells, head first.
  static std::vector<std::pair<int, int>> cells();

  // Runs one tick and returns what it wrote.
  std::string traced_tick();

  // Presses a special key and returns what it wrote.
  std::string traced_key(int key);

  // The stream's spelling of a pointer, as in the "ID: " and "TEST: " lines.
  static std::string pointer_text(const void* p);

  stdout_capture capture;
};

// How many times `needle` stands in `text`.
std::size_t count_of(const std::string& text, const std::string& needle);

// The board's only food cell, or (-1, -1) when the count is not exactly one.
std::pair<int, int> only_food();
