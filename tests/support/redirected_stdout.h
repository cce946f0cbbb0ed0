// SPDX-FileCopyrightText: 2026 The snake_game developers
//
// SPDX-License-Identifier: MIT

// Standard output pointed elsewhere while the game writes its trace: for
// tests, benchmarks and the fuzz target alike.
#pragma once

#include <cstdio>
#include <optional>
#include <string>

// Descriptor 1 pointed at `fd` while the object lives. printf, puts and the
// standard output stream are all flushed at both ends, so each line lands
// on the side it was written on; `fd` stays the caller's.
class redirected_stdout {
 public:
  explicit redirected_stdout(int fd);
  ~redirected_stdout();
  redirected_stdout(const redirected_stdout&) = delete;
  redirected_stdout& operator=(const redirected_stdout&) = delete;

 private:
  int saved_ = -1;
};

// Standard output into /dev/null while the object lives.
class quiet_stdout {
 public:
  quiet_stdout();
  ~quiet_stdout();
  quiet_stdout(const quiet_stdout&) = delete;
  quiet_stdout& operator=(const quiet_stdout&) = delete;

 private:
  int null_fd_;
  std::optional<redirected_stdout> redirect_;
};

// Everything written to standard output between start() and finish(),
// which returns it: a temporary file behind descriptor 1.
class captured_stdout {
 public:
  void start();
  std::string finish();

 private:
  std::FILE* file_ = nullptr;
  std::optional<redirected_stdout> redirect_;
};
