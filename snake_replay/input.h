// SPDX-FileCopyrightText: 2026 The snake_game developers
//
// SPDX-License-Identifier: MIT

// The trace that snake_replay reads: a file, or standard input for "-",
// read in pieces as it comes (a live game's pipe too).
#pragma once

#include <cstddef>
#include <string>

class trace_input {
 public:
  // Opens `path`, or takes standard input for "-". On failure is_open() is
  // false and error() says why.
  explicit trace_input(const std::string& path);
  ~trace_input();
  trace_input(const trace_input&) = delete;
  trace_input& operator=(const trace_input&) = delete;

  bool is_open() const { return fd_ >= 0; }
  bool is_standard_input() const { return standard_input_; }

  // The name that messages give it: the path, or "(standard input)".
  const std::string& name() const { return name_; }

  // Reads up to `size` bytes into `buffer`, waiting for them if none have
  // come yet: how many, 0 at the end, or -1 on an error (error() says
  // which). A read interrupted by a signal is tried again.
  long read(char* buffer, std::size_t size);

  // Reads and drops everything up to the end, so that a program writing
  // into the pipe is never stopped by a reader gone. False on an error.
  bool drain();

  // Why the last open or read failed: "cannot read NAME: REASON".
  const std::string& error() const { return error_; }

 private:
  int fd_ = -1;
  bool standard_input_ = false;
  std::string name_;
  std::string error_;
};
