#!/usr/bin/env bash

# SPDX-FileCopyrightText: 2026 The snake_game developers
#
# SPDX-License-Identifier: MIT

# Plots frame time and tick cost against snake length from the benchmark
# program's JSON output.
#   scripts/plot_bench.sh RESULTS.json OUTPUT.png
set -euo pipefail
results=$1
output=$2
data=$(mktemp)
trap 'rm -f "$data"' EXIT
python3 - "$results" >"$data" <<'PY'
import json, sys
runs = json.load(open(sys.argv[1]))["benchmarks"]
frames = {}
ticks = {}
for r in runs:
    name = r["name"]
    if name.startswith("frame_against_floor_and_replay/") and "/score:0" in name:
        n = int(name.split("segments:")[1].split("/")[0])
        frames[n] = (r["frame_us"], r["replay_us"], r["floor_us"])
    elif name.startswith("tick_cost/"):
        n = int(name.split("segments:")[1].split("/")[0])
        ticks[n] = r["real_time"] if r["time_unit"] == "us" else r["real_time"] / 1000.0
for n in sorted(set(frames) | set(ticks)):
    f = frames.get(n, ("NaN",) * 3)
    print(n, *f, ticks.get(n, "NaN"))
PY
gnuplot <<GP
set terminal pngcairo size 900,520 font "DejaVu Sans,11" noenhanced
set output "$output"
set title "snake_game: frame and tick against snake length (score 0)"
set xlabel "segments, head included"
set ylabel "frame, microseconds"
set y2label "tick, microseconds"
set ytics nomirror
set y2tics
set yrange [0:*]
set y2range [0:*]
set logscale x 2
set xrange [0.8:320]
set xtics (1, 16, 64, 256)
set key top left
set grid
plot "$data" using 1:2 with linespoints lw 2 title "frame (displayMe)", \
     "$data" using 1:3 with linespoints lw 2 dt 2 title "bare replay of the same GL calls", \
     "$data" using 1:4 with lines lw 1 dt 3 title "floor: clear, swap, flush", \
     "$data" using 1:5 axes x1y2 with linespoints lw 2 title "one tick's update, trace to /dev/null (right axis)"
GP
echo "wrote $output"
