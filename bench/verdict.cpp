// SPDX-FileCopyrightText: 2026 The snake_game developers
//
// SPDX-License-Identifier: MIT

#include "verdict.h"

#include <cstdio>
#include <cstdlib>

#include "sanitizers.h"

namespace {

std::vector<std::string>& verdicts() {
  // Built on the first call, so no caller can reach the list before it exists.
  static std::vector<std::string> all;
  return all;
}

}  // namespace

void fail_verdict(benchmark::State& state, const std::string& why) {
  verdicts().push_back(why);
  state.SkipWithError(why.c_str());
}

void abandon_run(const std::string& why) {
  std::fprintf(stderr, "goal missed: %s\n", why.c_str());
  // Skips static destructors and atexit handlers, which would otherwise run while the unfinished
  // thread may still be using the program's objects.
  std::_Exit(1);
}

bool timings_judged() {
#if defined(SNAKE_ASAN) || defined(SNAKE_TSAN)
  return false;
#else
  return true;
#endif
}

const std::vector<std::string>& failed_verdicts() { return verdicts(); }
