#!/usr/bin/env bash

# SPDX-FileCopyrightText: 2026 The snake_game developers
#
# SPDX-License-Identifier: MIT

# Builds the game (release) and starts it; arguments go to the game (GLUT's own, such as -display).
# Only the game writes to standard output, so `scripts/play.sh > game.log` keeps the trace alone;
# the build's messages go to standard error.
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/deps.sh play >&2
cmake --preset play >/dev/null
cmake --build --preset play >&2
exec build/play/snake_game/snake_game "$@"
