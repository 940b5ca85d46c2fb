#!/usr/bin/env bash
# Two monitors side by side: Xorg with the dummy video driver (xorg-dummy.conf),
# a second 1024 x 768 output placed right of the first with xrandr, a window
# manager, and the real program with its main window on one monitor and then the
# other. Checked: a hovered popup opens where the page places it on the main
# window's monitor, and is kept on that monitor's work area.
# Every check prints PASS or FAIL with the figures measured; exits 1 on a failure.
# Usage: tests/desktop/two-screens.sh BUILD_DIR OUT_DIR MANAGER DISPLAY
set -uo pipefail
here=$(cd "$(dirname "$0")" && pwd)

if [ "${1:-}" = "--checks" ]; then
  shift
else
  [ $# -eq 4 ] || { sed -n '2,9p' "$0" | sed 's/^# \{0,1\}//' >&2; exit 2; }
  build=$1 out=$2 manager=$3 display=$4
  mkdir -p "$out"
  out=$(cd "$out" && pwd)
  export DISPLAY=$display
  if xdpyinfo >/dev/null 2>&1; then echo "FAIL display $display is taken by another X server"; exit 1; fi
  # Xorg as the server; its own process group, ended by that group's id.
  setsid Xorg "$display" -config "$here/xorg-dummy.conf" -logfile "$out/xorg.log" \
    -nolisten tcp -noreset -novtswitch -sharevts >"$out/xorg.out" 2>&1 </dev/null &
  xorg=$!
  trap 'kill -TERM -- "-$xorg" 2>/dev/null; wait "$xorg" 2>/dev/null' EXIT
  for _ in $(seq 100); do xdpyinfo >/dev/null 2>&1 && break; sleep 0.1; done
  if ! xdpyinfo >/dev/null 2>&1; then echo "FAIL Xorg with the dummy driver did not start"; tail "$out/xorg.out"; exit 1; fi
  # The dummy driver's outputs are DUMMY0, DUMMY1, ...; the second has no mode yet.
  xrandr --addmode DUMMY1 1024x768 && xrandr --output DUMMY1 --mode 1024x768 --right-of DUMMY0
  bash "$here/session.sh" --no-server --logs "$out/session" "$manager" "$display" \
    bash "$0" --checks "$build" "$out"
  exit $?
fi

build=$(cd "$1" && pwd)
OUT=$2
program=$build/src/app/Settings
. "$here/../e2e/lib.sh"
unset QT_QPA_PLATFORM WAYLAND_DISPLAY XDG_SESSION_TYPE QT_SCALE_FACTOR
app=""
trap '[ -z "$app" ] || { kill "$app" 2>/dev/null; wait "$app" 2>/dev/null; }' EXIT

# Monitors "x y w h", in xrandr's order.
monitors() { xrandr --listactivemonitors | awk 'NR > 1 {split($3, g, "[x/+]"); print g[5], g[6], g[1], g[3]}'; }
mapfile -t mons < <(monitors)
check "two monitors side by side (${mons[*]})" [ "${#mons[@]}" -eq 2 -a "${mons[1]}" = "1024 0 1024 768" ]
[ "${#mons[@]}" -eq 2 ] || exit 1

# The work area of one monitor: the monitor within the manager's work area.
monitor_work_area() { # x y w h of the monitor
  local ax ay aw ah x1 y1 x2 y2
  read -r ax ay aw ah < <(work_area)
  x1=$(($1 > ax ? $1 : ax)); y1=$(($2 > ay ? $2 : ay))
  x2=$(($1 + $3 < ax + aw ? $1 + $3 : ax + aw)); y2=$(($2 + $4 < ay + ah ? $2 + $4 : ay + ah))
  echo "$x1 $y1 $((x2 - x1)) $((y2 - y1))"
}

xdotool mousemove 5 5
"$program" >"$OUT/stdout.log" 2>"$OUT/stderr.log" &
app=$!
if ! wait_for 30 is_visible Setup; then fail "main window \"Setup\" shown"; cat "$OUT/stderr.log"; exit 1; fi
main=$(visible_window Setup)
wait_for 5 framed "$main"
check "help window opens by itself" wait_for 10 is_visible "Instructions for Settings utility"
help=$(visible_window "Instructions for Settings utility")
wait_for 5 framed "$help"
sleep 0.5
activate "$help"
xdotool key alt+F4
wait_for 5 is_hidden "Instructions for Settings utility"

# Hovers a circle (its centre at x, y in board coordinates) and checks where its
# popup opens: at the panel's place on the page, moved as the board moved, on the
# monitor of the main window, kept on that monitor's work area.
hover_popup() { # title circle-x circle-y panel-left panel-top monitor-index
  local title=$1 ccx=$2 ccy=$3 L0=$4 T0=$5 k=$6
  local mx my mw mh cx cy cw ch ax ay aw ah px py pw ph want_x want_y popup
  read -r mx my mw mh < <(outer_geometry "$main")
  read -r cx cy cw ch < <(client_geometry "$main")
  read -r ax ay aw ah < <(monitor_work_area ${mons[$k]})
  # The board, centred on the window's outer size, below the menu bar (19 rows).
  local bx=$((cx + (mw - 600) / 2)) by=$((cy + 19 + (mh - 592) / 2))
  xdotool mousemove $((cx + 5)) $((cy + ch - 5))
  sleep 0.3
  xdotool mousemove $((bx + ccx)) $((by + ccy))
  if ! wait_for 5 is_visible "$title"; then
    fail "monitor $k: hovering at $((bx + ccx)),$((by + ccy)) opens \"$title\""
    return
  fi
  popup=$(visible_window "$title")
  wait_for 5 framed "$popup"
  settled 3 outer_geometry "$popup"
  read -r px py pw ph < <(outer_geometry "$popup")
  want_x=$((ax + (mw - 600) / 2 - 158 + L0))
  want_y=$((ay + (mh - 592) / 2 - 2 + T0))
  [ $((want_x + pw)) -gt $((ax + aw)) ] && want_x=$((ax + aw - pw))
  [ "$want_x" -lt "$ax" ] && want_x=$ax
  [ $((want_y + ph)) -gt $((ay + ah)) ] && want_y=$((ay + ah - ph))
  [ "$want_y" -lt "$ay" ] && want_y=$ay
  shot "monitor$k-$(echo "$title" | tr ' ' '-')"
  check "monitor $k (work area $ax,$ay ${aw}x$ah), main window $mx,$my ${mw}x$mh: \"$title\" at $px,$py ${pw}x$ph, expected $want_x,$want_y" \
    [ "$px $py" = "$want_x $want_y" ]
  xdotool mousemove $((cx + 5)) $((cy + ch - 5))
  wait_for 5 is_hidden "$title"
}

for k in 0 1; do
  if [ "$k" = 1 ]; then
    # To the second monitor, as a window manager moves a maximised window there.
    xdotool windowmove "$main" "${mons[1]%% *}" 0
    sleep 1
    settled 5 outer_geometry "$main"
  fi
  read -r mx my mw mh < <(outer_geometry "$main")
  read -r ax ay aw ah < <(monitor_work_area ${mons[$k]})
  check "main window on monitor $k fills its work area $ax,$ay ${aw}x$ah (outer $mx,$my ${mw}x$mh)" \
    [ "$mx $my $mw $mh" = "$ax $ay $aw $ah" ]
  # External Power is kept on the 768 rows of the monitor; Single Ended Outputs
  # lies near the monitor's right edge.
  hover_popup "External Power" $((80 + 20)) $((248 + 28)) 265 408 "$k"
  hover_popup "Single Ended Outputs" $((528 + 16)) $((80 + 64)) 760 80 "$k"
done

xdotool key --window "$main" alt+F4 2>/dev/null
if [ "$failures" -ne 0 ]; then
  echo "two screens: $failures check(s) failed"
  exit 1
fi
echo "two screens: all checks passed"
