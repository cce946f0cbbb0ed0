#!/usr/bin/env bash
# Checks the code against .clang-format and .clang-tidy; fails on any
# difference or finding. Uses the release and fuzz builds' compile
# commands, configuring them first if needed.
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/deps.sh test

mapfile -t sources < <(git ls-files '*.cpp' '*.h')
echo "=== clang-format: ${#sources[@]} files"
clang-format --dry-run --Werror "${sources[@]}"

[ -f build/release/compile_commands.json ] || cmake --preset release >/dev/null
[ -f build/fuzz/compile_commands.json ] || cmake --preset fuzz >/dev/null
mapfile -t units < <(git ls-files '*.cpp' | grep -v '^fuzz/')
echo "=== clang-tidy: ${#units[@]} files"
quiet() { { "$@"; } 2>&1 | { grep -v ' warnings\? generated\.$' || true; }; }  # clang-tidy's own tally
quiet xargs -P "$(nproc)" -n 1 clang-tidy -p build/release --quiet < <(printf '%s\n' "${units[@]}")
quiet clang-tidy -p build/fuzz --quiet fuzz/rules_fuzz.cpp
echo "lint passed"
