// SPDX-FileCopyrightText: 2026 The snake_game developers
//
// SPDX-License-Identifier: MIT

#include "verdict.h"

namespace {

std::vector<std::string>& verdicts() {
  static std::vector<std::string> all;
  return all;
}

}  // namespace

void fail_verdict(benchmark::State& state, const std::string& why) {
  verdicts().push_back(why);
  state.SkipWithError(why.c_str());
}

const std::vector<std::string>& failed_verdicts() { return verdicts(); }
