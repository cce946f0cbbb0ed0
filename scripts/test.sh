#!/usr/bin/env bash
# Builds and runs every test: a debug build, then the same suite under
# AddressSanitizer with UndefinedBehaviorSanitizer and under ThreadSanitizer,
# then a bounded libFuzzer run over the rules (clang), and a release build
# that also runs each benchmark briefly.
# Name presets to run only those: scripts/test.sh debug
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/deps.sh test

presets=("$@")
[ ${#presets[@]} -gt 0 ] || presets=(debug asan tsan fuzz release)

for preset in "${presets[@]}"; do
  echo "=== $preset"
  cmake --preset "$preset" >/dev/null
  cmake --build --preset "$preset"
  ctest --preset "$preset"
done
