#!/usr/bin/env bash
# Screenshots of the program at a device pixel ratio of 1 and of 2 (Qt's
# QT_SCALE_FACTOR), in a real X session: the started window, the guided walk's
# first popup (Enter in the help window), then by keyboard alone the focus mark
# on the first range circle and that circle's popup.
# Usage: tests/tools/hidpi-screens.sh [BUILD_DIR] [OUT_DIR]   (default: build build/screens)
set -euo pipefail
build=${1:-build}
out=${2:-$build/screens}
mkdir -p "$out"
here=$(cd "$(dirname "$0")" && pwd)
bash "$here/../../scripts/install-deps.sh" --screenshots
. "$here/../lib/checks.sh"
trap stop_started EXIT

# The same logical screen, 1280 x 800, at both ratios: the window, the
# photograph and the popup take the same logical places. Each ratio has a
# session of its own (Xvfb and openbox, tests/lib/xserver.sh).
for scale in 1 2; do
  x_session $((1280 * scale))x$((800 * scale)) openbox >/dev/null
  QT_QPA_PLATFORM=xcb QT_SCALE_FACTOR=$scale "$build/src/app/Settings" 2>/dev/null &
  track $!
  # The help window opens by itself shortly after the main window.
  wait_for 30 is_visible "Instructions for Settings utility"
  sleep 1
  import -window root "$out/started-${scale}x.png"
  # The help window has the keyboard: Enter starts the walk at the first spot.
  xdotool key Return
  sleep 1
  import -window root "$out/popup-${scale}x.png"
  # Escape closes it; the keyboard stays on External Power, where the walk
  # began: six Tabs on, the first range circle, and Enter opens it.
  xdotool key Escape
  sleep 0.6
  xdotool key Tab Tab Tab Tab Tab Tab
  sleep 0.4
  import -window root "$out/focus-${scale}x.png"
  xdotool key Return
  sleep 1
  import -window root "$out/range-popup-${scale}x.png"
  stop_started
done
echo "screenshots in $out"
