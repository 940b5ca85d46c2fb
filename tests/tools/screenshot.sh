#!/usr/bin/env bash
# Runs the program in a real X session (Xvfb with a window manager) and takes
# screenshots: the started window, then with the pointer over given points.
# Usage: tests/tools/screenshot.sh BUILD_DIR OUT_DIR [STEP ...]
# A step is x,y (move the pointer there), click, or key:NAME (e.g. key:Escape);
# a screenshot follows every step.
set -euo pipefail
build=${1:-build}
out=${2:-/tmp/shots}
shift 2 || true
mkdir -p "$out"
here=$(cd "$(dirname "$0")" && pwd)
bash "$here/../../scripts/install-deps.sh" --screenshots
. "$here/../lib/xserver.sh"
trap stop_started EXIT

x_session 1280x800 openbox >/dev/null
"$build/src/app/Settings" &
track $!
sleep 2
import -window root "$out/started.png"
n=0
for step in "$@"; do
  n=$((n + 1))
  case "$step" in
    click) xdotool click 1 ;;
    key:*) xdotool key "${step#key:}" ;;
    *) xdotool mousemove "${step%,*}" "${step#*,}" ;;
  esac
  sleep 0.6
  import -window root "$out/step$n.png"
done
