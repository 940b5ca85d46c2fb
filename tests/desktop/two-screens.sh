#!/usr/bin/env bash
# Two monitors side by side: Xorg with the dummy video driver (xorg-dummy.conf),
# a second 1024 x 768 output placed right of the first with xrandr, a window
# manager, and the real program with its main window on one monitor and then the
# other. Checked: a hovered popup opens where the page places it on the main
# window's monitor, and is kept on that monitor's work area.
# Every check prints PASS or FAIL with the figures measured; exits 1 on a failure.
# The X server picks its own display number (tests/lib/xserver.sh).
# Usage: tests/desktop/two-screens.sh BUILD_DIR OUT_DIR MANAGER
set -uo pipefail
here=$(cd "$(dirname "$0")" && pwd)
[ $# -eq 3 ] || { sed -n '2,10p' "$0" | sed 's/^# \{0,1\}//' >&2; exit 2; }
build=$(cd "$1" && pwd)
mkdir -p "$2"
OUT=$(cd "$2" && pwd)
manager=$3
program=$build/src/app/Settings
. "$here/../lib/checks.sh"
app=""
trap stop_started EXIT
session_home "$OUT/session"
start_xorg_dummy "$here/xorg-dummy.conf" "$OUT" || { fail "Xorg with the dummy driver started"; exit 1; }
# The dummy driver's outputs are DUMMY0, DUMMY1, ...; the second has no mode yet.
xrandr --addmode DUMMY1 1024x768 && xrandr --output DUMMY1 --mode 1024x768 --right-of DUMMY0
start_manager "$manager" "$OUT/session" || { fail "$manager started on Xorg"; exit 1; }
echo "session: $manager ready on $DISPLAY (Xorg, dummy driver)"
unset QT_QPA_PLATFORM WAYLAND_DISPLAY XDG_SESSION_TYPE QT_SCALE_FACTOR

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
track "$app"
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
report "two screens"
