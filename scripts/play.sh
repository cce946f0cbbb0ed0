#!/usr/bin/env bash
# Builds the game (release) and starts it; arguments go to the game (GLUT's own, such as -display).
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/deps.sh play
cmake --preset play >/dev/null
cmake --build --preset play
exec build/play/snake_game/snake_game "$@"
