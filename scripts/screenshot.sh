#!/usr/bin/env bash
# Runs the program in a real X session (Xvfb with a window manager) and takes
# screenshots: the started window, then with the pointer over given points.
# Usage: scripts/screenshot.sh BUILD_DIR OUT_DIR [STEP ...]
# A step is x,y (move the pointer there), click, or key:NAME (e.g. key:Escape);
# a screenshot follows every step.
set -euo pipefail
build=${1:-build}
out=${2:-/tmp/shots}
shift 2 || true
mkdir -p "$out"
bash "$(dirname "$0")/install-deps.sh" --screenshots

display=:77
Xvfb $display -screen 0 1280x800x24 -nolisten tcp -noreset >/dev/null 2>&1 &
xvfb=$!
trap 'kill $app $wm $xvfb 2>/dev/null || true' EXIT
sleep 0.5
DISPLAY=$display openbox >/dev/null 2>&1 &
wm=$!
sleep 0.5
DISPLAY=$display "$build/src/app/Settings" &
app=$!
sleep 2
DISPLAY=$display import -window root "$out/started.png"
n=0
for step in "$@"; do
  n=$((n + 1))
  case "$step" in
    click) DISPLAY=$display xdotool click 1 ;;
    key:*) DISPLAY=$display xdotool key "${step#key:}" ;;
    *) DISPLAY=$display xdotool mousemove "${step%,*}" "${step#*,}" ;;
  esac
  sleep 0.6
  DISPLAY=$display import -window root "$out/step$n.png"
done
