#!/usr/bin/env bash
# End-to-end run: the real program in a real X session (Xvfb with the openbox
# window manager), driven by real pointer moves, clicks and key presses
# (xdotool), checked by window names, visibility, geometry and screen pixels.
# Every check prints PASS or FAIL; the run fails when any check fails.
# Screenshots stay in BUILD_DIR/e2e.
# Usage: tests/e2e/run.sh [BUILD_DIR]
set -uo pipefail
here=$(cd "$(dirname "$0")" && pwd)
build=$(cd "${1:-build}" && pwd)
program=$build/src/app/Settings
probe=$build/tests/e2e/e2e_probe
out=$build/e2e
bash "$here/../../scripts/install-deps.sh" --e2e || exit 1
for f in "$program" "$probe"; do
  [ -x "$f" ] || { echo "missing $f: build first (make build)"; exit 1; }
done
rm -rf "$out"
mkdir -p "$out"

# A display of our own; a session-like runtime folder so Qt has nothing to complain about.
display=${E2E_DISPLAY:-:87}
export DISPLAY=$display
export XDG_RUNTIME_DIR=$out/runtime
mkdir -m 700 -p "$XDG_RUNTIME_DIR"
unset QT_QPA_PLATFORM WAYLAND_DISPLAY XDG_SESSION_TYPE QT_SCALE_FACTOR
screen_w=1280 screen_h=800
if xdpyinfo >/dev/null 2>&1; then
  echo "FAIL display $display is taken by another X server; choose another with E2E_DISPLAY"
  exit 1
fi
Xvfb "$display" -screen 0 ${screen_w}x${screen_h}x24 -nolisten tcp >"$out/xvfb.log" 2>&1 &
xvfb=$!
app=""
wm=""
started=()  # every process this run started, ended by its id
cleanup() {
  for pid in "${started[@]}" "$xvfb"; do kill "$pid" 2>/dev/null; done
  for pid in "${started[@]}" "$xvfb"; do wait "$pid" 2>/dev/null; done
}
trap cleanup EXIT

failures=0
pass() { echo "PASS $*"; }
fail() { echo "FAIL $*"; failures=$((failures + 1)); }
check() { # description, then a command that succeeds when the check holds
  local what=$1; shift
  if "$@"; then pass "$what"; else fail "$what"; fi
}

# Polls until a command succeeds, for at most $1 seconds.
wait_for() {
  local limit=$1; shift
  local end=$((SECONDS + limit))
  until "$@"; do
    [ $SECONDS -ge $end ] && return 1
    sleep 0.1
  done
}
visible_window() { xdotool search --onlyvisible --name "^$1\$" 2>/dev/null | head -1; }
is_visible() { [ -n "$(visible_window "$1")" ]; }
is_hidden() { [ -z "$(visible_window "$1")" ]; }
server_up() { xdpyinfo >/dev/null 2>&1; }
shot() { import -window root "$out/$1.png"; }

# Client geometry "x y w h" and frame extents "left right top bottom" of a window.
client_geometry() {
  xwininfo -id "$1" | awk '/Absolute upper-left X/ {x=$NF} /Absolute upper-left Y/ {y=$NF}
                           /^ *Width:/ {w=$NF} /^ *Height:/ {h=$NF} END {print x, y, w, h}'
}
frame_extents() { # zeros until the window manager has framed the window
  xprop -id "$1" _NET_FRAME_EXTENTS | awk -F' = ' '/=/ {gsub(",", "", $2); print $2; next} {print "0 0 0 0"}'
}
framed() { xprop -id "$1" _NET_FRAME_EXTENTS | grep -q =; }
active_is() { [ "$(xdotool getactivewindow 2>/dev/null)" = "$1" ]; }
# Gives a window the keyboard as a user does: a click on its caption bar.
activate() {
  wait_for 2 active_is "$1" && return 0
  local x y w h
  read -r x y w h < <(outer_geometry "$1")
  xdotool mousemove $((x + w / 2)) $((y + 6)) click 1
  wait_for 3 active_is "$1"
}
# Outer (frame) geometry "x y w h".
outer_geometry() {
  local x y w h l r t b
  read -r x y w h < <(client_geometry "$1")
  read -r l r t b < <(frame_extents "$1")
  echo "$((x - l)) $((y - t)) $((w + l + r)) $((h + t + b))"
}

# A window's outer corner against where the program means it to be. The program
# places a window before the window manager has framed it and places it again
# once the frame is known, so the corner must be exact.
placed() { # description window x y expected-x expected-y
  local l r t b dx=$(($3 - $5)) dy=$(($4 - $6))
  read -r l r t b < <(frame_extents "$2")
  check "$1: outer $3,$4, expected $5,$6 (off by $dx,$dy; frame $l,$r,$t,$b)" \
    [ "$dx" -eq 0 -a "$dy" -eq 0 ]
}

