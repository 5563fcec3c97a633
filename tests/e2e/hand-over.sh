#!/usr/bin/env bash
# Files opened from the desktop while the viewer runs: a portable copy of the viewer and
# tessel-open, JPEG and PNG associated through the options dialog's apply step, and private
# runtime, config and data folders. With no copy running tessel-open starts one; while one runs,
# tessel-open, xdg-open and gio open show the file in it; a second copy started directly runs
# beside it and gets the next file; a copy killed with SIGKILL leaves a socket that is passed
# over and then replaced by the next start.
set -euo pipefail
bin=$1          # the folder of Tessel and tessel-open
associate=$2    # associate-file-types
here=$(cd "$(dirname "$0")" && pwd)
source "$here/xvfb-session.sh"

fresh_copy "$bin/Tessel"
cp "$bin/tessel-open" "$work/tessel-open"
pids=()
trap 'for p in "${pids[@]}"; do kill -9 "$p" 2>/dev/null || true; done; stop_xvfb; rm -rf "$work"' EXIT

export XDG_CONFIG_HOME="$work/config" XDG_DATA_HOME="$work/data"
mkdir -p "$XDG_CONFIG_HOME" "$XDG_DATA_HOME"
# No desktop session: xdg-open and gio take the user's mimeapps.list as it stands.
unset XDG_CURRENT_DESKTOP DESKTOP_SESSION KDE_FULL_SESSION GNOME_DESKTOP_SESSION_ID
export QT_QPA_PLATFORM=xcb

mkdir -p "$work/a" "$work/b"
convert -size 200x100 xc:'#FF0000' "$work/a/one.png"
convert -size 200x100 xc:'#0000FF' "$work/b/two.jpg"
convert -size 200x100 xc:'#00FF00' "$work/b/three.jpg"
"$associate" "$work/Tessel" 0 5

start_xvfb
shots=${E2E_SHOTS:-$work}
fail=0
sockets="$XDG_RUNTIME_DIR/tessella"

# window_of PID: the visible main window of that process.
window_of() {
  local id
  for _ in $(seq 1 300); do
    id=$(xdotool search --all --onlyvisible --pid "$1" --name '^Tessella' 2>/dev/null | head -1 || true)
    if [ -n "$id" ]; then echo "$id"; return 0; fi
    sleep 0.1
  done
  echo "no window of process $1" >&2
  return 1
}
expect_title() {  # WINDOW TITLE
  local title
  for _ in $(seq 1 100); do
    title=$(xdotool getwindowname "$1" 2>/dev/null || true)
    [ "$title" = "$2" ] && return 0
    sleep 0.1
  done
  echo "caption is '$title', expected '$2'"; fail=1
}
viewers() { xdotool search --onlyvisible --name '^Tessella' 2>/dev/null | wc -l; }
expect_viewers() {
  sleep 0.5
  local n; n=$(viewers)
  [ "$n" = "$1" ] || { echo "$n viewer windows, expected $1"; fail=1; }
}

# 1. No copy runs: tessel-open starts one with the file.
"$work/tessel-open" "$work/b/two.jpg"
first_win=$(wait_window "^Tessella - $work/b/two.jpg\$")
first=$(xdotool getwindowpid "$first_win")
pids+=("$first")
expect_viewers 1
[ -S "$sockets/dde-$first" ] || { echo "the started copy has no socket"; fail=1; }
screenshot "$shots/hand-over-1-started.png" || true

# 2. It runs: tessel-open, xdg-open and gio open hand the file to it; no second process stays.
"$work/tessel-open" "$work/b/three.jpg" || { echo "tessel-open failed"; fail=1; }
expect_title "$first_win" "Tessella - $work/b/three.jpg"
if command -v xdg-open >/dev/null; then
  [ "$(xdg-mime query default image/jpeg)" = org.example.tessella.desktop ] ||
    { echo "xdg-mime answers $(xdg-mime query default image/jpeg)"; fail=1; }
  xdg-open "$work/b/two.jpg"
  expect_title "$first_win" "Tessella - $work/b/two.jpg"
fi
gio open "$work/a/one.png"
expect_title "$first_win" "Tessella - $work/a/one.png"
expect_viewers 1
screenshot "$shots/hand-over-2-handed-over.png" || true

# 3. A second copy started directly runs as another instance; the newest gets the next file.
"$work/Tessel" /ds "$work/a" &
second=$!
pids+=("$second")
second_win=$(window_of "$second")
expect_viewers 2
"$work/tessel-open" "$work/b/two.jpg"
expect_title "$second_win" "Tessella - $work/b/two.jpg"
expect_title "$first_win" "Tessella - $work/a/one.png"

# 4. The second copy is killed: its socket stays, is passed over, and the next start replaces it.
kill -9 "$second"
wait "$second" 2>/dev/null || true
[ -S "$sockets/dde-$second" ] || { echo "a killed copy left no socket (nothing to test)"; fail=1; }
"$work/tessel-open" "$work/b/three.jpg"
expect_title "$first_win" "Tessella - $work/b/three.jpg"
"$work/Tessel" /ds &
third=$!
pids+=("$third")
third_win=$(window_of "$third")
[ ! -e "$sockets/dde-$second" ] || { echo "the stale socket was not removed"; fail=1; }
"$work/tessel-open" "$work/a/one.png"
expect_title "$third_win" "Tessella - $work/a/one.png"

# 5. A file of a type that is not associated starts a copy of its own.
convert -size 20x20 xc:'#FFFFFF' "$work/a/four.bmp"
"$work/tessel-open" "$work/a/four.bmp"
fourth_win=$(wait_window "^Tessella - $work/a/four.bmp\$")
pids+=("$(xdotool getwindowpid "$fourth_win")")
expect_title "$third_win" "Tessella - $work/a/one.png"
screenshot "$shots/hand-over-3-copies.png" || true

[ $fail = 0 ] && echo "files opened from the desktop reached the running copy, or started one"
exit $fail
