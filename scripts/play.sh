#!/usr/bin/env bash
# Builds the game (release) and starts it; arguments go to the game (GLUT's own, such as -display).
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/deps.sh play
cmake --preset release -DBUILD_TESTING=OFF >/dev/null
cmake --build --preset release
exec build/release/snake_game/snake_game "$@"
