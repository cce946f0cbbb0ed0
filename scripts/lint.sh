#!/usr/bin/env bash

# SPDX-FileCopyrightText: 2026 The snake_game developers
#
# SPDX-License-Identifier: MIT

# Checks the code against .clang-format and .clang-tidy, every file's
# licence and copyright data with reuse (SPDX headers, .reuse/dep5 for the
# files that cannot carry one) and the manual pages with mandoc; fails on
# any difference or finding. Uses the release, fuzz and browser builds' compile
# commands, configuring them first if needed.
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/deps.sh test

mapfile -t sources < <(git ls-files '*.cpp' '*.h')
echo "=== clang-format: ${#sources[@]} files"
clang-format --dry-run --Werror "${sources[@]}"

[ -f build/release/compile_commands.json ] || cmake --preset release >/dev/null
[ -f build/fuzz/compile_commands.json ] || cmake --preset fuzz >/dev/null
[ -f build/web/compile_commands.json ] || cmake --preset web >/dev/null
mapfile -t units < <(git ls-files '*.cpp' | grep -v -e '^fuzz/' -e '^platform/web/' -e '^tests/web/' -e '^bench/web/' \
                       -e '_web\.cpp$')
mapfile -t web_units < <(git ls-files 'platform/web/*.cpp' 'tests/web/*.cpp' 'bench/web/*.cpp' '*_web.cpp')
echo "=== clang-tidy: ${#units[@]} files"
quiet() { { "$@"; } 2>&1 | { grep -v ' warnings\? generated\.$' || true; }; }  # clang-tidy's own tally
quiet xargs -P "$(nproc)" -n 1 clang-tidy -p build/release --quiet < <(printf '%s\n' "${units[@]}")
quiet clang-tidy -p build/fuzz --quiet fuzz/rules_fuzz.cpp fuzz/trace_reader_fuzz.cpp fuzz/trace_link_fuzz.cpp \
  fuzz/steering_fuzz.cpp
# em++ adds the target, the sysroot and its own defines; clang-tidy needs them said.
sysroot=$(em++ --cflags | grep -o -e '--sysroot=[^ ]*')
web_args=(-target wasm32-unknown-emscripten "$sysroot" -Xclang -iwithsysroot/include/compat -D_LIBCPP_ABI_VERSION=2
          -DEMSCRIPTEN)
echo "=== clang-tidy (browser build): ${#web_units[@]} files"
quiet xargs -P "$(nproc)" -n 1 clang-tidy -p build/web --quiet "${web_args[@]/#/--extra-arg=}" \
  < <(printf '%s\n' "${web_units[@]}")
echo "=== reuse lint"
reuse lint
echo "=== mandoc -Tlint"
mandoc -Tlint packaging/*.6
echo "lint passed"
