#!/usr/bin/env bash

# SPDX-FileCopyrightText: 2026 The snake_game developers
#
# SPDX-License-Identifier: MIT

# Makes the game's PNG icons from its SVG (packaging/snake_game.svg), one for
# each size the hicolor icon theme looks in, as
# packaging/icons/SIZExSIZE/snake_game.png; with --check, renders them again
# and fails if any committed one differs from what the SVG gives.
#   scripts/icons.sh [--check]
set -euo pipefail
cd "$(dirname "$0")/.."
sizes=(16 24 32 48 64 128 256)
if ! command -v rsvg-convert >/dev/null; then
  echo "rsvg-convert is missing: apt-get install librsvg2-bin" >&2
  exit 1
fi
out=packaging/icons
if [ "${1:-}" = --check ]; then
  out=$(mktemp -d)
  trap 'rm -rf "$out"' EXIT
fi
for size in "${sizes[@]}"; do
  mkdir -p "$out/${size}x$size"
  rsvg-convert --width "$size" --height "$size" --format png packaging/snake_game.svg \
    --output "$out/${size}x$size/snake_game.png"
done
if [ "${1:-}" = --check ]; then
  for size in "${sizes[@]}"; do
    png=${size}x$size/snake_game.png
    cmp -s "$out/$png" "packaging/icons/$png" ||
      { echo "packaging/icons/$png is not what packaging/snake_game.svg gives: run scripts/icons.sh" >&2; exit 1; }
  done
  echo "icons match the SVG: ${sizes[*]}"
fi
