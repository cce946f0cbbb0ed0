// SPDX-FileCopyrightText: 2026 The snake_game developers
//
// SPDX-License-Identifier: MIT

// The benchmarks' goals that a run is judged by: a benchmark that misses one
// says why, and the program then ends with status 1 (bench_main.cpp), so
// that the test suite's run of it fails.
#pragma once

#include <benchmark/benchmark.h>

#include <string>
#include <vector>

// Marks `state`'s benchmark as failed with `why` (which names it), and keeps it for the
// program's end. Called by a benchmark on the thread that runs it.
void fail_verdict(benchmark::State& state, const std::string& why);

// Says "goal missed: " and `why` on standard error and ends the program at
// once with status 1, for a benchmark that cannot go on: one whose thread
// does not end.
[[noreturn]] void abandon_run(const std::string& why);

// Whether this build's timings can carry a verdict: not in a sanitizer's
// build, whose instrumentation slows each thread by its own measure. There
// the benchmarks run for what the sanitizer finds, and only the goals that
// are not timings are judged.
bool timings_judged();

// Every reason given so far, in order.
const std::vector<std::string>& failed_verdicts();
