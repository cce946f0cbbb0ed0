// SPDX-FileCopyrightText: 2026 The snake_game developers
//
// SPDX-License-Identifier: MIT

// A fixture that puts the process-wide game state back to the start of a
// game with its board empty (start_empty_game()) and captures standard
// output.
#pragma once

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "redirected_stdout.h"
#include "state.h"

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
  std::optional<redirected_stdout> redirect_;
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

  captured_stdout capture;
};

// How many times `needle` stands in `text`.
std::size_t count_of(const std::string& text, const std::string& needle);

// The board's only food cell, or (-1, -1) when the count is not exactly one.
std::pair<int, int> only_food();
