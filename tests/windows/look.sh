#!/usr/bin/env bash
# Settings.exe under wine on an X server with openbox, to look at: the main
# window with the help window that opens by itself, then a circle hovered and
# its popup, each as a screenshot, and each time the windows' sizes as Windows
# has them (WindowRects.exe: wine draws the frames of tool windows itself, so
# xwininfo does not tell the client size the program has).
#
# Usage: tests/windows/look.sh BUILD_DIR OUT_DIR
#   BUILD_DIR  the Windows build (build-windows), its src/app/Settings.exe
#   OUT_DIR    screenshots (*.png), window tables (*-rects.txt), the program's output
# WINEPREFIX defaults to ~/.cache/settings-windows/wine, made on first use.
set -uo pipefail
here=$(cd "$(dirname "$0")" && pwd)
root=$(cd "$here/../.." && pwd)
[ $# -ge 2 ] || { sed -n '2,13p' "$0" | sed 's/^# \{0,1\}//' >&2; exit 2; }
build=$(cd "$1" && pwd)
mkdir -p "$2"
out=$(cd "$2" && pwd)
export WINEPREFIX=${WINEPREFIX:-$HOME/.cache/settings-windows/wine}
export WINEDEBUG=${WINEDEBUG:--all} WINEDLLOVERRIDES="mscoree,mshtml="
wine=/usr/lib/wine/wine64
wineserver=/usr/lib/wine/wineserver

if [ "${3:-}" != --inside ]; then
  [ -f "$build/src/app/Settings.exe" ] || { echo "look: no $build/src/app/Settings.exe (make windows)" >&2; exit 1; }
  x86_64-w64-mingw32-gcc-posix -municode -O2 -o "$out/WindowRects.exe" "$here/WindowRects.c" -ldwmapi || exit 1
  mkdir -p "$WINEPREFIX"
  exec bash "$root/tests/lib/xserver.sh" --size 1280x800 --logs "$out/session" openbox bash "$0" "$build" "$out" --inside
fi

. "$root/tests/lib/xserver.sh"
# The wine processes of this prefix end with the session: the program by its
# id, the rest (wineserver and wine's own services) by the prefix's server.
finish() { stop_started; "$wineserver" -k 2>/dev/null; }
trap finish EXIT

rects() { "$wine" "$out/WindowRects.exe" Settings.exe >"$out/$1-rects.txt" 2>&1; cat "$out/$1-rects.txt"; }
shot() { import -window root "$out/$1.png"; echo "look: $out/$1.png"; }
visible() { xdotool search --onlyvisible --name "^$1\$" >/dev/null 2>&1; }

xdotool mousemove 5 795
started_at=$SECONDS
"$wine" "$build/src/app/Settings.exe" >"$out/stdout.log" 2>"$out/stderr.log" &
app=$!
track "$app"
if ! wait_for 90 visible Setup; then
  echo "look: no window \"Setup\" after 90 s; the program's standard error:" >&2
  cat "$out/stderr.log" >&2
  exit 1
fi
echo "look: main window after $((SECONDS - started_at)) s"
wait_for 10 visible "Instructions for Settings utility" || echo "look: no help window"
sleep 2
shot 01-started
rects 01-started

# The External Power circle (80,248 41x57 on the 600x592 photograph, which the
# page centres in the main window's client area below the menu bar).
read -r ox oy ow oh fl ft < <(awk '$1 == "Setup" { split($3, p, ","); split($4, s, "x"); split($6, f, ",");
  print p[1], p[2], s[1], s[2], f[1], f[2] }' "$out/01-started-rects.txt")
menu_h=${MENU_H:-20}
board_x=$((ox + fl + (ow - 600) / 2))
board_y=$((oy + ft + menu_h + (oh - 592) / 2))
echo "look: photograph presumed at $board_x,$board_y"
# The help window out of the way first.
xdotool search --onlyvisible --name "^Instructions for Settings utility$" windowactivate --sync 2>/dev/null;
  xdotool key --clearmodifiers alt+F4
sleep 1
xdotool mousemove $((board_x - 100)) $((board_y + 276))
sleep 0.5
xdotool mousemove $((board_x + 100)) $((board_y + 276))
if wait_for 5 visible "External Power"; then
  echo "look: popup \"External Power\" open"
else
  echo "look: no popup"
fi
# Under wine on a busy machine the popup's first paint can take over a second.
sleep 2
shot 02-hover
rects 02-hover
xdotool mousemove $((board_x - 100)) $((board_y + 276))
sleep 1
shot 03-left
# The main window closed as a user does, Alt+F4: the program ends.
xdotool search --onlyvisible --name '^Setup$' windowactivate --sync key --clearmodifiers alt+F4 2>/dev/null
if wait_for 10 ended "$app"; then
  wait "$app"
  echo "look: program ended by Alt+F4 on the main window, status $?"
  forget "$app"
else
  echo "look: program still running 10 s after Alt+F4 on the main window"
fi
