#!/usr/bin/env bash
# What a screen reader gets from the program over AT-SPI, in a real X session
# with its own accessibility bus: the tree with the guided walk's first popup
# open, then the events while the keyboard moves among the circles, opens the
# range jumpers' popup and moves the range jumper.
# Usage: scripts/a11y-check.sh [BUILD_DIR]
set -euo pipefail
build=${1:-build}
here=$(cd "$(dirname "$0")" && pwd)
bash "$here/install-deps.sh" --a11y
if [ -z "${A11Y_CHECK_SESSION:-}" ]; then
  exec env A11Y_CHECK_SESSION=1 dbus-run-session -- bash "$0" "$build"
fi

display=${A11Y_DISPLAY:-:90}
Xvfb "$display" -screen 0 1280x800x24 -nolisten tcp -noreset >/dev/null 2>&1 &
xvfb=$!
app="" bus="" wm=""
trap 'kill $app $bus $wm $xvfb 2>/dev/null || true' EXIT
sleep 0.5
export DISPLAY=$display
openbox >/dev/null 2>&1 &
wm=$!
/usr/libexec/at-spi-bus-launcher --launch-immediately >/dev/null 2>&1 &
bus=$!
sleep 1
QT_LINUX_ACCESSIBILITY_ALWAYS_ON=1 QT_QPA_PLATFORM=xcb "$build/src/app/Settings" 2>/dev/null &
app=$!
xdotool search --sync --onlyvisible --name '^Instructions for Settings utility$' >/dev/null
sleep 0.5
xdotool key Return # the walk opens External Power
sleep 1
echo "== the tree"
/usr/bin/python3 "$here/a11y/tree.py" Settings
echo "== events"
xdotool key Escape # closes the popup; the main window has the keyboard again
sleep 0.8
/usr/bin/python3 "$here/a11y/listen.py" 8 &
listener=$!
sleep 1.5
echo "-- Tab, Tab"; xdotool key Tab; sleep 0.5; xdotool key Tab; sleep 0.5
echo "-- End, Enter"; xdotool key End; sleep 0.4; xdotool key Return; sleep 1
echo "-- Right, Space, Space"; xdotool key Right; sleep 0.4; xdotool key space; sleep 0.6; xdotool key space; sleep 0.6
wait $listener
