#!/usr/bin/env bash
# Run With from the file list's pop-up, with the keyboard as a user does it: "Associated program"
# opens the selected file with the desktop's default program for its type (through xdg-open, with
# defaults of this run's own), and a program of the list gets the file's full path; each receives
# the path as one argument, blanks, quotes and a leading dash included.
set -euo pipefail
tessel=$1
recorder=$2
here=$(cd "$(dirname "$0")" && pwd)
source "$here/xvfb-session.sh"

fresh_copy "$tessel"
export XDG_CONFIG_HOME="$work/config" XDG_DATA_HOME="$work/data" XDG_DATA_DIRS="$work/no-system-data"
mkdir -p "$XDG_CONFIG_HOME" "$XDG_DATA_HOME/applications"
printf '[Desktop Entry]\nType=Application\nName=Record\nMimeType=image/png;\nExec=%s %%f\n' \
  "$recorder" >"$XDG_DATA_HOME/applications/record-arguments.desktop"
printf '[Default Applications]\nimage/png=record-arguments.desktop\n' >"$XDG_CONFIG_HOME/mimeapps.list"
printf '[Programs]\n0=Record|the arguments \xe2\x80\xa2 %s\n' "$recorder" >"$work/Tessel.ini"
pics="$work/Pictures"
mkdir "$pics"
file="$pics/-a \"quoted\" picture.png"
convert -size 20x20 xc:'#FF0000' "$file"

start_xvfb
export QT_QPA_PLATFORM=xcb
fail=0

# The recording program inherits from the viewer the variable that names its record.
export TESSELLA_RECORD_TO="$work/record"
"$work/Tessel" "$file" &
pid=$!
win=$(wait_window "^Tessella - ")

# run_with KEYS...: opens the list's pop-up with the Menu key, types the keys, and checks that a
# program received the file's path, and nothing else, as its arguments.
run_with() {
  local what=$1
  shift
  rm -f "$TESSELLA_RECORD_TO"
  # The list takes the keyboard and its first (only) row is selected.
  send_key "$win" ctrl+q
  xdotool key Home
  sleep 0.5
  # Each key waits for the menu it opens: a key that came first would go to the list.
  xdotool key Menu
  sleep 0.8
  for key in "$@"; do
    xdotool key "$key"
    sleep 0.8
  done
  for _ in $(seq 1 100); do
    [ -e "$TESSELLA_RECORD_TO" ] && break
    sleep 0.1
  done
  if ! printf '%s\0' "$file" | cmp -s - "$TESSELLA_RECORD_TO"; then
    echo "$what: the program did not get the path as one argument"
    fail=1
  fi
}
run_with associated r a
run_with listed r Down Return

send_key "$win" Escape
wait_exit "$pid" 20
pid=
[ $fail = 0 ] && echo "the desktop's program and a listed one each got the selected file's path"
exit $fail
