#!/usr/bin/env bash
# The desktop tier: the real program and the platform layer's window tests on
# Qt's xcb platform under each window manager people use, two monitors side by
# side, and Wayland sessions through XWayland. Beside the offscreen suites,
# never instead of them.
#
# Usage: tests/desktop/run.sh [BUILD_DIR] [MANAGER...]
#   MANAGER: openbox xfwm4 mutter kwin icewm (default: all five), then the two
#   monitors (under openbox), a tiling manager (i3: tests/desktop/tiling.sh),
#   weston, and GNOME's and Plasma's Wayland sessions (mutter and kwin_wayland,
#   the program on their XWayland); name "two-screens", "i3", "wayland",
#   "gnome-wayland" or "plasma-wayland" to run only those. Under the last two the same checks run as under the X11 managers.
# Displays: every X server picks a free display number itself (Xvfb and Xorg
# through tests/lib/xserver.sh, XWayland under weston and the two Wayland
# sessions by its compositor; under gnome-wayland and plasma-wayland in a
# namespace of its own, tests/desktop/wayland-session.sh), so the tier runs
# beside any other X server on the machine.
# Each part prints PASS or FAIL lines with what it measured; output, screenshots
# and a summary stay in BUILD_DIR/desktops. Exits 1 when anything failed.
set -uo pipefail
here=$(cd "$(dirname "$0")" && pwd)
build=$(cd "${1:-build}" && pwd)
shift || true
managers=("$@")
[ ${#managers[@]} -gt 0 ] || managers=(openbox xfwm4 mutter kwin icewm two-screens i3 wayland gnome-wayland plasma-wayland)
out=$build/desktops

# Inside one manager's session: the end-to-end checks, the window manager checks
# and the platform layer's window tests, one after the other.
if [ "${DESKTOP_UNDER:-}" = 1 ]; then
  m=$1 dir=$2
  status=0
  echo "--- end-to-end checks under $m"
  bash "$here/../e2e/checks.sh" "$build" "$dir/e2e" || status=1
  echo "--- window manager checks under $m"
  DESKTOP_WM=$m bash "$here/checks.sh" "$build" "$dir/checks" || status=1
  echo "--- platform-layer window tests under $m"
  kit=$build/tests/desktop/desktop_kit_tests
  if [ -x "$kit" ]; then
    QT_QPA_PLATFORM=xcb DESKTOP_WM=$m timeout 300 "$kit" --gtest_brief=0 >"$dir/kit.log" 2>&1
    kit_status=$?
    grep -E '^\[measured\]|^\[  FAILED  \]|^\[  PASSED  \]|Failure' "$dir/kit.log" | sed 's/^/    /'
    if [ $kit_status -eq 0 ]; then echo "PASS platform-layer window tests ($(grep -c '^\[       OK \]' "$dir/kit.log") passed)"
    else echo "FAIL platform-layer window tests (exit $kit_status; $dir/kit.log)"; status=1; fi
  else
    echo "FAIL platform-layer window tests: $kit is not built"
    status=1
  fi
  exit $status
fi

bash "$here/../../scripts/install-deps.sh" --desktops || exit 1
for f in "$build/src/app/Settings" "$build/tests/e2e/e2e_probe"; do
  [ -x "$f" ] || { echo "missing $f: build first (make build)"; exit 1; }
done
rm -rf "$out"
mkdir -p "$out"

failed=()
for m in "${managers[@]}"; do
  start=$SECONDS
  mkdir -p "$out/$m"
  echo "=== $m"
  case "$m" in
    two-screens)
      bash "$here/two-screens.sh" "$build" "$out/$m" openbox ;;
    i3)
      bash "$here/../lib/xserver.sh" --size 1280x800 --logs "$out/$m/session" i3 \
        bash "$here/tiling.sh" "$build" "$out/$m" ;;
    wayland)
      bash "$here/wayland.sh" "$build" "$out/$m" ;;
    gnome-wayland|plasma-wayland)
      DESKTOP_UNDER=1 bash "$here/wayland-session.sh" --size 1280x800 --logs "$out/$m/session" "${m%-wayland}" \
        bash "$0" "$build" "$m" "$out/$m" ;;
    *)
      DESKTOP_UNDER=1 bash "$here/../lib/xserver.sh" --size 1280x800 --logs "$out/$m/session" "$m" \
        bash "$0" "$build" "$m" "$out/$m" ;;
  esac 2>&1 | tee "$out/$m/output.log"
  [ "${PIPESTATUS[0]}" -eq 0 ] || failed+=("$m")
  echo "=== $m: $((SECONDS - start)) s"
done

# The summary: every PASS and FAIL line, by part.
for m in "${managers[@]}"; do
  grep -E '^(PASS|FAIL)' "$out/$m/output.log" | sed "s/^/$m: /"
done >"$out/summary.txt"
echo "summary: $out/summary.txt ($(grep -c ': PASS' "$out/summary.txt") passed, $(grep -c ': FAIL' "$out/summary.txt") failed)"
if [ ${#failed[@]} -ne 0 ]; then
  echo "desktop tier: failures under ${failed[*]}"
  exit 1
fi
echo "desktop tier: all passed"
