#!/usr/bin/env bash
# What the window manager does to the program's windows, checked on the real
# program under whichever manager runs on DISPLAY (tests/desktop/run.sh starts
# each in turn): the frame the manager draws, minimising behind the program's
# back, maximise and restore, and the manager's own placement. Driven by real
# pointer moves, clicks and keys (xdotool). Every check prints PASS or FAIL with
# what it measured; exits 1 when any failed.
# Usage: DISPLAY=:N tests/desktop/checks.sh BUILD_DIR OUT_DIR
set -uo pipefail
here=$(cd "$(dirname "$0")" && pwd)
build=$(cd "$1" && pwd)
mkdir -p "$2"
OUT=$(cd "$2" && pwd)
program=$build/src/app/Settings
probe=$build/tests/e2e/e2e_probe
. "$here/../lib/checks.sh"
unset QT_QPA_PLATFORM WAYLAND_DISPLAY XDG_SESSION_TYPE QT_SCALE_FACTOR
read -r screen_w screen_h < <(screen_size)
help_title="Instructions for Settings utility"
range_title="Output Voltage Range Jumpers"
app=""
trap stop_started EXIT

# The pointer rests at the bottom left of the work area, clear of panels and taskbars.
read -r wx wy ww wh < <(work_area)
xdotool mousemove $((wx + 5)) $((wy + wh - 5))
"$program" >"$OUT/stdout.log" 2>"$OUT/stderr.log" &
app=$!
track "$app"
if ! wait_for 30 is_visible Setup; then
  fail "main window \"Setup\" shown"
  cat "$OUT/stderr.log"
  exit 1
fi
main=$(visible_window Setup)
wait_for 5 maximised "$main"
wait_for 5 framed "$main"
settled 5 outer_geometry "$main"
read -r wx wy ww wh < <(work_area)
read -r mx my mw mh < <(outer_geometry "$main")
read -r cx cy cw ch < <(client_geometry "$main")
read -r ml mr mt mb < <(frame_extents "$main")

# The board panel centres itself on the main window's outer size, below the menu bar.
check "help window opens by itself" wait_for 10 is_visible "$help_title"
help=$(visible_window "$help_title")
wait_for 5 framed "$help"
settled 5 outer_geometry "$help"
shot 01-started
menu_h=$("$probe" nonwhite "$OUT/01-started.png" $((cx + cw - 3)) "$cy" 0 1)
board_x=$((cx + (mw - 600) / 2))
board_y=$((cy + menu_h + (mh - 592) / 2))
away_x=$((board_x - 140)) away_y=$((board_y + 300))
[ "$away_x" -lt $((cx + 10)) ] && away_x=$((cx + 10))

# Opens the "&Settings" menu of the main window, grabs the screen, closes it.
settings_menu_shot() {
  xdotool mousemove "$away_x" "$away_y" click 1
  sleep 0.3
  xdotool key alt+s
  sleep 0.5
  shot "$1"
  xdotool key Escape
  sleep 0.2
  xdotool key Escape
  sleep 0.2
}
# The check-mark column of the dropped-down "&Settings" menu, by its second item
# (the range jumpers), clear of the menu's border and of the shadow some managers
# draw around menus.
menu_check_column() { echo "$((cx + 44)) $((cy + menu_h + 25)) 18 14"; }
# The menu is open in a grab: its first item is highlighted (not white).
menu_open() { [ "$("$probe" box "$OUT/$1.png" $((cx + 60)) $((cy + menu_h + 3)) 60 15)" != none ]; }

# --- 1. a client size set by the page is the client size shown ----------------
# Technical Support is fitted to a 305 x 122 client. It is shown after the help
# window, whose frame the program has learnt by then.
check "help window closes with Alt+F4" close_with_alt_f4 "$help" "$help_title"
settings_menu_shot 02-menu-at-rest
xdotool mousemove "$away_x" "$away_y" click 1
sleep 0.3
xdotool key alt+h
sleep 0.3
xdotool key t
check "Help > Technical Support shows \"Technical Support\"" wait_for 5 is_visible "Technical Support"
tech=$(visible_window "Technical Support")
wait_for 5 framed "$tech"
settled 5 outer_geometry "$tech"
read -r tx ty tw th < <(client_geometry "$tech")
read -r tl tr tt tb < <(frame_extents "$tech")
check "Technical Support client 305x122 after the help window was framed (client ${tw}x$th, frame $tl,$tr,$tt,$tb)" \
  [ "$tw $th" = "305 122" ]

# --- 2. placed by the window manager ------------------------------------------------
# Its position is the system's to choose: the program asks for none (no program-
# or user-specified position in WM_NORMAL_HINTS), the manager places it.
read -r ox oy ow oh < <(outer_geometry "$tech")
hints=$(xprop -id "$tech" WM_NORMAL_HINTS | grep -i 'specified location' | tr -s ' \t' ' ')
check "Technical Support placed by the window manager at outer $ox,$oy ${ow}x$oh (position asked by the program: ${hints:-none})" \
  [ -z "$hints" ]
