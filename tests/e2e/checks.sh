#!/usr/bin/env bash
# The end-to-end checks of the real program, run on a display where a window
# manager is already running (tests/e2e/run.sh starts one with openbox; the
# desktop tier runs them under every manager it knows). Real pointer moves,
# clicks and key presses (xdotool); window names, visibility, geometry and screen
# pixels checked. Every check prints PASS or FAIL; exits 1 when any failed.
# Usage: DISPLAY=:N tests/e2e/checks.sh BUILD_DIR OUT_DIR
set -uo pipefail
here=$(cd "$(dirname "$0")" && pwd)
build=$(cd "$1" && pwd)
OUT=$2
program=$build/src/app/Settings
probe=$build/tests/e2e/e2e_probe
mkdir -p "$OUT"
out=$(cd "$OUT" && pwd)
OUT=$out
. "$here/../lib/checks.sh"
unset QT_QPA_PLATFORM WAYLAND_DISPLAY XDG_SESSION_TYPE QT_SCALE_FACTOR
read -r screen_w screen_h < <(screen_size)
app=""
trap stop_started EXIT  # the program's runs, ended by their id

# The pointer rests at the bottom left of the work area, clear of panels and taskbars.
read -r wx wy ww wh < <(work_area)
xdotool mousemove $((wx + 5)) $((wy + wh - 5))

"$program" >"$out/stdout.log" 2>"$out/stderr.log" &
app=$!
track "$app"

# --- start: the maximised main window with the photograph centred ------------
check "main window \"Setup\" shown" wait_for 30 is_visible Setup
if is_hidden Setup; then
  fail "main window \"Setup\" still shown after it was found"
  echo "end-to-end: the program did not start; its standard error:"
  cat "$out/stderr.log"
  exit 1
fi
main=$(visible_window Setup)
check "main window maximised" wait_for 5 maximised "$main"
wait_for 5 framed "$main"
settled 5 outer_geometry "$main"
read -r mx my mw mh < <(outer_geometry "$main")
read -r wx wy ww wh < <(work_area)
# Maximised: its frame covers the work area (icewm puts the borders of a maximised
# window just outside it, the others draw none there).
check "main window covers the work area $wx,$wy ${ww}x$wh (outer $mx,$my ${mw}x$mh)" covers $mx $my $mw $mh $wx $wy $ww $wh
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
box=$("$probe" box "$out/01-started.png" "$cx" $((board_y - 20)) "$cw" $((cy + ch - board_y + 20)))
check "photograph at $board_x,$board_y 600x592, centred (found $box)" [ "$box" = "$board_x $board_y 600 592" ]
read -r r g b < <("$probe" mean "$out/01-started.png" $((board_x + 100)) $((board_y + 40)) 400 60)
check "photograph shows the green board (mean $r $g $b)" [ "$g" -gt $((r + 30)) -a "$g" -gt $((b + 30)) ]

# Close the help window the way a user does: Alt+F4 in the window manager.
check "help window closes with Alt+F4" close_with_alt_f4 "$help" "$help_title"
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
# While the pointer rests on the circle the popup stays open: no closing and
# opening again (the popup opens beside the pointer, at 7 pixels).
stays_open() {
  local i seen=""
  for i in 1 2 3 4 5 6 7 8 9 10; do
    if is_visible "External Power"; then seen="${seen}o"; else seen="${seen}-"; fi
    sleep 0.2
  done
  echo "$seen" >"$out/hover-samples"
  [ "$seen" = oooooooooo ]
}
check "and stays open while the pointer rests on the circle (2 s)" stays_open
echo "    open (o) or not (-) every 0.2 s: $(cat "$out/hover-samples")"
shot 03-hover
popup=$(visible_window "External Power")
wait_for 5 framed "$popup"
read -r px py pw ph < <(outer_geometry "$popup")
want_x=$(((mw - 600) / 2 - 158 + 265))
want_y=$(((mh - 592) / 2 - 2 + 408))
# Kept on the work area of the main window's screen.
[ $((want_y + ph)) -gt $((wy + wh)) ] && want_y=$((wy + wh - ph))
[ $((want_x + pw)) -gt $((wx + ww)) ] && want_x=$((wx + ww - pw))
placed "popup at its place" "$popup" "$px" "$py" "$want_x" "$want_y"
check "lit circle drawn over the photograph" \
  [ "$("$probe" diff "$out/02-before-hover.png" "$out/03-hover.png" $((board_x + 80)) $((board_y + 248)) 41 57)" -gt 50 ]
xdotool mousemove "$away_x" "$away_y"
check "leaving the circle closes \"External Power\"" wait_for 5 is_hidden "External Power"

# --- a click pins it --------------------------------------------------------------
# The click goes to the circle's left part: its centre is 7 pixels from the popup,
# and kwin and mutter keep invisible resize handles (14 pixels under kwin) beyond
# the frame they report, which take a click there before any program sees it.
xdotool mousemove "$power_x" "$power_y"
wait_for 5 is_visible "External Power"
xdotool mousemove $((power_x - 12)) "$power_y" click 1
sleep 0.2
xdotool mousemove "$away_x" "$away_y"
sleep 1
shot 04-pinned
check "a click pins \"External Power\": still open after the pointer left" is_visible "External Power"
# Done, at the popup's bottom right (client CW - 64, CH - 44, 58 x 25).
popup=$(visible_window "External Power")
if [ -n "$popup" ]; then
  read -r qx qy qw qh < <(client_geometry "$popup")
  xdotool mousemove $((qx + qw - 64 + 29)) $((qy + qh - 44 + 12)) click 1
  check "Done closes the pinned popup" wait_for 5 is_hidden "External Power"
fi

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
if [ -n "$popup" ]; then
  read -r qx qy qw qh < <(client_geometry "$popup")
  xdotool mousemove $((qx + qw - 64 + 29)) $((qy + qh - 44 + 12)) click 1
fi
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
if ! exit_by_file_menu "$app" "$away_x" "$away_y" 10-file-menu; then
  fail "File > Exit ends the program"
  kill "$app"
else
  wait "$app"
  status=$?
  forget "$app"
  check "File > Exit ends the program with 0 (got $status)" [ "$status" -eq 0 ]
fi
app=""
check "no font messages on standard error" sh -c "! grep -qi font '$out/stderr.log'"

# --- a Wayland session starts the program through XWayland ------------------------------
WAYLAND_DISPLAY=wayland-e2e XDG_SESSION_TYPE=wayland "$program" >"$out/wayland-stdout.log" 2>"$out/wayland-stderr.log" &
app=$!
track "$app"
check "on a Wayland session the main window opens on the X server" wait_for 10 is_visible Setup
check "no Wayland plugin was tried" sh -c "! grep -qi wayland '$out/wayland-stderr.log'"
kill "$app" 2>/dev/null
wait "$app" 2>/dev/null
forget "$app"
app=""

echo "screenshots: $out"
report end-to-end
