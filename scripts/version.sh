#!/usr/bin/env bash

# SPDX-FileCopyrightText: 2026 The snake_game developers
#
# SPDX-License-Identifier: MIT

# Prints the version this source tree is: what the programs' --version, the
# .deb and the release tarball's name say.
# - In an unpacked release tarball, or a copy made by copy_source.sh: the
#   RELEASE file's line, which scripts/release.sh and copy_source.sh write.
# - In a git checkout, on the commit that dated CHANGELOG.md's top entry
#   with the project's version (CMakeLists.txt's): that version, 1.3.0 say.
# - On any other commit, a development version that names the commit:
#   VERSION~dev.DATE.gHASH while the top entry is "Unreleased" (before the
#   release, so it sorts below VERSION), VERSION+dev.DATE.gHASH after it;
#   DATE is the commit's time (UTC, YYYYMMDDhhmmss), HASH its first 12
#   hexadecimal digits. Two commits never share a version.
# - Anywhere else: VERSION~dev.
#   scripts/version.sh [SOURCE_DIR]
set -euo pipefail
cd "${1:-$(dirname "$0")/..}"
if [ -f RELEASE ]; then
  head -n 1 RELEASE
  exit 0
fi
version=$(sed -n 's/^  VERSION \([0-9][0-9.]*\)$/\1/p' CMakeLists.txt)
[ -n "$version" ] || { echo "version.sh: no project VERSION line in CMakeLists.txt" >&2; exit 1; }
if ! git rev-parse --is-inside-work-tree >/dev/null 2>&1 || ! git rev-parse -q --verify HEAD >/dev/null; then
  echo "${version}~dev"
  exit 0
fi
top=$(git show HEAD:CHANGELOG.md | grep -m 1 '^## ' || true)
pattern="^## ${version//./\\.} \\([0-9]{4}-[0-9]{2}-[0-9]{2}\\)$"
if [[ $top =~ $pattern ]]; then
  # The release commit is the last one that wrote this heading.
  released=$(git log -1 --format=%H -G"${pattern%\$}" -- CHANGELOG.md)
  if [ "$released" = "$(git rev-parse HEAD)" ]; then
    echo "$version"
    exit 0
  fi
  after=+
else
  after='~'
fi
stamp=$(TZ=UTC0 git log -1 --format=%cd --date=format-local:%Y%m%d%H%M%S HEAD)
echo "${version}${after}dev.${stamp}.g$(git rev-parse --short=12 HEAD)"
