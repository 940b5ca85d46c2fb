#!/usr/bin/env bash
# End-to-end run: the real program in a real X session (Xvfb with the openbox
# window manager), driven by real pointer moves, clicks and key presses
# (xdotool), checked by window names, visibility, geometry and screen pixels.
# Every check prints PASS or FAIL; the run fails when any check fails.
# Screenshots stay in BUILD_DIR/e2e. The checks are checks.sh beside this file;
# the session (X server on a display it picks itself, and the window manager)
# is tests/lib/xserver.sh.
# Usage: tests/e2e/run.sh [BUILD_DIR]
set -uo pipefail
here=$(cd "$(dirname "$0")" && pwd)
build=$(cd "${1:-build}" && pwd)
out=$build/e2e
bash "$here/../../scripts/install-deps.sh" --e2e || exit 1
for f in "$build/src/app/Settings" "$build/tests/e2e/e2e_probe"; do
  [ -x "$f" ] || { echo "missing $f: build first (make build)"; exit 1; }
done
rm -rf "$out"
mkdir -p "$out"
bash "$here/../lib/xserver.sh" --size 1280x800 --logs "$out/session" openbox \
  bash "$here/checks.sh" "$build" "$out"
