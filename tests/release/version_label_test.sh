#!/usr/bin/env bash

# SPDX-FileCopyrightText: 2026 The snake_game developers
#
# SPDX-License-Identifier: MIT

# scripts/version.sh on a made-up history: before a release, on it, after
# it, in a copy with a RELEASE file and in one without history. Every
# commit gets a version of its own, and only the release commit the bare
# version, so that two release tarballs never share a name.
#   tests/release/version_label_test.sh SOURCE_DIR
set -euo pipefail
script=$1/scripts/version.sh
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
fail() { echo "version_label_test: $*" >&2; exit 1; }
cd "$work"
git init -q repo
cd repo
git config user.email tester@example.org
git config user.name tester
commit() { git add -A && GIT_COMMITTER_DATE="$1" git commit -q --date "$1" -m "$2"; }
printf 'project(x\n  VERSION 1.3.0\n  LANGUAGES CXX)\n' >CMakeLists.txt
printf '# Changes\n\n## Unreleased\n\n- more\n\n## 1.2.0 (2026-12-22)\n\n- first\n' >CHANGELOG.md
commit '2026-12-23T10:00:00Z' 'work towards 1.3.0'
before=$(bash "$script" .)
[ "$before" = "1.3.0~dev.20261223100000.g$(git rev-parse --short=12 HEAD)" ] || fail "before the release: $before"

sed -i 's/^## Unreleased$/## 1.3.0 (2026-12-23)/' CHANGELOG.md
commit '2026-12-23T11:00:00Z' 'release 1.3.0'
[ "$(bash "$script" .)" = 1.3.0 ] || fail "on the release: $(bash "$script" .)"

echo more >README.md
commit '2026-12-23T12:00:00Z' 'a change that keeps the version'
after=$(bash "$script" .)
[ "$after" = "1.3.0+dev.20261223120000.g$(git rev-parse --short=12 HEAD)" ] || fail "after the release: $after"

echo again >>README.md
commit '2026-12-23T12:00:00Z' 'another, in the same second'
again=$(bash "$script" .)
[ "$again" != "$after" ] || fail "two commits share $again"

mkdir ../copy
cp CMakeLists.txt CHANGELOG.md ../copy/
[ "$(bash "$script" ../copy)" = 1.3.0~dev ] || fail "without history: $(bash "$script" ../copy)"
echo "$after" >../copy/RELEASE
[ "$(bash "$script" ../copy)" = "$after" ] || fail "with a RELEASE file: $(bash "$script" ../copy)"
echo "version_label_test passed: $before, 1.3.0, $after, $again"
