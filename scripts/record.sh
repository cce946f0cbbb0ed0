#!/usr/bin/env bash

# SPDX-FileCopyrightText: 2026 The snake_game developers
#
# SPDX-License-Identifier: MIT

# Makes docs/play.gif again: a few seconds of the real game under Xvfb,
# steered for the food, one frame per tick as the game shows it, at half
# size.
#   scripts/record.sh [TICKS]   (how many ticks to record; 40)
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/deps.sh record
cmake --preset release >/dev/null
cmake --build --preset release --target screenshot >&2
frames=$(mktemp -d)
trap 'rm -rf "$frames"' EXIT
build/release/tests/screenshot --record "$frames" "${1:-40}"
args=()
i=0
while read -r delay; do
  args+=(-delay "$delay" "$(printf '%s/frame-%04d.png' "$frames" "$i")")
  i=$((i + 1))
done <"$frames/delays"
# Pixel-exact halving (every square is 40 pixels, every gap 10), a shared
# palette, and only the changed part of each frame stored.
/usr/bin/convert "${args[@]}" -scale 50% -loop 0 -layers OptimizePlus docs/play.gif
ls -l docs/play.gif
