#!/usr/bin/env bash
# Starts the real viewer under Xvfb with a fresh settings folder, waits for its window, presses
# Escape and checks the Tessel.ini it leaves behind.
set -euo pipefail
tessel=$1
here=$(cd "$(dirname "$0")" && pwd)
source "$here/xvfb-session.sh"

fresh_copy "$tessel"
start_xvfb
# A real window on the Xvfb display, whatever the test runner chose for unit tests.
export QT_QPA_PLATFORM=xcb

"$work/Tessel" &
pid=$!
win=$(wait_window '^Tessella$')
sleep 1; screenshot "${E2E_SHOTS:-$work}/start.png" || true
send_key "$win" Escape
wait_exit "$pid" 20

ini="$work/Tessel.ini"
[ -f "$ini" ] || { echo "no Tessel.ini written"; exit 1; }
fail=0
for expect in '[Common]' 'CloseOnEscape=1' 'FlatButtons=1' 'ShowHS=0' '[Image]' \
              'SlideShowInterval=3000' 'AutoSizeImage=1' 'TIFFCompression=4' 'JPEGQuality=80' \
              'ConvertPercent=100' 'BkColor=-2147483633' 'FsColor=0' '[File]' 'SortBy=0' \
              'CvtType=2' '[Placement]' 'Visible=0'; do
  grep -qxF -- "$expect" "$ini" || { echo "missing line: $expect"; fail=1; }
done
if grep -q '^Charset=\|^PureCmdStart=' "$ini"; then echo "wrote a never-written key"; fail=1; fi
grep -q '^NormPos(1280x1024)=' "$ini" || { echo "no screen-size placement key"; fail=1; }
[ $fail = 0 ] && echo "Tessel started, closed on Escape and wrote a complete Tessel.ini"
exit $fail
