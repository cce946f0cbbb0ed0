#!/usr/bin/env bash

# SPDX-FileCopyrightText: 2026 The snake_game developers
#
# SPDX-License-Identifier: MIT

# Builds the browser version (Emscripten, release) and serves it on
# http://127.0.0.1:PORT/ (8080 by default) with the two headers its threads
# need, until interrupted. The game is at /, the demo at /hello_polygon.html.
#   scripts/web.sh [PORT]
set -euo pipefail
cd "$(dirname "$0")/.."
port=${1:-8080}
scripts/deps.sh web >&2
node packaging/site/serve.mjs build/web-site/site "$port" --check  # the port, before the build
cmake --preset web-site >/dev/null
cmake --build --preset web-site >&2
exec node packaging/site/serve.mjs build/web-site/site "$port"
