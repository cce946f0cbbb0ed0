#!/usr/bin/env bash

# SPDX-FileCopyrightText: 2026 The snake_game developers
#
# SPDX-License-Identifier: MIT

# Runs the browser build's benchmarks (bench/web/run.mjs --all: the tick,
# what an unchanged board costs, the loads; then Lighthouse, five cold runs
# of each page) and keeps their report in docs/bench/web.txt
# (docs/PERFORMANCE.md, section 5).
#   scripts/bench_web.sh [SAMPLES]   (150 periods of each kind by default)
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/deps.sh bench
cmake --preset web >/dev/null
# food_time: the clock that sets a page's first food, for the run that plays to game over.
cmake --build --preset web --target site web_bench food_time
mkdir -p docs/bench
# Lighthouse runs even when a goal of run.mjs was missed; the status says
# whether any was.
{
  status=0
  node bench/web/run.mjs "${1:-150}" --all || status=1
  node bench/web/lighthouse.mjs 5 || status=1
  exit "$status"
} | tee docs/bench/web.txt
