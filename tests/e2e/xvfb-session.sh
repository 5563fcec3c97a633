#!/usr/bin/env bash
# Helpers for the end-to-end runs: a private Xvfb display, waiting for a window, screenshots.
# Sourced by the scenario scripts.

start_xvfb() {
  # Xvfb picks a free display itself and writes its number: two runs side by side never share one.
  local number
  number=$(mktemp)
  Xvfb -displayfd 3 -screen 0 1280x1024x24 -nolisten tcp 3>"$number" >/dev/null 2>&1 &
  XVFB_PID=$!
  for _ in $(seq 1 100); do
    if [ -s "$number" ]; then
      export DISPLAY=":$(head -n1 "$number")"
      rm -f "$number"
      xdpyinfo >/dev/null 2>&1 && return 0
      break
    fi
    sleep 0.1
  done
  rm -f "$number"
  kill "$XVFB_PID" 2>/dev/null
  echo "Xvfb did not start" >&2
  return 1
}

stop_xvfb() { if [ -n "${XVFB_PID:-}" ]; then kill "$XVFB_PID" 2>/dev/null; wait "$XVFB_PID" 2>/dev/null; fi; return 0; }

# wait_window NAME: prints the id of the first visible window whose title matches NAME.
wait_window() {
  local id
  for _ in $(seq 1 300); do
    id=$(xdotool search --onlyvisible --name "$1" 2>/dev/null | head -1)
    if [ -n "$id" ]; then echo "$id"; return 0; fi
    sleep 0.1
  done
  echo "window '$1' did not appear" >&2
  return 1
}

# send_key WINDOW KEY: gives the window the focus and presses the key.
send_key() {
  xdotool windowfocus --sync "$1" 2>/dev/null || xdotool windowfocus "$1"
  sleep 0.2
  xdotool key --clearmodifiers "$2"
}

# wait_exit PID SECONDS
wait_exit() {
  for _ in $(seq 1 $(( $2 * 10 ))); do
    kill -0 "$1" 2>/dev/null || { wait "$1"; return $?; }
    sleep 0.1
  done
  echo "process $1 did not exit within $2 s" >&2
  kill "$1" 2>/dev/null
  return 1
}

# fresh_copy TESSEL: copies the program into a new folder, $work, where it finds no settings (they
# live beside the executable) and leaves its own, with a runtime folder of its own so that it never
# meets the hand-over socket of another copy; $work, the program ($pid, once started) and Xvfb go
# when the script ends.
fresh_copy() {
  work=$(mktemp -d)
  pid=
  trap 'if [ -n "$pid" ]; then kill "$pid" 2>/dev/null || true; fi; stop_xvfb; rm -rf "$work"' EXIT
  cp "$1" "$work/Tessel"
  export XDG_RUNTIME_DIR="$work/runtime"
  mkdir -m 0700 "$XDG_RUNTIME_DIR"
}

screenshot() { import -window root "$1" 2>/dev/null; }
