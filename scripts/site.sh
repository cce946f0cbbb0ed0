#!/usr/bin/env bash

# SPDX-FileCopyrightText: 2026 The snake_game developers
#
# SPDX-License-Identifier: MIT

# Builds the browser version's site (the web-site preset: build/web-site/site)
# and checks that it builds to the same bytes and modes every time: a second
# build, from a copy of the source in another folder made under another
# umask, must give the very same files.
#   scripts/site.sh
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/deps.sh web

# Builds the site in the source tree DIR.
build_site() (
  set -euo pipefail  # not inherited by a command substitution
  cd "$1"
  cmake --preset web-site >/dev/null
  cmake --build --preset web-site >&2
)

# Every file of the site folder DIR: its mode, its size, its name, its hash.
listing() (
  cd "$1"
  find . -type f -printf '%m %s %p\n' | LC_ALL=C sort
  find . -type f -print0 | LC_ALL=C sort -z | xargs -0 sha256sum
)

build_site .
copy=$(mktemp -d)
trap 'rm -rf "$copy"' EXIT
(umask 077 && scripts/copy_source.sh "$copy/source")
build_site "$copy/source"
echo "=== the site again, from another folder, under another umask"
if ! diff <(listing build/web-site/site) <(listing "$copy/source/build/web-site/site"); then
  echo "site check failed: two builds of the site differ" >&2
  exit 1
fi
echo "site check passed: build/web-site/site"
