#!/usr/bin/env bash
# Copy to the clipboard as a user does it, pasted by another program (xclip): a PNG goes as an
# image that pastes as image/png with the shown pixels; a GIF also as its file bytes under
# image/gif; an icon also as its file bytes under image/vnd.microsoft.icon.
set -euo pipefail
tessel=$1
here=$(cd "$(dirname "$0")" && pwd)
source "$here/xvfb-session.sh"

fresh_copy "$tessel"
pics="$work/Pictures"
mkdir "$pics"
convert -size 120x80 gradient:'#FF0000-#0000FF' -depth 8 "$pics/a-gradient.png"
convert -size 40x30 xc:'#00FF00' "$pics/b-green.gif"
convert -size 32x32 xc:'#FFFF00' "$pics/c-yellow.ico"

start_xvfb
export QT_QPA_PLATFORM=xcb
fail=0

# paste TYPE: what another program gets for that type from the clipboard now.
paste() { xclip -selection clipboard -t "$1" -o; }
# copy_shown FILE TYPE...: starts the viewer on FILE and presses Ctrl+C; the clipboard must then
# offer each TYPE. The viewer stays open, serving the clipboard, until quit_viewer.
copy_shown() {
  local file=$1 targets=
  shift
  "$work/Tessel" "$file" &
  pid=$!
  win=$(wait_window "^Tessella - $file\$")
  xdotool windowfocus --sync "$win" 2>/dev/null || true
  sleep 0.3
  # Another program takes the clipboard first, so what follows is the copy's own.
  printf 'before' | xclip -selection clipboard -i
  xdotool key ctrl+c
  for _ in $(seq 1 50); do
    targets=$(paste TARGETS 2>/dev/null || true)
    if grep -qx image/png <<<"$targets"; then break; fi
    sleep 0.1
  done
  for type in image/png "$@"; do
    grep -qx "$type" <<<"$targets" || { echo "$(basename "$file"): no $type among:" $targets; fail=1; }
  done
}
quit_viewer() {
  xdotool key Escape
  wait_exit "$pid" 20
  pid=
}
# same_pixels A B: the two pictures hold the same pixels.
same_pixels() { [ "$(compare -metric AE "$1" "$2" null: 2>&1)" = 0 ]; }

copy_shown "$pics/a-gradient.png"
paste image/png >"$work/pasted.png"
same_pixels "$work/pasted.png" "$pics/a-gradient.png" || { echo "the pasted PNG differs from the shown picture"; fail=1; }
quit_viewer

copy_shown "$pics/b-green.gif" image/gif
paste image/gif | cmp -s - "$pics/b-green.gif" || { echo "image/gif is not the file's bytes"; fail=1; }
paste image/png >"$work/pasted-gif.png"
same_pixels "$work/pasted-gif.png" "$pics/b-green.gif" || { echo "the GIF's image differs"; fail=1; }
quit_viewer

copy_shown "$pics/c-yellow.ico" image/vnd.microsoft.icon
paste image/vnd.microsoft.icon | cmp -s - "$pics/c-yellow.ico" || { echo "the icon's bytes differ"; fail=1; }
quit_viewer

[ $fail = 0 ] && echo "a PNG, a GIF and an icon pasted into another program as they were shown"
exit $fail
