#!/usr/bin/env bash

# SPDX-FileCopyrightText: 2026 The snake_game developers
#
# SPDX-License-Identifier: MIT

# Installs the Debian packages a task needs when any is missing.
#   scripts/deps.sh play   what building and starting the game needs
#   scripts/deps.sh test   that, plus what the tests and benchmarks need, with
#                          the browser tests' npm packages (tests/web, as the
#                          lockfile pins them)
#   scripts/deps.sh bench  that, plus gnuplot for the benchmarks' plot and
#                          Lighthouse for the browser's (bench/web)
#   scripts/deps.sh record  that of test, plus ImageMagick for the README's animation
#   scripts/deps.sh package  what building and checking the .deb needs
#   scripts/deps.sh web    what building and serving the browser build needs
# As root it runs apt-get; otherwise it prints the apt-get line and fails.
set -euo pipefail

play=(cmake ninja-build g++ freeglut3-dev libglu1-mesa-dev libgl1-mesa-dri zlib1g-dev)
# Node.js and npm only where their commands are missing: a Node.js from
# elsewhere (NodeSource, say) brings its own npm, which Debian's would clash with.
node=()
command -v node >/dev/null || node+=(nodejs)
command -v npm >/dev/null || node+=(npm)
web=(cmake ninja-build emscripten "${node[@]}")
test=("${play[@]}" libgtest-dev libgmock-dev libbenchmark-dev libx11-dev libxtst-dev libxdamage-dev libpng-dev xvfb
      clang libclang-rt-14-dev valgrind dpkg-dev emscripten chromium firefox-esr mandoc reuse "${node[@]}")
bench=("${test[@]}" gnuplot-nox)
record=("${test[@]}" imagemagick)
package=("${play[@]}" dpkg-dev xvfb x11-utils lintian appstream appstream-util desktop-file-utils librsvg2-bin
         diffoscope-minimal)

case "${1:-}" in
  play) wanted=("${play[@]}") ;;
  test) wanted=("${test[@]}") ;;
  bench) wanted=("${bench[@]}") ;;
  record) wanted=("${record[@]}") ;;
  package) wanted=("${package[@]}") ;;
  web) wanted=("${web[@]}") ;;
  *) echo "usage: $0 play|test|bench|record|package|web" >&2; exit 2 ;;
esac

missing=()
for package in "${wanted[@]}"; do
  if ! dpkg-query -W -f='${Status}' "$package" 2>/dev/null | grep -q 'install ok installed'; then
    missing+=("$package")
  fi
done

if [ ${#missing[@]} -gt 0 ]; then
  line="apt-get install -y --no-install-recommends ${missing[*]}"
  if [ "$(id -u)" -ne 0 ]; then
    echo "Missing packages. Run as root, then try again:" >&2
    echo "  apt-get update && $line" >&2
    exit 1
  fi
  echo "Installing: ${missing[*]}" >&2
  export DEBIAN_FRONTEND=noninteractive
  apt-get update -qq
  $line
fi

# The npm packages, each folder's as its lockfile pins them, installed again
# when the lockfile changes: puppeteer-core and axe-core for the browser
# tests (tests/web), and Lighthouse for the browser's benchmark (bench/web).
npm_install() (
  cd "$(dirname "$0")/../$1"
  if ! cmp -s package-lock.json node_modules/.installed-lock.json; then
    npm ci --no-audit --no-fund >&2
    cp package-lock.json node_modules/.installed-lock.json
  fi
)
case "$1" in
  test | record) npm_install tests/web ;;
  bench)
    npm_install tests/web
    npm_install bench/web
    ;;
esac
