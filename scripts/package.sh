#!/usr/bin/env bash
# Builds the .deb from a release build, then checks it: its dependencies,
# its files, and that the game it holds starts and ticks under Xvfb.
#   scripts/package.sh     -> build/play/snake-game_<version>_<arch>.deb
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/deps.sh package
cmake --preset play >/dev/null
cmake --build --preset play
(cd build/play && cpack)
deb=$(ls -t build/play/snake-game_*.deb | head -n 1)
echo "=== $deb"
dpkg-deb --info "$deb"

fail() { echo "package check failed: $*" >&2; exit 1; }
depends=$(dpkg-deb --field "$deb" Depends)
for library in libglut libglx0 libopengl0; do
  grep -q "$library" <<<"$depends" || fail "Depends lacks $library: $depends"
done
root=$(mktemp -d)
trap 'rm -rf "$root"' EXIT
dpkg-deb --extract "$deb" "$root"
for file in usr/bin/snake_game usr/bin/hello_polygon usr/share/man/man6/snake_game.6 \
            usr/share/man/man6/hello_polygon.6 usr/share/applications/snake_game.desktop \
            usr/share/icons/hicolor/scalable/apps/snake_game.svg; do
  [ -e "$root/$file" ] || fail "missing /$file"
done
# The packaged game under a throw-away X server: its first tick comes half a
# second after start; it is still running when the time is up.
status=0
xvfb-run -a timeout 3 stdbuf -oL "$root/usr/bin/snake_game" >"$root/trace" 2>&1 || status=$?
[ "$status" -eq 124 ] || fail "the packaged game ended with status $status: $(cat "$root/trace")"
grep -q '^SAS 0$' "$root/trace" || fail "the packaged game did not tick: $(cat "$root/trace")"
echo "package check passed: $deb"
