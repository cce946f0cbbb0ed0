#!/usr/bin/env bash

# SPDX-FileCopyrightText: 2026 The snake_game developers
#
# SPDX-License-Identifier: MIT

# Builds the .deb with the distribution's hardening flags, then checks it:
# lintian, the desktop entry and AppStream metainfo validators, the icons
# against their SVG, its dependencies and files, the
# hardening of its programs, that the game it holds starts, ticks and names
# its window under Xvfb, and that a second build, from a copy of the source
# in another folder made under another umask, gives the same bytes.
#   scripts/package.sh     -> build/package/snake-game_<version>_<arch>.deb
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/deps.sh package

# The same bytes every time: the modes of what is made do not follow the
# caller's umask, and every time stamp in the package is the source's own,
# the last commit's (or, in an unpacked release, whose files all carry the
# commit's time, that of CMakeLists.txt), unless SOURCE_DATE_EPOCH says.
umask 022
if [ -z "${SOURCE_DATE_EPOCH:-}" ]; then
  if git rev-parse --is-inside-work-tree >/dev/null 2>&1; then
    SOURCE_DATE_EPOCH=$(git log -1 --format=%ct)
  else
    SOURCE_DATE_EPOCH=$(stat -c %Y CMakeLists.txt)
  fi
fi
export SOURCE_DATE_EPOCH

# Builds the .deb in the source tree DIR; prints its path.
build_package() (
  set -euo pipefail  # not inherited by a command substitution
  cd "$1"
  # Debian's own flags: stack protector, fortified functions, relro and
  # bind now; PIE is the compiler's default. CMake reads CXXFLAGS and
  # LDFLAGS on a fresh configure; the preprocessor's flags go with the
  # compiler's. The flags map this folder to ".", so it leaves no trace.
  export DEB_BUILD_MAINT_OPTIONS=hardening=+all
  CXXFLAGS="$(dpkg-buildflags --get CPPFLAGS) $(dpkg-buildflags --get CXXFLAGS)"
  LDFLAGS="$(dpkg-buildflags --get LDFLAGS)"
  export CXXFLAGS LDFLAGS
  cmake --preset package --fresh >/dev/null
  cmake --build --preset package >&2
  (cd build/package && cpack >&2)
  echo "$PWD/$(ls -t build/package/snake-game_*.deb | head -n 1)"
)

deb=$(build_package .)
echo "=== $deb"
dpkg-deb --info "$deb"

fail() { echo "package check failed: $*" >&2; exit 1; }

echo "=== lintian"
lintian_out=$(lintian --pedantic -E --tag-display-limit 0 "$deb" 2>&1) || true
echo "$lintian_out"
! grep -qE '^(E|W): ' <<<"$lintian_out" || fail "lintian reports errors or warnings"

depends=$(dpkg-deb --field "$deb" Depends)
for library in libglut libglx0 libopengl0 libx11-6; do
  grep -q "$library" <<<"$depends" || fail "Depends lacks $library: $depends"
done
root=$(mktemp -d)
game= xvfb= copy=
trap 'kill $game $xvfb 2>/dev/null || true; rm -rf "$root" ${copy:+"$copy"}' EXIT
dpkg-deb --extract "$deb" "$root"
doc=usr/share/doc/snake-game
for file in usr/games/snake_game usr/games/snake_keep usr/games/snake_replay usr/games/hello_polygon \
            usr/share/man/man6/snake_game.6.gz usr/share/man/man6/snake_keep.6.gz \
            usr/share/man/man6/snake_replay.6.gz usr/share/man/man6/hello_polygon.6.gz \
            usr/share/icons/hicolor/scalable/apps/snake_game.svg \
            usr/share/icons/hicolor/16x16/apps/snake_game.png usr/share/icons/hicolor/48x48/apps/snake_game.png \
            usr/share/icons/hicolor/256x256/apps/snake_game.png \
            $doc/copyright $doc/changelog.gz $doc/README.md; do
  [ -e "$root/$file" ] || fail "missing /$file"
done
# Every relative link of the installed docs leads to an installed file.
while read -r page; do
  while read -r link; do
    [ -e "$(dirname "$page")/$link" ] || fail "${page#"$root"} links to $link, which is not installed"
  done < <(grep -oE '\]\([^):#]+\)' "$page" | sed -E 's/^\]\((.*)\)$/\1/')
done < <(find "$root/$doc" -name '*.md')

