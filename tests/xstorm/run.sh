#!/usr/bin/env bash
# The storm on a real X server: Xvfb, one window manager, the program with its
# watcher, driven by xstorm.py; or, with --keytable, the key table of the page's
# two jumper popups typed through the X server.
#
# Usage: tests/xstorm/run.sh BUILD MANAGER DISPLAY SECONDS [xstorm.py options]
#        tests/xstorm/run.sh --keytable BUILD MANAGER DISPLAY
# MANAGER: openbox xfwm4 mutter kwin icewm, or gnome-wayland / plasma-wayland for
# the program on XWayland under mutter or kwin_wayland (tests/desktop/wayland-session.sh;
# XWayland chooses its display there, in a namespace of its own, so DISPLAY is
# not used for those).
# An empty DISPLAY means $XSTORM_DISPLAY, or :97.
# Exit status 77 (and a message) when the X tools are missing.
set -uo pipefail
here=$(cd "$(dirname "$0")" && pwd)
root=$(cd "$here/../.." && pwd)

keytable=0
if [ "${1:-}" = --keytable ]; then keytable=1; shift; fi
build=$1 manager=$2 display=${3:-${XSTORM_DISPLAY:-:97}}
shift 3

missing=()
for tool in Xvfb xdotool wmctrl xprop python3 import; do
  command -v "$tool" >/dev/null || missing+=("$tool")
done
if [ ${#missing[@]} -gt 0 ]; then
  echo "xstorm: skipped, missing X tools: ${missing[*]} (bash scripts/install-deps.sh --xstorm)"
  exit 77
fi

if [ $keytable = 1 ]; then
  runtime=$(mktemp -d "${TMPDIR:-/tmp}/xstorm-runtime.XXXXXX")
  cmd=(env QT_QPA_PLATFORM=xcb SETTINGS_REAL_KEYS=1 XDG_RUNTIME_DIR="$runtime" "$build/tests/app_tests" --gtest_filter='KeyTable.*')
else
  seconds=$1
  shift
  cmd=(python3 "$here/xstorm.py" "$build/tests/xstorm/settings_watched" "$seconds" --wm "$manager" "$@")
fi

# A session bus of our own for the program: without one, its first look for a
# bus starts a daemon for the display that would outlive the run.
if command -v dbus-run-session >/dev/null; then cmd=(dbus-run-session -- "${cmd[@]}"); fi

# The Wayland desktops through their own session script.
case "$manager" in
  gnome-wayland|plasma-wayland)
    exec bash "$root/tests/desktop/wayland-session.sh" --size 1280x1024 "${manager%-wayland}" "${cmd[@]}" ;;
esac
# The desktop tier's session script where it exists; until then a session of our own.
if [ -x "$root/tests/desktop/session.sh" ]; then
  exec "$root/tests/desktop/session.sh" --size 1280x1024 "$manager" "$display" "${cmd[@]}"
fi

case "$manager" in
  openbox) wm=(openbox) ;;
  xfwm4) wm=(dbus-run-session -- xfwm4 --replace --compositor=off) ;;
  mutter) wm=(dbus-run-session -- mutter --x11 --replace --sm-disable) ;;
  kwin) wm=(env KWIN_COMPOSE=N dbus-run-session -- kwin_x11 --replace) ;;
  icewm) wm=(icewm) ;;
  *) echo "xstorm: unknown manager $manager" >&2; exit 2 ;;
esac
command -v "${wm[0]}" >/dev/null || { echo "xstorm: skipped, $manager is not installed"; exit 77; }

logs=$(mktemp -d "${TMPDIR:-/tmp}/xstorm-session.XXXXXX")
pids=()
cleanup() {
  for pid in "${pids[@]}"; do kill -TERM -- "-$pid" 2>/dev/null; done
  for pid in "${pids[@]}"; do
    for _ in $(seq 50); do kill -0 "$pid" 2>/dev/null || break; sleep 0.1; done
    kill -KILL -- "-$pid" 2>/dev/null
  done
}
trap cleanup EXIT
export DISPLAY=$display

# The display must be free: a server still going away would take our clients.
# -noreset: Xvfb otherwise resets when its last client leaves, and a client
# connecting in that moment (the manager, just after our probe) is refused.
for _ in $(seq 50); do xprop -root >/dev/null 2>&1 || break; sleep 0.1; done
if xprop -root >/dev/null 2>&1; then echo "xstorm: an X server already runs on $display" >&2; exit 1; fi
setsid Xvfb "$display" -screen 0 1280x1024x24 -nolisten tcp -noreset >"$logs/xvfb.log" 2>&1 &
pids+=($!)
for _ in $(seq 100); do xprop -root >/dev/null 2>&1 && break; sleep 0.1; done
xprop -root >/dev/null 2>&1 || { echo "xstorm: Xvfb did not start on $display" >&2; cat "$logs/xvfb.log" >&2; exit 1; }
setsid "${wm[@]}" >"$logs/wm.log" 2>&1 &
pids+=($!)
ready=0
for _ in $(seq 200); do
  id=$(xprop -root _NET_SUPPORTING_WM_CHECK 2>/dev/null | awk '{print $NF}')
  case "$id" in 0x*) xprop -id "$id" >/dev/null 2>&1 && { ready=1; break; } ;; esac
  sleep 0.1
done
if [ $ready = 0 ]; then echo "xstorm: $manager did not come up on $display" >&2; cat "$logs/wm.log" >&2; exit 1; fi
echo "xstorm: $manager ready on $display"
"${cmd[@]}"
status=$?
# The manager must have lived through the storm: without it there were no frames.
if ! kill -0 "${pids[1]}" 2>/dev/null; then
  echo "xstorm: $manager ended during the run" >&2; cat "$logs/wm.log" >&2; exit 1
fi
exit $status
