// SPDX-FileCopyrightText: 2026 The snake_game developers
//
// SPDX-License-Identifier: MIT

// A file followed as a program writes it (Linux): woken as it grows
// (inotify), and told once no program has it open to write it any more (a
// look through /proc). For snake_replay's input (input.cpp), --follow.
#pragma once

#include <sys/types.h>

#include <functional>

class file_follower {
 public:
  // Follows the file open as `fd`, which stays the caller's.
  explicit file_follower(int fd);
  ~file_follower();  // NOLINT(performance-trivially-destructible): it closes its watch (the Node stand-in has none)
  file_follower(const file_follower&) = delete;
  file_follower& operator=(const file_follower&) = delete;

  // Waits until the file holds more than `read_to` bytes (true), or until no
  // other program has it open to write it (false, once what it wrote before
  // it went has been seen). Calls `at_edge` each time it begins to wait.
  bool wait_past(off_t read_to, const std::function<void()>& at_edge);

 private:
  int fd_;
  int watch_ = -1;  // the inotify descriptor that says the file has changed
};
