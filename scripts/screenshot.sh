#!/usr/bin/env bash

# SPDX-FileCopyrightText: 2026 The snake_game developers
#
# SPDX-License-Identifier: MIT

# Makes docs/screenshot.png again from the real game under Xvfb.
#   scripts/screenshot.sh [FOODS]   (how many foods to eat first; 5)
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/deps.sh test
cmake --preset release >/dev/null
cmake --build --preset release --target screenshot
build/release/tests/screenshot docs/screenshot.png "${1:-5}"
