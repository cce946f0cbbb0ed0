#!/bin/sh

# SPDX-FileCopyrightText: 2026 The snake_game developers
#
# SPDX-License-Identifier: MIT

# Starts an Xvfb server on a display it picks itself, with one screen of
# SCREEN (1280x1024x24 by default), and prints the display's name (":N") on
# standard output once the server takes connections. The server lives until
# this script's standard input closes or the script is signalled, which is
# how its caller ends it. It fails, saying so, when the server ends or has
# not named its display within 60 s. Used by every test that needs a server:
# the C++ tests (x_session.cpp), the browser tests (support/browsers.mjs) and the
# package check (scripts/package.sh).
#   tests/x/start_xvfb.sh [SCREEN]
set -eu
screen=${1:-1280x1024x24}
dir=$(mktemp -d)
xvfb=
trap 'if [ -n "$xvfb" ]; then kill "$xvfb" 2>/dev/null; wait "$xvfb" 2>/dev/null; fi; rm -rf "$dir"' EXIT
trap 'exit 1' HUP INT TERM

# -displayfd writes the number once the server takes connections.
# -noreset: otherwise the server resets each time its last client leaves,
# and drops a client that connected just then, which sees "failed to open
# display". The package check's window look-ups come and go while the game
# connects: on two busy CPUs, 6 of 120 starts of the game failed so.
: >"$dir/display"
Xvfb -displayfd 3 -screen 0 "$screen" -nolisten tcp -noreset 3>"$dir/display" 2>"$dir/log" </dev/null &
xvfb=$!
tries=0
until [ "$(wc -l <"$dir/display")" -ge 1 ]; do
  if ! kill -0 "$xvfb" 2>/dev/null; then
    echo "Xvfb ended before it named its display (is the xvfb package installed?): $(cat "$dir/log")" >&2
    exit 1
  fi
  tries=$((tries + 1))
  if [ "$tries" -gt 1200 ]; then
    echo "Xvfb did not name its display within 60 s: $(cat "$dir/log")" >&2
    exit 1
  fi
  sleep 0.05
done
echo ":$(head -n 1 "$dir/display")"
cat >/dev/null || true  # until standard input closes
