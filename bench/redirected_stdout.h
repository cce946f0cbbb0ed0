// SPDX-FileCopyrightText: 2026 The snake_game developers
//
// SPDX-License-Identifier: MIT

// Standard output pointed elsewhere for a benchmark's trace.
#pragma once

// Descriptor 1 pointed at `fd` while the object lives (the benchmark
// library's own report goes to the real standard output afterwards).
class redirected_stdout {
 public:
  explicit redirected_stdout(int fd);
  ~redirected_stdout();
  redirected_stdout(const redirected_stdout&) = delete;
  redirected_stdout& operator=(const redirected_stdout&) = delete;

 private:
  int saved_ = -1;
};
