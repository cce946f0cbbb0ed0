#!/usr/bin/env bash

# SPDX-FileCopyrightText: 2026 The snake_game developers
#
# SPDX-License-Identifier: MIT

# Builds and runs every test: a debug build, then the same suite under
# AddressSanitizer with UndefinedBehaviorSanitizer and under ThreadSanitizer,
# bounded libFuzzer runs over the rules and the trace reader (clang), a
# release build that also runs each benchmark briefly, and the browser build
# (Emscripten) tested in headless Chromium and in Firefox; then the .deb is
# built and checked (and built again, to the same bytes), the browser site
# likewise, the release tarball is made and its suite run from it alone, and
# the code is checked against .clang-format and .clang-tidy, its licence
# data with reuse and the manual pages with mandoc.
# Name presets to run only those, without the package and lint steps:
#   scripts/test.sh debug tsan
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/deps.sh test

# As many tests at once as this machine (or the CPUs it is pinned to) has cores.
jobs=$(nproc)

presets=("$@")
everything=false
if [ ${#presets[@]} -eq 0 ]; then
  presets=(debug asan tsan fuzz release web)
  everything=true
fi

for preset in "${presets[@]}"; do
  echo "=== $preset"
  cmake --preset "$preset" >/dev/null
  cmake --build --preset "$preset"
  ctest --preset "$preset" --parallel "$jobs"
done

if $everything; then
  scripts/package.sh
  scripts/site.sh
  scripts/release.sh --check
  scripts/lint.sh
fi
