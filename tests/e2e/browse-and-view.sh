#!/usr/bin/env bash
# A user's walk through a folder with the real viewer under Xvfb: pick the first file in the
# list, step to the next with Alt+Down, go full screen, step on there, come back, quit with
# Escape. The caption, the painted pixels and the settings left behind are checked at each step.
set -euo pipefail
tessel=$1
here=$(cd "$(dirname "$0")" && pwd)
source "$here/xvfb-session.sh"

fresh_copy "$tessel"
pics="$work/Pictures"
mkdir "$pics"
convert -size 300x200 xc:'#FF0000' "$pics/a-red.png"
convert -size 300x200 xc:'#0000FF' "$pics/b-blue.bmp"
convert -size 300x200 xc:'#00FF00' -quality 100 "$pics/c-green.tif"

start_xvfb
export QT_QPA_PLATFORM=xcb
shots=${E2E_SHOTS:-$work}
fail=0

# pixels_of COLOUR SHOT: how many pixels of the screenshot have exactly that colour.
pixels_of() {
  convert "$2" -format %c histogram:info:- | awk -v c="$1" 'toupper($0) ~ c { n += $1 } END { print n + 0 }'
}
expect_title() {
  local title
  for _ in $(seq 1 50); do
    title=$(xdotool getwindowname "$win" 2>/dev/null || true)
    [ "$title" = "$1" ] && return 0
    sleep 0.1
  done
  echo "caption is '$title', expected '$1'"; fail=1
}
expect_painted() {
  sleep 0.5
  screenshot "$shots/$2.png"
  local n
  n=$(pixels_of "$1" "$shots/$2.png")
  if [ "$n" -lt 20000 ]; then echo "$2: only $n pixels of $1 on screen"; fail=1; fi
}

"$work/Tessel" "$pics" &
pid=$!
win=$(wait_window '^Tessella$')
xdotool windowfocus --sync "$win" 2>/dev/null || true
sleep 0.5
# A click on the first row of the file list (its top-left corner is at 5,5 of the browser
# pane, below the menu and the tool panel) shows the picture.
xdotool mousemove --window "$win" 60 90 click 1
expect_title "Tessella - $pics/a-red.png"
expect_painted FF0000 1-first-file

xdotool key alt+Down
expect_title "Tessella - $pics/b-blue.bmp"
expect_painted 0000FF 2-next-file

xdotool key ctrl+u
fs=$(wait_window '^FullScreen$')
expect_painted 0000FF 3-full-screen
xdotool key Down
expect_painted 00FF00 4-full-screen-next
xdotool key Escape
for _ in $(seq 1 50); do xdotool search --onlyvisible --name '^FullScreen$' >/dev/null 2>&1 || break; sleep 0.1; done
# The main window follows the file the full-screen view ended on.
expect_title "Tessella - $pics/c-green.tif"
expect_painted 00FF00 5-back-in-main-window

xdotool windowfocus --sync "$win" 2>/dev/null || true
xdotool key Escape
wait_exit "$pid" 20
pid=

ini="$work/Tessel.ini"
grep -qxF "LastDir=$pics" "$ini" || { echo "LastDir not written as $pics"; fail=1; }
[ $fail = 0 ] && echo "browsed, stepped, went full screen and back, quit; settings written"
exit $fail
