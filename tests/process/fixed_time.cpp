// SPDX-FileCopyrightText: 2026 The snake_game developers
//
// SPDX-License-Identifier: MIT

// A stand-in for the C library's time(), preloaded into a program under test
// and into nothing else (the tests that play through the library set its
// food clock, tick.h's food_clock; a program run whole has no such seam
// that a test can reach):
//   LD_PRELOAD=libfixed_time.so SNAKE_TEST_TIME=SECONDS program
// Every call returns SECONDS, so each srand(time(nullptr)) seeds the same
// and a test knows where each food lands. Without SNAKE_TEST_TIME the real
// calendar time is returned.
#include <cstdlib>
#include <ctime>

extern "C" std::time_t time(std::time_t* out) {
  static const char* const fixed = std::getenv("SNAKE_TEST_TIME");  // NOLINT(concurrency-mt-unsafe)
  std::time_t now = 0;
  if (fixed != nullptr && *fixed != '\0') {
    now = static_cast<std::time_t>(std::strtoll(fixed, nullptr, 10));
  } else {
    timespec real{};
    clock_gettime(CLOCK_REALTIME, &real);
    now = real.tv_sec;
  }
  if (out != nullptr) *out = now;
  return now;
}