wait_for 10 server_up || { echo "FAIL Xvfb did not start"; exit 1; }
# The window manager must be ours and still running once it has claimed the
# screen; a start that lost the race for the display is tried again.
wm_up() { kill -0 "$wm" 2>/dev/null && xprop -root _NET_SUPPORTING_WM_CHECK | grep -q window; }
for attempt in 1 2 3; do
  openbox >"$out/openbox.log" 2>&1 &
  wm=$!
  started+=("$wm")
  wait_for 10 wm_up && sleep 0.2 && wm_up && break
  kill "$wm" 2>/dev/null
  [ "$attempt" = 3 ] && { echo "FAIL openbox did not start"; cat "$out/openbox.log"; exit 1; }
done
xdotool mousemove 5 $((screen_h - 5))

"$program" >"$out/stdout.log" 2>"$out/stderr.log" &
app=$!
started+=("$app")

# --- start: the maximised main window with the photograph centred ------------
check "main window \"Setup\" shown" wait_for 30 is_visible Setup
if is_hidden Setup; then
  echo "end-to-end: the program did not start; its standard error:"
  cat "$out/stderr.log"
  exit 1
fi
main=$(visible_window Setup)
maximised() { xprop -id "$1" _NET_WM_STATE | grep -q MAXIMIZED_VERT && xprop -id "$1" _NET_WM_STATE | grep -q MAXIMIZED_HORZ; }
check "main window maximised" wait_for 5 maximised "$main"
wait_for 5 framed "$main"
read -r mx my mw mh < <(outer_geometry "$main")
check "main window covers the screen (outer $mx,$my ${mw}x$mh)" [ "$mx $my $mw $mh" = "0 0 $screen_w $screen_h" ]
read -r cx cy cw ch < <(client_geometry "$main")

# --- the help window opens by itself ---------------------------------------------
help_title="Instructions for Settings utility"
check "help window opens by itself" wait_for 10 is_visible "$help_title"
help=$(visible_window "$help_title")
wait_for 5 framed "$help"
sleep 0.3
shot 01-started
read -r hx hy hw hh < <(outer_geometry "$help")
placed "help window centred over the main window" "$help" "$hx" "$hy" $((mx + (mw - hw) / 2)) $((my + (mh - hh) / 2))

# The menu bar: the rows at the window's right edge above the white client area.
menu_h=$("$probe" nonwhite "$out/01-started.png" $((cx + cw - 3)) "$cy" 0 1)
# The board panel keeps itself centred on the window's outer size and sits in the
# client area below the menu bar: that is where the photograph must be on screen.
board_x=$((cx + (mw - 600) / 2))
board_y=$((cy + menu_h + (mh - 592) / 2))
box=$("$probe" box "$out/01-started.png" 0 $((board_y - 20)) "$screen_w" $((screen_h - board_y + 20)))
check "photograph at $board_x,$board_y 600x592, centred (found $box)" [ "$box" = "$board_x $board_y 600 592" ]
read -r r g b < <("$probe" mean "$out/01-started.png" $((board_x + 100)) $((board_y + 40)) 400 120)
check "photograph shows the green board (mean $r $g $b)" [ "$g" -gt $((r + 30)) -a "$g" -gt $((b + 30)) ]

# Close the help window the way a user does: Alt+F4 in the window manager.
activate "$help"
xdotool key alt+F4
check "help window closes with Alt+F4" wait_for 5 is_hidden "$help_title"
check "main window still there" is_visible Setup

# --- hovering the "&External Power" circle -----------------------------------------
# Circle 80,248 41x57 on the board; its information panel's place on the page is
# 265,408 with the board at 158,2, so its popup's outer corner goes where the
# board has moved that place, kept on the screen.
power_x=$((board_x + 80 + 20)) power_y=$((board_y + 248 + 28))
away_x=$((board_x - 140)) away_y=$power_y
xdotool mousemove "$away_x" "$away_y"
sleep 0.3
shot 02-before-hover
xdotool mousemove "$power_x" "$power_y"
check "hovering the External Power circle opens \"External Power\"" wait_for 5 is_visible "External Power"
sleep 0.3
shot 03-hover
popup=$(visible_window "External Power")
wait_for 5 framed "$popup"
read -r px py pw ph < <(outer_geometry "$popup")
want_x=$(((mw - 600) / 2 - 158 + 265))
want_y=$(((mh - 592) / 2 - 2 + 408))
[ $((want_y + ph)) -gt "$screen_h" ] && want_y=$((screen_h - ph))
[ $((want_x + pw)) -gt "$screen_w" ] && want_x=$((screen_w - pw))
placed "popup at its place" "$popup" "$px" "$py" "$want_x" "$want_y"
check "lit circle drawn over the photograph" \
  [ "$("$probe" diff "$out/02-before-hover.png" "$out/03-hover.png" $((board_x + 80)) $((board_y + 248)) 41 57)" -gt 50 ]
xdotool mousemove "$away_x" "$away_y"
check "leaving the circle closes \"External Power\"" wait_for 5 is_hidden "External Power"

