#!/usr/bin/env bash

# SPDX-FileCopyrightText: 2026 The snake_game developers
#
# SPDX-License-Identifier: MIT

# Makes the release tarball build/snake-game-VERSION.tar.gz from the
# committed tree (HEAD): the source alone, no build output, every file with
# the commit's time, so that one commit always gives the same bytes.
# With --check it then unpacks the tarball alone in a new folder and, from
# that copy only, configures, builds and installs the programs with a plain
# `cmake -B` and no test package to be found, then builds and runs the debug
# suite.
#   scripts/release.sh [--check]
set -euo pipefail
cd "$(dirname "$0")/.."
version=$(sed -n 's/^  VERSION \([0-9.]*\)$/\1/p' CMakeLists.txt)
name=snake-game-$version
tarball=build/$name.tar.gz
mkdir -p build
git archive --format=tar --prefix="$name/" HEAD | gzip -9n >"$tarball"
echo "$tarball: $(stat -c %s "$tarball") bytes"

[ "${1:-}" = --check ] || exit 0
fail() { echo "release check failed: $*" >&2; exit 1; }
scripts/deps.sh test
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
if tar -tzf "$tarball" | grep -E "^$name/(build|.*node_modules)/" | head -n 3 | grep .; then
  fail "the tarball holds build output"
fi
tar -xzf "$tarball" -C "$work"
source=$work/$name

echo "=== a plain configure, build and install, without the test packages"
cmake -S "$source" -B "$work/plain" -DCMAKE_DISABLE_FIND_PACKAGE_GTest=ON \
      -DCMAKE_DISABLE_FIND_PACKAGE_benchmark=ON >/dev/null
cmake --build "$work/plain" --parallel "$(nproc)"
cmake --install "$work/plain" --prefix "$work/prefix" >/dev/null
for file in bin/snake_game bin/hello_polygon share/man/man6/snake_game.6.gz share/applications \
            share/icons/hicolor/48x48/apps/snake_game.png; do
  [ -e "$work/prefix/$file" ] || fail "the plain install lacks $file"
done
"$work/prefix/bin/snake_game" --version | grep -qx "snake_game $version" || fail "the installed game's version"

echo "=== the debug suite, from the tarball alone"
(cd "$source" && cmake --preset debug >/dev/null && cmake --build --preset debug &&
   ctest --preset debug --parallel "$(nproc)") || fail "the debug suite"
echo "release check passed: $tarball"
