#!/usr/bin/env bash
# What a screen reader gets from the program over AT-SPI, in a real X session
# with its own accessibility bus: the tree with the guided walk's first popup
# open, then the events while the keyboard moves among the circles, opens the
# range jumpers' popup and moves the range jumper.
# Usage: tests/tools/a11y-check.sh [BUILD_DIR]
set -euo pipefail
build=${1:-build}
here=$(cd "$(dirname "$0")" && pwd)
bash "$here/../../scripts/install-deps.sh" --a11y
if [ -z "${A11Y_CHECK_SESSION:-}" ]; then
  exec env A11Y_CHECK_SESSION=1 dbus-run-session -- bash "$0" "$build"
fi
. "$here/../lib/checks.sh"
trap stop_started EXIT

# Xvfb on a display it picks itself and openbox, ready (tests/lib/xserver.sh);
# the session bus of dbus-run-session above carries the accessibility bus.
x_session 1280x800 openbox >/dev/null
start_group "$session_logs/at-spi.log" /usr/libexec/at-spi-bus-launcher --launch-immediately
sleep 1
QT_LINUX_ACCESSIBILITY_ALWAYS_ON=1 QT_QPA_PLATFORM=xcb "$build/src/app/Settings" 2>/dev/null &
track $!
wait_for 30 is_visible "Instructions for Settings utility"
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
