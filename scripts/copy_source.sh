#!/usr/bin/env bash

# SPDX-FileCopyrightText: 2026 The snake_game developers
#
# SPDX-License-Identifier: MIT

# Copies the project's source to DEST: the files git tracks, as the working
# tree holds them, with a RELEASE file that names their version as
# scripts/version.sh does, or, outside a git checkout (an unpacked release,
# which has its RELEASE file), all but build/. The copies' modes follow the
# caller's umask.
#   scripts/copy_source.sh DEST
set -euo pipefail
cd "$(dirname "$0")/.."
dest=${1:?usage: scripts/copy_source.sh DEST}
mkdir -p "$dest"
if git rev-parse --is-inside-work-tree >/dev/null 2>&1; then
  git ls-files -z | tar --null --files-from=- --ignore-failed-read -cf - | tar -xf - -C "$dest" --no-same-permissions
  scripts/version.sh >"$dest/RELEASE"  # the copy has no history to say it
else
  tar --exclude=./build -cf - . | tar -xf - -C "$dest" --no-same-permissions
fi