shot 03-technical-support
activate "$tech"
xdotool key Escape
wait_for 5 is_hidden "Technical Support"

# --- 3. the pointer over a popup's frame is over the popup -------------------------
# The everyday case: sweeping the pointer upward across the lower row of range
# circles opens the range popup with its caption bar under the pointer. The
# pointer then goes away to the left: the popup must close and its menu item lose
# its check mark.
c_x=$((board_x + 216 + 40))
xdotool mousemove "$away_x" "$away_y"
sleep 0.3
y=$((board_y + 120 + 89 + 40))
xdotool mousemove "$c_x" "$y"
sleep 0.2
while [ "$y" -gt $((board_y + 120 + 44)) ] && is_hidden "$range_title"; do
  y=$((y - 3))
  xdotool mousemove "$c_x" "$y"
  sleep 0.05
done
if check "sweeping up into a lower range circle opens \"$range_title\" (at $c_x,$y)" wait_for 5 is_visible "$range_title"; then
  range=$(visible_window "$range_title")
  wait_for 5 framed "$range"
  settled 3 outer_geometry "$range"
  read -r px py pw ph < <(outer_geometry "$range")
  read -r pl pr pt pb < <(frame_extents "$range")
  sleep 0.3
  shot 04-range-popup
  # The popup alone, frame included, to look at its caption and buttons.
  root_image "$OUT/range-popup-${DESKTOP_WM:-manager}.png" -crop "${pw}x$ph+$px+$py" +repage
  where="client"
  [ "$y" -lt $((py + pt)) ] && where="caption bar"
  [ "$y" -lt "$py" ] && where="nothing of the popup"
  # Away to the left, the way a hand moves.
  for x in $((c_x - 30)) $((c_x - 80)) $((c_x - 160)) "$away_x"; do
    xdotool mousemove "$x" "$y"
    sleep 0.1
  done
  check "then away: \"$range_title\" closes (pointer came up to $c_x,$y: $where of the popup at $px,$py ${pw}x$ph, frame $pl,$pr,$pt,$pb)" \
    wait_for 3 is_hidden "$range_title"
  settings_menu_shot 05-menu-after-caption-bar
  read -r rx ry rw rh < <(menu_check_column)
  unchecked() { [ "$changed" -eq 0 ] && menu_open 02-menu-at-rest && menu_open 05-menu-after-caption-bar; }
  changed=$("$probe" diff "$OUT/02-menu-at-rest.png" "$OUT/05-menu-after-caption-bar.png" "$rx" "$ry" "$rw" "$rh")
  check "and its menu item is unchecked (check column $rx,$ry ${rw}x$rh: $changed pixels differ from the menu at rest)" \
    unchecked
  # Whatever happened, leave no popup behind for the next check.
  range=$(visible_window "$range_title")
  if [ -n "$range" ]; then
    activate "$range"
    alt_f4 "$range"
    wait_for 3 is_hidden "$range_title"
  fi
fi

# --- the four small popups ------------------------------------------------------
# Sized by their outer size before any frame is known, they keep a 118-high
# client once framed, whenever the manager tells the frame: the text box shows
# all of its lines.
small_popup() { # title circle-centre-x circle-centre-y (board coordinates)
  local title=$1 popup x y w h
  xdotool mousemove "$away_x" "$away_y"
  sleep 0.3
  xdotool mousemove $((board_x + $2)) $((board_y + $3))
  if ! wait_for 5 is_visible "$title"; then
    fail "hovering at $((board_x + $2)),$((board_y + $3)) opens \"$title\""
    return
  fi
  popup=$(visible_window "$title")
  wait_for 5 framed "$popup"
  settled 3 client_geometry "$popup"
  read -r x y w h < <(client_geometry "$popup")
  shot "small-$(echo "$title" | tr ' ' '-')"
  check "\"$title\" has a 118-high client (client ${w}x$h at $x,$y, frame $(frame_extents "$popup"))" [ "$h" -eq 118 ]
  xdotool mousemove "$away_x" "$away_y"
  wait_for 5 is_hidden "$title"
}
small_popup "USB Connector" 73 436
small_popup "LED Light" 76 516
small_popup "Differential Outputs" 64 180
small_popup "Single Ended Outputs" 544 144

