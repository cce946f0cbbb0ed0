#!/usr/bin/env bash

# SPDX-FileCopyrightText: 2026 The snake_game developers
#
# SPDX-License-Identifier: MIT

# Makes the game's PNG icons from its SVG (packaging/snake_game.svg): one for
# each size the hicolor icon theme looks in, as
# packaging/icons/SIZExSIZE/snake_game.png, and the browser game's, as
# packaging/icons/web/: snake_game-192.png and snake_game-512.png, and
# snake_game-maskable-512.png, the same drawing on a black square with room
# around it, so that a home screen's mask (a circle, say) cuts none of it.
# With --check, renders them again and fails if any committed one differs
# from what the SVG gives.
#   scripts/icons.sh [--check]
set -euo pipefail
cd "$(dirname "$0")/.."
sizes=(16 24 32 48 64 128 256)
if ! command -v rsvg-convert >/dev/null; then
  echo "rsvg-convert is missing: apt-get install librsvg2-bin" >&2
  exit 1
fi
out=packaging/icons
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
if [ "${1:-}" = --check ]; then
  out=$work/icons
fi
render() {  # SVG SIZE PNG
  mkdir -p "$(dirname "$3")"
  rsvg-convert --width "$2" --height "$2" --format png "$1" --output "$3"
}
made=()
for size in "${sizes[@]}"; do
  render packaging/snake_game.svg "$size" "$out/${size}x$size/snake_game.png"
  made+=("${size}x$size/snake_game.png")
done
for size in 192 512; do
  render packaging/snake_game.svg "$size" "$out/web/snake_game-$size.png"
  made+=("web/snake_game-$size.png")
done
# The drawing's 16 units in the middle of 22: its cells lie within the
# circle of 80 % of the width that a maskable icon keeps whatever the mask.
sed -e 's/viewBox="0 0 16 16"/viewBox="-3 -3 22 22"/' \
    -e 's|</title>|</title>\n  <rect x="-3" y="-3" width="22" height="22" fill="#000000"/>|' \
    packaging/snake_game.svg >"$work/maskable.svg"
render "$work/maskable.svg" 512 "$out/web/snake_game-maskable-512.png"
made+=("web/snake_game-maskable-512.png")
if [ "${1:-}" = --check ]; then
  for png in "${made[@]}"; do
    cmp -s "$out/$png" "packaging/icons/$png" ||
      { echo "packaging/icons/$png is not what packaging/snake_game.svg gives: run scripts/icons.sh" >&2; exit 1; }
  done
  echo "icons match the SVG: ${made[*]}"
fi