echo "=== desktop entry and metainfo"
desktop=$(ls "$root"/usr/share/applications/*.desktop)
metainfo=$(ls "$root"/usr/share/metainfo/*.metainfo.xml)
desktop-file-validate "$desktop" | tee "$root/desktop.log"
[ ! -s "$root/desktop.log" ] || fail "desktop-file-validate: $(cat "$root/desktop.log")"
appstreamcli validate --pedantic --no-net --explain "$metainfo" || fail "appstreamcli validate"
appstream-util validate --nonet "$metainfo" || fail "appstream-util validate"

echo "=== icons"
scripts/icons.sh --check || fail "the icons are not the SVG's"
grep -q "<launchable type=\"desktop-id\">$(basename "$desktop")</launchable>" "$metainfo" ||
  fail "the metainfo does not launch $(basename "$desktop")"

echo "=== hardening"
for program in "$root"/usr/games/*; do
  headers=$(readelf --file-header --dynamic --program-headers --wide "$program")
  grep -q 'Type:.*DYN' <<<"$headers" || fail "$program is not PIE"
  grep -qE 'FLAGS.*BIND_NOW|FLAGS_1.*NOW' <<<"$headers" || fail "$program is not bound now"
  grep -q 'GNU_RELRO' <<<"$headers" || fail "$program has no RELRO"
  ! readelf --section-headers --wide "$program" | grep -qE '\.comment|\] \.note ' || fail "$program keeps .comment"
done
symbols=$(readelf --dyn-syms --wide "$root/usr/games/snake_game")
grep -qE '__(printf|puts|[a-z]+)_chk|__stack_chk_fail' <<<"$symbols" ||
  fail "snake_game uses neither fortified functions nor the stack protector"

# The packaged game under a throw-away X server (tests/x/start_xvfb.sh,
# which names its display once the server takes connections and ends it
# when its standard input closes): its first tick comes half a second after
# start, and its window carries WM_CLASS. It is still running when the
# time is up.
echo "=== the packaged game"
# Runs COMMAND... until it succeeds, for at most SECONDS in all; false if it
# never did. Each try must be bounded itself.
within() {
  local seconds=$1 deadline
  shift
  deadline=$((SECONDS + seconds))
  until "$@"; do
    [ "$SECONDS" -lt "$deadline" ] || return 1
    sleep 0.1
  done
}
coproc xvfb_server { exec tests/x/start_xvfb.sh 1024x1024x24 2>"$root/xvfb.log"; }
xvfb=$xvfb_server_PID
xvfb_names=${xvfb_server[0]} xvfb_lifeline=${xvfb_server[1]}
read -r -t 90 display <&"$xvfb_names" || fail "Xvfb did not start: $(cat "$root/xvfb.log")"
export DISPLAY=$display
stdbuf -oL "$root/usr/games/snake_game" >"$root/trace" 2>"$root/game.err" &
game=$!
game_window() {
  timeout 10 xwininfo -root -tree >"$root/tree" 2>&1 && grep -q '"Hello world!"' "$root/tree"
}
within 60 game_window || fail "the packaged game showed no window within 60 s: $(cat "$root/trace" "$root/game.err")"
window=$(awk '/"Hello world!"/ { print $1; exit }' "$root/tree")
timeout 10 xprop -id "$window" WM_CLASS >"$root/wm_class" 2>&1 || true
within 60 grep -q '^SAS 0$' "$root/trace" ||
  fail "the packaged game did not tick within 60 s: $(cat "$root/trace" "$root/game.err")"
kill "$game" 2>/dev/null || true
wait "$game" 2>/dev/null || true
# The game as the packaged desktop entry starts it: through the keeper, its
# trace in a file of its own, nothing on standard output; told to end, the
# game's status passed on and the game kept, gzip'd, indexed and listed.
echo "=== the packaged desktop entry"
exec_line=$(sed -n 's/^Exec=//p' "$(ls "$root"/usr/share/applications/*.desktop)")
[ "$exec_line" = snake_keep ] || fail "the desktop entry runs $exec_line, not snake_keep"
state="$root/state"
XDG_STATE_HOME=$state PATH="$root/usr/games:$PATH" "$root/usr/games/$exec_line" >"$root/keep.out" 2>"$root/keep.err" &
game=$!
kept_tick() { grep -qs '^SAS ' "$state"/snake_game/games/*.txt; }
within 60 kept_tick || fail "the packaged keeper kept no tick within 60 s: $(cat "$root/keep.err")"
kill -TERM "$game"
status=0
wait "$game" || status=$?
game=
[ "$status" -eq $((128 + 15)) ] || fail "the keeper did not pass the game's end on: status $status"
[ ! -s "$root/keep.out" ] && [ ! -s "$root/keep.err" ] ||
  fail "the keeper wrote: $(cat "$root/keep.out" "$root/keep.err")"
ls "$state"/snake_game/games/*.txt.gz >/dev/null || fail "no gzip'd game kept"
listed=$(XDG_STATE_HOME=$state "$root/usr/games/snake_replay" --list)
grep -q 'keeps the rules$' <<<"$listed" || fail "snake_replay --list: $listed"
echo "$listed"
eval "exec $xvfb_lifeline>&- $xvfb_names<&-"  # the script ends the server
wait "$xvfb" 2>/dev/null || true
# Both waited for: their numbers may be another process's by the time the
# script exits, and the trap must not signal it.
game= xvfb=
grep -q 'WM_CLASS(STRING) = "snake_game", "snake_game"' "$root/wm_class" ||
  fail "the packaged game's window has no WM_CLASS: $(cat "$root/wm_class")"
# Its trace, line by line and ended by the kill between two lines, checked
# by the packaged snake_replay.
echo "=== the packaged snake_replay"
verdict=$("$root/usr/games/snake_replay" --check "$root/trace") || fail "snake_replay --check: $verdict"
grep -q ': keeps the rules: .*, still running when the trace ends$' <<<"$verdict" || fail "snake_replay said: $verdict"
echo "$verdict"
echo "=== the same bytes again, from another folder, under another umask"
copy=$(mktemp -d)
(umask 077 && scripts/copy_source.sh "$copy/source")
again=$(build_package "$copy/source")
if ! cmp "$deb" "$again"; then
  diffoscope "$deb" "$again" || true
  fail "two builds of the package differ"
fi
echo "package check passed: $deb (SOURCE_DATE_EPOCH=$SOURCE_DATE_EPOCH)"
