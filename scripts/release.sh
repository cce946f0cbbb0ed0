#!/usr/bin/env bash

# SPDX-FileCopyrightText: 2026 The snake_game developers
#
# SPDX-License-Identifier: MIT

# Makes the source tarball of the committed tree (HEAD) in build/, named
# for the version scripts/version.sh gives HEAD: snake-game-1.3.0.tar.gz on
# the commit that released 1.3.0, snake-game-1.3.0~dev.DATE.gHASH.tar.gz
# (or +dev after the release) on any other, so that two tarballs never
# share a name. It holds the source alone, no build output, every file with
# the commit's time, and a RELEASE file that tells a build from it its
# version; one commit always gives the same bytes. build/SHA256SUMS beside
# it gives the tarball's checksum.
# With --check it then unpacks the tarball alone in a new folder and, from
# that copy only, configures, builds and installs the programs with a plain
# `cmake -B` and no test package to be found, checks that the install holds
# upstream's files and no Debian ones, then builds and runs the debug suite.
#   scripts/release.sh [--check]
set -euo pipefail
cd "$(dirname "$0")/.."
version=$(scripts/version.sh)
name=snake-game-$version
tarball=build/$name.tar.gz
mkdir -p build
extra=$(mktemp -d)
trap 'rm -rf "$extra"' EXIT
echo "$version" >"$extra/RELEASE"
touch -d "@$(git log -1 --format=%ct)" "$extra/RELEASE"
git archive --format=tar --prefix="$name/" --add-file="$extra/RELEASE" HEAD | gzip -9n >"$tarball"
(cd build && sha256sum "$name.tar.gz" >SHA256SUMS)
echo "$tarball: $(stat -c %s "$tarball") bytes, $(cut -d ' ' -f 1 build/SHA256SUMS)"

[ "${1:-}" = --check ] || exit 0
fail() { echo "release check failed: $*" >&2; exit 1; }
scripts/deps.sh test
work=$(mktemp -d)
trap 'rm -rf "$extra" "$work"' EXIT
(cd build && sha256sum --check --quiet SHA256SUMS) || fail "SHA256SUMS does not match the tarball"
if tar -tzf "$tarball" | grep -E "^$name/(build|.*node_modules)/" | head -n 3 | grep .; then
  fail "the tarball holds build output"
fi
tar -xzf "$tarball" -C "$work"
source=$work/$name
[ "$(scripts/version.sh "$source")" = "$version" ] || fail "the tarball does not know its version"

echo "=== a plain configure, build and install, without the test packages"
cmake -S "$source" -B "$work/plain" -DCMAKE_DISABLE_FIND_PACKAGE_GTest=ON \
      -DCMAKE_DISABLE_FIND_PACKAGE_benchmark=ON >"$work/configure.log"
grep -x -- '-- The tests are not built: GoogleTest (libgtest-dev) not found' "$work/configure.log" ||
  fail "configure did not say that the tests are not built: $(cat "$work/configure.log")"
cmake --build "$work/plain" --parallel "$(nproc)"
cmake --install "$work/plain" --prefix "$work/prefix" >/dev/null
for file in bin/snake_game bin/snake_keep bin/snake_replay bin/hello_polygon share/man/man6/snake_game.6 \
            share/man/man6/snake_keep.6 share/man/man6/snake_replay.6 share/man/man6/hello_polygon.6 \
            share/applications share/metainfo share/icons/hicolor/48x48/apps/snake_game.png \
            share/doc/snake-game/README.md share/doc/snake-game/TRACE.md; do
  [ -e "$work/prefix/$file" ] || fail "the plain install lacks $file"
done
leftover=$(cd "$work/prefix" && find . -name '*.gz' -o -name copyright -o -name 'changelog*')
[ -z "$leftover" ] || fail "the plain install holds what a distribution's packaging adds: $leftover"
"$work/prefix/bin/snake_game" --version | grep -qxF "snake_game $version" || fail "the installed game's version"

echo "=== the debug suite, from the tarball alone"
(cd "$source" && cmake --preset debug >/dev/null && cmake --build --preset debug &&
   ctest --preset debug --parallel "$(nproc)") || fail "the debug suite"
echo "release check passed: $tarball"
