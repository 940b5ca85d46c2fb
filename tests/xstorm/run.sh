#!/usr/bin/env bash
# The storm on a real X server: Xvfb, one window manager, the program with its
# watcher, driven by xstorm.py; or, with --keytable, the key table of the page's
# two jumper popups typed through the X server.
#
# Usage: tests/xstorm/run.sh BUILD MANAGER SECONDS [xstorm.py options]
#        tests/xstorm/run.sh --keytable BUILD MANAGER
# MANAGER: openbox xfwm4 mutter kwin icewm (the session: tests/lib/xserver.sh,
# on a display the X server picks itself), or gnome-wayland / plasma-wayland for
# the program on XWayland under mutter or kwin_wayland (tests/desktop/wayland-session.sh;
# XWayland chooses its display there, in a namespace of its own).
# Exit status 77 (and a message) when the X tools are missing.
set -uo pipefail
here=$(cd "$(dirname "$0")" && pwd)
root=$(cd "$here/../.." && pwd)

keytable=0
if [ "${1:-}" = --keytable ]; then keytable=1; shift; fi
build=$1 manager=$2
shift 2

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

case "$manager" in
  gnome-wayland|plasma-wayland)
    exec bash "$root/tests/desktop/wayland-session.sh" --size 1280x1024 "${manager%-wayland}" "${cmd[@]}" ;;
esac
exec bash "$root/tests/lib/xserver.sh" --size 1280x1024 "$manager" "${cmd[@]}"
