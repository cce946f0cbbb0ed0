// SPDX-FileCopyrightText: 2026 The snake_game developers
//
// SPDX-License-Identifier: MIT

// The answer to --help and --version, which each program prints before
// anything else and then ends with: its exit status says whether the answer
// reached standard output. The same on every platform.
#pragma once

#include <cerrno>
#include <cstdio>
#include <cstring>

// Writes `text` to standard output whole and returns the exit status: 0,
// or 2 when it cannot be written (a full disk, a closed descriptor), with
// "PROGRAM: cannot write to standard output: REASON" on standard error.
// Called by each program's main().
inline int answer(const char* program, const char* text) {
  errno = 0;
  if (std::fputs(text, stdout) >= 0 && std::fflush(stdout) == 0) return 0;
  const int error = errno != 0 ? errno : EIO;
  // NOLINTNEXTLINE(concurrency-mt-unsafe): the program has one thread yet
  std::fprintf(stderr, "%s: cannot write to standard output: %s\n", program, std::strerror(error));
  std::clearerr(stdout);  // nothing of it is written again at exit
  return 2;
}
