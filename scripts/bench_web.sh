#!/usr/bin/env bash

# SPDX-FileCopyrightText: 2026 The snake_game developers
#
# SPDX-License-Identifier: MIT

# Runs the browser build's benchmark in headless Chromium and keeps its
# report in docs/bench/web.txt (docs/PERFORMANCE.md, section 5).
#   scripts/bench_web.sh [SAMPLES]   (150 periods of each kind by default)
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/deps.sh test
cmake --preset web >/dev/null
cmake --build --preset web --target site web_bench
mkdir -p docs/bench
node bench/web/run.mjs "${1:-150}" --all | tee docs/bench/web.txt
