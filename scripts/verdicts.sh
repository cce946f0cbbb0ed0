#!/usr/bin/env bash

# SPDX-FileCopyrightText: 2026 The snake_game developers
#
# SPDX-License-Identifier: MIT

# How often a benchmark verdict of the test command fails: runs the
# desktop's tick verdict (tick_period_overshoot in the release preset's
# snake_bench) or the browser's (bench/web/run.mjs in the web preset) RUNS
# times in a row, pinned to the processors CPUS, with a busy loop of its own
# on each of them with --busy, and counts the runs that failed
# (docs/PERFORMANCE.md, sections 3 and 5); its status is 1 if any did. The
# preset must be built.
#   scripts/verdicts.sh desktop|web [RUNS] [CPUS] [--busy]   (25 runs on 0,1 by default)
set -euo pipefail
cd "$(dirname "$0")/.."

busy=false
args=()
for arg in "$@"; do
  if [ "$arg" = --busy ]; then busy=true; else args+=("$arg"); fi
done
which=${args[0]:-}
runs=${args[1]:-25}
cpus=${args[2]:-0,1}
if [[ ! "$which" =~ ^(desktop|web)$ || ! "$runs" =~ ^[1-9][0-9]*$ || ! "$cpus" =~ ^[0-9]+(,[0-9]+)*$ ]]; then
  echo "usage: $0 desktop|web [RUNS] [CPUS] [--busy]   (RUNS a count, CPUS a list such as 0,1)" >&2
  exit 2
fi
case $which in
  desktop) program=build/release/bench/snake_bench ;;
  web) program=build/web/bench/web/site/web_bench.js ;;
esac
if [ ! -e "$program" ]; then
  echo "$program is not built: cmake --preset ${which/desktop/release} && cmake --build --preset ${which/desktop/release}" >&2
  exit 1
fi

loops=()
stop_loops() {
  if [ ${#loops[@]} -gt 0 ]; then kill "${loops[@]}" 2>/dev/null || true; fi
}
trap stop_loops EXIT
if $busy; then
  IFS=, read -ra each <<<"$cpus"
  for cpu in "${each[@]}"; do
    taskset -c "$cpu" bash -c 'while :; do :; done' &
    loops+=($!)
  done
fi

echo "=== $which verdict, $runs runs on processors $cpus$($busy && echo ', a busy loop on each')" \
     "(load average $(cut -d' ' -f1-3 /proc/loadavg))"
failed=0
for run in $(seq "$runs"); do
  status=0
  if [ "$which" = desktop ]; then
    out=$(taskset -c "$cpus" "$program" --benchmark_filter='^tick_period_overshoot' 2>&1) || status=$?
    line=$(grep -o 'goal missed: .*\|late_over_sleeper[a-z_]*=[^ ]*' <<<"$out" | tr '\n' ' ' || true)
  else
    out=$(SNAKE_WEB_SITE=build/web/site BENCH_SITE=build/web/bench/web/site \
          taskset -c "$cpus" node bench/web/run.mjs 150 2>&1) || status=$?
    line=$(grep '^verdict: \|^FAIL: ' <<<"$out" || true)
  fi
  [ "$status" -eq 0 ] || failed=$((failed + 1))
  echo "run $run: status $status: ${line:-$(tail -n 3 <<<"$out")}"
done
echo "=== $failed of $runs runs failed"
[ "$failed" -eq 0 ]
