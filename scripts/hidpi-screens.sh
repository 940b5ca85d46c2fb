#!/usr/bin/env bash
# Screenshots of the program at a device pixel ratio of 1 and of 2 (Qt's
# QT_SCALE_FACTOR), in a real X session: the started window, the guided walk's
# first popup (Enter in the help window), then by keyboard alone the focus mark
# on the first range circle and that circle's popup.
# Usage: scripts/hidpi-screens.sh [BUILD_DIR] [OUT_DIR]   (default: build build/screens)
set -euo pipefail
build=${1:-build}
out=${2:-$build/screens}
mkdir -p "$out"
bash "$(dirname "$0")/install-deps.sh" --screenshots

# The same logical screen, 1280 x 800, at both ratios: the window, the
# photograph and the popup take the same logical places.
display=${SCREENS_DISPLAY:-:88}
app="" wm="" xvfb=""
trap 'kill $app $wm $xvfb 2>/dev/null || true' EXIT
for scale in 1 2; do
  Xvfb "$display" -screen 0 $((1280 * scale))x$((800 * scale))x24 -nolisten tcp -noreset >/dev/null 2>&1 &
  xvfb=$!
  sleep 0.5
  DISPLAY=$display openbox >/dev/null 2>&1 &
  wm=$!
  sleep 0.5
  DISPLAY=$display QT_QPA_PLATFORM=xcb QT_SCALE_FACTOR=$scale "$build/src/app/Settings" 2>/dev/null &
  app=$!
  # The help window opens by itself shortly after the main window.
  DISPLAY=$display xdotool search --sync --onlyvisible --name '^Instructions for Settings utility$' >/dev/null
  sleep 1
  DISPLAY=$display import -window root "$out/started-${scale}x.png"
  # The help window has the keyboard: Enter starts the walk at the first spot.
  DISPLAY=$display xdotool key Return
  sleep 1
  DISPLAY=$display import -window root "$out/popup-${scale}x.png"
  # Escape closes it; the keyboard stays on External Power, where the walk
  # began: six Tabs on, the first range circle, and Enter opens it.
  DISPLAY=$display xdotool key Escape
  sleep 0.6
  DISPLAY=$display xdotool key Tab Tab Tab Tab Tab Tab
  sleep 0.4
  DISPLAY=$display import -window root "$out/focus-${scale}x.png"
  DISPLAY=$display xdotool key Return
  sleep 1
  DISPLAY=$display import -window root "$out/range-popup-${scale}x.png"
  kill "$app" "$wm" "$xvfb" 2>/dev/null || true
  wait "$app" "$wm" "$xvfb" 2>/dev/null || true
  app="" wm="" xvfb=""
done
echo "screenshots in $out"
