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

// Every reason given so far, in order.
const std::vector<std::string>& failed_verdicts();
