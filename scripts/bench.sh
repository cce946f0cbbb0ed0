#!/usr/bin/env bash

# SPDX-FileCopyrightText: 2026 The snake_game developers
#
# SPDX-License-Identifier: MIT

# Runs every benchmark once (release build, its own Xvfb server), keeps the
# JSON results in docs/bench/results.json and draws docs/bench/scaling.png;
# then snake_replay --check's (no window), kept in docs/bench/replay.json.
#   scripts/bench.sh [extra Google Benchmark flags]
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/deps.sh bench
cmake --preset release >/dev/null
cmake --build --preset release --target snake_bench replay_bench
mkdir -p docs/bench
build/release/bench/snake_bench --benchmark_min_time=1 \
  --benchmark_out=docs/bench/results.json --benchmark_out_format=json "$@"
scripts/plot_bench.sh docs/bench/results.json docs/bench/scaling.png
build/release/bench/replay_bench --benchmark_min_time=1 \
  --benchmark_out=docs/bench/replay.json --benchmark_out_format=json