# --- 4. minimised windows come back -----------------------------------------------
power_x=$((board_x + 80 + 20)) power_y=$((board_y + 248 + 28))
xdotool mousemove "$away_x" "$away_y"
sleep 0.3
xdotool mousemove "$power_x" "$power_y"
check "hovering External Power opens its popup" wait_for 5 is_visible "External Power"
# Pinned by a click on the circle's left part, clear of the invisible resize
# handles kwin and mutter keep beyond the popup's reported frame.
xdotool mousemove $((power_x - 12)) "$power_y" click 1
sleep 0.3
xdotool mousemove "$away_x" "$away_y"
sleep 0.5
popup=$(visible_window "External Power")
if check "a click pins it: still open after the pointer left" [ -n "$popup" ]; then
  wait_for 5 framed "$popup"
  allowed=$(allowed_actions "$popup")
  xdotool windowminimize "$popup"
  # A popup asks for a close button only; most managers then offer no minimise
  # (allowed actions), yet some still minimise it when asked as a taskbar asks.
  # openbox minimises the window that owns it too, the main window, which
  # takes the program's other windows away with it.
  either_iconic() { iconic "$popup" || iconic "$main"; }
  if wait_for 3 either_iconic && iconic "$main"; then
    pass "the manager minimises the pinned popup with the main window that owns it (allowed: $allowed)"
    check "the main window minimised takes the popup along" wait_for 5 is_hidden "External Power"
    xdotool windowactivate "$main" 2>/dev/null
    check "the main window restored as a taskbar does brings the popup back" wait_for 5 is_visible "External Power"
    check "the main window is back, not minimised" sh -c "! xprop -id $main WM_STATE | grep -q Iconic"
  elif iconic "$popup"; then
    pass "the manager minimises the pinned popup (allowed: $allowed)"
  else
    check "the manager keeps the popup from being minimised and shown (allowed: $allowed)" \
      sh -c "xwininfo -id $popup | grep -q IsViewable"
  fi
  xdotool mousemove "$power_x" "$power_y"
  sleep 0.3
  xdotool click 1
  check "a click on its circle brings the minimised popup back" wait_for 5 is_visible "External Power"
  shown=$(visible_window "External Power")
  if [ -n "$shown" ]; then
    read -r qx qy qw qh < <(client_geometry "$shown")
    check "External Power back with its client ${qw}x$qh at $qx,$qy, not minimised" sh -c "! xprop -id $shown WM_STATE | grep -q Iconic"
    xdotool mousemove $((qx + qw - 64 + 29)) $((qy + qh - 44 + 12)) click 1
    wait_for 5 is_hidden "External Power"
  fi
fi
# The help window minimised comes back from Help > How to use this program.
xdotool mousemove "$away_x" "$away_y" click 1
sleep 0.3
xdotool key alt+h
sleep 0.3
xdotool key o
if check "Help > How to use this program shows the help window" wait_for 5 is_visible "$help_title"; then
  help=$(visible_window "$help_title")
  wait_for 5 framed "$help"
  allowed=$(allowed_actions "$help")
  xdotool windowminimize "$help"
  help_or_main_iconic() { iconic "$help" || iconic "$main"; }
  check "the manager minimises the help window (allowed: $allowed)" wait_for 5 help_or_main_iconic
  if iconic "$main"; then
    # With the main window that owns it (openbox): brought back as a taskbar does.
    check "the help window goes with the minimised main window" wait_for 5 is_hidden "$help_title"
    xdotool windowactivate "$main" 2>/dev/null
    check "the main window restored brings the help window back" wait_for 5 is_visible "$help_title"
    check "the main window is back, not minimised" wait_for 5 sh -c "! xprop -id $main WM_STATE | grep -q Iconic"
  fi
  xdotool mousemove "$away_x" "$away_y" click 1
  sleep 0.3
  xdotool key alt+h
  sleep 0.3
  xdotool key o
  check "Help > How to use this program brings the minimised help window back" wait_for 5 is_visible "$help_title"
  help=$(visible_window "$help_title")
  if [ -n "$help" ]; then
    activate "$help"
    alt_f4 "$help"
    wait_for 5 is_hidden "$help_title"
  fi
fi

# --- 5. restored from maximised, the main window keeps filling the work area -----
# A double click on the caption bar is the manager's restore. On XWayland the
# caption bar takes no synthetic clicks: the restore is asked of the manager as
# its taskbar asks (_NET_WM_STATE, maximised flags removed).
read -r mx my mw mh < <(outer_geometry "$main")
read -r ml mr mt mb < <(frame_extents "$main")
restore_by="a double click on the caption"
if [ "$xwayland" = 1 ]; then
  restore_by="the manager (_NET_WM_STATE)"
  wmctrl -i -r "$main" -b remove,maximized_vert,maximized_horz
else
  xdotool mousemove $((mx + mw / 2)) $((my + mt / 2))
  sleep 0.2
  xdotool click --repeat 2 --delay 80 1
fi
sleep 1
settled 5 outer_geometry "$main"
read -r mx2 my2 mw2 mh2 < <(outer_geometry "$main")
read -r wx wy ww wh < <(work_area)
state=$(wm_state "$main" | grep -c MAXIMIZED)
check "restored by $restore_by, the main window fills the work area $wx,$wy ${ww}x$wh (outer $mx2,$my2 ${mw2}x$mh2, maximised flags $state)" \
  [ "$mx2 $my2 $mw2 $mh2" = "$wx $wy $ww $wh" ]
shot 06-restored

# --- File > Exit ---------------------------------------------------------------------
read -r cx cy cw ch < <(client_geometry "$main")
if ! exit_by_file_menu "$app" $((cx + 20)) $((cy + menu_h + 40)) 07-file-menu; then
  fail "File > Exit ends the program"
else
  wait "$app"
  status=$?
  forget "$app"
  check "File > Exit ends the program with 0 (got $status)" [ "$status" -eq 0 ]
  app=""
fi

report "desktop checks"