# --- a click pins it --------------------------------------------------------------
xdotool mousemove "$power_x" "$power_y"
wait_for 5 is_visible "External Power"
xdotool click 1
sleep 0.2
xdotool mousemove "$away_x" "$away_y"
sleep 1
shot 04-pinned
check "a click pins \"External Power\": still open after the pointer left" is_visible "External Power"
# Done, at the popup's bottom right (client CW - 64, CH - 44, 58 x 25).
popup=$(visible_window "External Power")
read -r qx qy qw qh < <(client_geometry "$popup")
xdotool mousemove $((qx + qw - 64 + 29)) $((qy + qh - 44 + 12)) click 1
check "Done closes the pinned popup" wait_for 5 is_hidden "External Power"

# --- the guided walk: Enter in the help window, then Next through "&Settings" ----
xdotool mousemove "$away_x" "$away_y" click 1   # the main window takes the keyboard
sleep 0.3
xdotool key alt+h
sleep 0.3
xdotool key o
check "Help > How to use this program shows the help window" wait_for 5 is_visible "$help_title"
help=$(visible_window "$help_title")
check "help window has the keyboard" activate "$help"
xdotool key Return
check "Enter hides the help window" wait_for 5 is_hidden "$help_title"
check "the walk opens \"External Power\"" wait_for 5 is_visible "External Power"
sleep 0.3
shot 05-walk-first
range_title="Output Voltage Range Jumpers"
next_button() { # window: click its Next button (client (CW - 58) / 2, CH - 44, 58 x 25)
  local x y w h
  read -r x y w h < <(client_geometry "$1")
  xdotool mousemove $((x + (w - 58) / 2 + 29)) $((y + h - 44 + 12)) click 1
}
next_button "$(visible_window "External Power")"
check "Next moves to \"$range_title\"" wait_for 5 is_visible "$range_title"
check "Next closes \"External Power\"" wait_for 5 is_hidden "External Power"
sleep 0.3
shot 06-walk-next

# --- clicking a drawn jumper changes it on screen ---------------------------------
# The range jumper lies at 40,32 43x18 on the range panel, the popup's top left.
range=$(visible_window "$range_title")
read -r rx ry rw rh < <(client_geometry "$range")
xdotool mousemove $((rx + 40 + 21)) $((ry + 32 + 9))
sleep 0.3
shot 07-jumper-before
xdotool click 1
sleep 0.5
shot 08-jumper-after
changed=$("$probe" diff "$out/07-jumper-before.png" "$out/08-jumper-after.png" $((rx + 40)) $((ry + 32)) 43 18)
check "clicking the range jumper redraws it ($changed pixels changed)" [ "$changed" -gt 20 ]
combo=$("$probe" diff "$out/07-jumper-before.png" "$out/08-jumper-after.png" $((rx + 112)) $((ry + 32)) 145 21)
check "the range list follows the jumper ($combo pixels changed)" [ "$combo" -gt 20 ]

next_button "$range"
check "Next wraps round \"&Settings\" to \"External Power\"" wait_for 5 is_visible "External Power"
check "and closes \"$range_title\"" wait_for 5 is_hidden "$range_title"
popup=$(visible_window "External Power")
read -r qx qy qw qh < <(client_geometry "$popup")
xdotool mousemove $((qx + qw - 64 + 29)) $((qy + qh - 44 + 12)) click 1
check "Done ends the walk" wait_for 5 is_hidden "External Power"

# --- Help > Technical Support ------------------------------------------------------
xdotool mousemove "$away_x" "$away_y" click 1
sleep 0.3
xdotool key alt+h
sleep 0.3
xdotool key t
check "Help > Technical Support shows \"Technical Support\"" wait_for 5 is_visible "Technical Support"
sleep 0.3
shot 09-technical-support
xdotool key Escape
check "Escape closes \"Technical Support\"" wait_for 5 is_hidden "Technical Support"

# --- File > Exit ---------------------------------------------------------------------
xdotool mousemove "$away_x" "$away_y" click 1
sleep 0.3
xdotool key alt+f
sleep 0.3
shot 10-file-menu
xdotool key e
running() { [ -e "/proc/$1" ] && ! grep -q '^State:.*Z' "/proc/$1/status" 2>/dev/null; }
wait_for 10 sh -c "! { [ -e /proc/$app ] && ! grep -q '^State:.*Z' /proc/$app/status; }"
if running "$app"; then
  fail "File > Exit ends the program"
  kill "$app"
else
  wait "$app"
  status=$?
  check "File > Exit ends the program with 0 (got $status)" [ "$status" -eq 0 ]
fi
app=""
check "no font messages on standard error" sh -c "! grep -qi font '$out/stderr.log'"

# --- a Wayland session starts the program through XWayland ------------------------------
WAYLAND_DISPLAY=wayland-e2e XDG_SESSION_TYPE=wayland "$program" >"$out/wayland-stdout.log" 2>"$out/wayland-stderr.log" &
app=$!
started+=("$app")
check "on a Wayland session the main window opens on the X server" wait_for 10 is_visible Setup
check "no Wayland plugin was tried" sh -c "! grep -qi wayland '$out/wayland-stderr.log'"
kill "$app" 2>/dev/null
wait "$app" 2>/dev/null
app=""

echo "screenshots: $out"
if [ "$failures" -ne 0 ]; then
  echo "end-to-end: $failures check(s) failed"
  exit 1
fi
echo "end-to-end: all checks passed"
