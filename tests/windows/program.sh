#!/usr/bin/env bash
# The whole program under wine, driven as a user drives it: Settings.exe on a
# 1280x800 Xvfb screen with openbox, the pointer and keys through xdotool, the
# windows measured as Windows has them (WindowRects.exe: GetWindowRect,
# GetClientRect, the frame Windows reckons for the window's styles), screens
# grabbed to look at and to read pixels from. Prints PASS or FAIL per check,
# then a table of what was measured against what was expected; exits 1 when
# any check failed.
#
# Usage: tests/windows/program.sh [--dpi DPI] BUILD_DIR OUT_DIR
#   BUILD_DIR  the Windows build (build-windows), its src/app/Settings.exe
#   OUT_DIR    screenshots (*.png), window lists (*.tsv), the program's output
#   --dpi      wine's LogPixels for the run (96, 120, 144, 192; default 96).
#              At 96 every check runs; at another DPI the main window, the
#              page and External Power's client, scaled.
# WINEPREFIX defaults to ~/.cache/settings-windows/wine, made on first use.
set -uo pipefail
here=$(cd "$(dirname "$0")" && pwd)
root=$(cd "$here/../.." && pwd)
usage() { sed -n '10,17p' "$0" | sed 's/^# \{0,1\}//' >&2; exit 2; }
dpi=96
if [ "${1:-}" = --dpi ]; then
  [ $# -ge 2 ] || usage
  dpi=$2
  shift 2
fi
case "$dpi" in '' | *[!0-9]*) usage ;; esac
[ $# -ge 2 ] || usage
build=$(cd "$1" && pwd) || exit 2
mkdir -p "$2"
out=$(cd "$2" && pwd)
export WINEPREFIX=${WINEPREFIX:-$HOME/.cache/settings-windows/wine}
export WINEDEBUG=${WINEDEBUG:--all} WINEDLLOVERRIDES="mscoree,mshtml="
wine=/usr/lib/wine/wine64
wineserver=/usr/lib/wine/wineserver

if [ -z "${PROGRAM_SH_INSIDE:-}" ]; then
  [ -f "$build/src/app/Settings.exe" ] || { echo "program: no $build/src/app/Settings.exe (make windows)" >&2; exit 1; }
  x86_64-w64-mingw32-gcc-posix -municode -O2 -o "$out/WindowRects.exe" "$here/WindowRects.c" -ldwmapi || exit 1
  mkdir -p "$WINEPREFIX"
  # The DPI wine gives every monitor, read as the wine server starts.
  "$wine" reg add 'HKCU\Control Panel\Desktop' /v LogPixels /t REG_DWORD /d "$dpi" /f >/dev/null 2>&1 ||
    { echo "program: could not set LogPixels in $WINEPREFIX" >&2; exit 1; }
  "$wineserver" -k 2>/dev/null
  "$wineserver" -w 2>/dev/null
  PROGRAM_SH_INSIDE=1 exec bash "$root/tests/lib/xserver.sh" --size 1280x800 --logs "$out/session" openbox \
    bash "$0" --dpi "$dpi" "$build" "$out"
fi

OUT=$out
. "$root/tests/lib/checks.sh"
finish() { stop_started; "$wineserver" -k 2>/dev/null; }
trap finish EXIT

# --- what Windows says of the program's windows -----------------------------------
# rects NAME: the visible windows into NAME.tsv (WindowRects.exe -t).
rects() { "$wine" "$out/WindowRects.exe" -t Settings.exe 2>/dev/null | tr -d '\r' >"$out/$1.tsv"; }
# win NAME TITLE: that window's figures, space-separated: outer x y w h, client
# origin x y, client w h, frame l t r b, frame for its styles l t r b, DPI,
# invisible border l t r b, then its flags (joined by +) and owner; nothing if
# not listed.
win() {
  awk -F'\t' -v t="$2" '$1 == t { f = $24; sub(/ +$/, "", f); gsub(/ /, "+", f)
    print $3, $4, $5, $6, $7, $8, $9, $10, $11, $12, $13, $14, $15, $16, $17, $18, $19, $20, $21, $22, $23,
      (f == "" ? "-" : f), $2 }' "$out/$1.tsv" | head -1
}
listed() { rects probe && [ -n "$(win probe "$1")" ]; }
unlisted() { ! listed "$1"; }
# Figures that stay the same for a second: a window just shown can still move.
steady() { # name title
  local a b
  rects "$1"; a=$(win "$1" "$2")
  for _ in 1 2 3 4 5 6; do
    sleep 0.5
    rects "$1"; b=$(win "$1" "$2")
    [ -n "$b" ] && [ "$a" = "$b" ] && return 0
    a=$b
  done
  return 1
}

# --- pixels -------------------------------------------------------------------------
# The mean brightness (0 to 1) of a rectangle of a screenshot.
mean_of() { convert "$1" -crop "${4}x${5}+${2}+${3}" +repage -colorspace Gray -format '%[fx:mean]' info:; }
# How many pixels of a rectangle are darker than half.
dark_in() { convert "$1" -crop "${4}x${5}+${2}+${3}" +repage -colorspace Gray -threshold 50% -negate \
  -format '%[fx:round(mean*w*h)]' info:; }
# Pixels that differ between two screenshots in a rectangle.
changed_in() {
  convert "$1" -crop "${5}x${6}+${3}+${4}" +repage "$out/.a.png" &&
    convert "$2" -crop "${5}x${6}+${3}+${4}" +repage "$out/.b.png" &&
    compare -metric AE "$out/.a.png" "$out/.b.png" null: 2>&1 | awk '{ print $1 + 0 }'
  rm -f "$out/.a.png" "$out/.b.png"
}
# One row or column of a screenshot as "x,y gray" lines, 0 to 255.
pixels() { convert "$1" -crop "${4}x${5}+${2}+${3}" +repage -colorspace Gray -depth 8 txt:- |
  awk -F'[ :()]+' 'NR > 1 { print $1, $2 }'; }
bright() { awk '{ v = $2 + 0; if (v < 80) exit 1 }'; }

# --- the table ----------------------------------------------------------------------
table=()
row() { table+=("$1|$2|$3|$4"); } # check, measured, expected, PASS/FAIL
verdict() { [ "$1" = "$2" ] && echo PASS || echo FAIL; }
judge() { # what measured expected
  local r
  r=$(verdict "$2" "$3")
  row "$1" "$2" "$3" "$r"
  if [ "$r" = PASS ]; then pass "$1: $2"; else fail "$1: $2, expected $3"; fi
}
scaled() { echo $(((($1 * dpi) + 48) / 96)); } # a size at 96 DPI in device pixels

# --- start ---------------------------------------------------------------------------
xdotool mousemove 5 795
started_at=$SECONDS
"$wine" "$build/src/app/Settings.exe" >"$out/stdout.log" 2>"$out/stderr.log" &
app=$!
track "$app"
if ! wait_for 90 is_visible Setup; then
  fail "the main window \"Setup\" shows (none after 90 s)"
  cat "$out/stderr.log" >&2
  exit 1
fi
pass "the main window shows, after $((SECONDS - started_at)) s"
help_title="Instructions for Settings utility"
check "the help window comes by itself at first idle" wait_for 20 is_visible "$help_title"
steady 01-start "$help_title"
sleep 1
steady 01-start Setup
shot 01-main-with-help

read -r _ wax way waw wah _ < <(awk -F'\t' '$1 == "workarea" { print $0 }' "$out/01-start.tsv" | tr '\t' ' ')
read -r mx my mw mh mcx mcy mcw mch _ < <(win 01-start Setup)
echo "  work area $wax,$way ${waw}x$wah at $(awk -F'\t' '$1 == "workarea" { print $6 }' "$out/01-start.tsv") DPI"
judge "main window fills the work area (client left, right, bottom edges; work area ${waw}x$wah)" \
  "$mcx $((mcx + mcw)) $((mcy + mch))" "$wax $((wax + waw)) $((way + wah))"
# The page is white where the photograph is not: the work area's last row and
# last column must be page, not black where the window stopped short of them.
bottom_ok=FAIL right_ok=FAIL
pixels "$out/01-main-with-help.png" "$wax" $((way + wah - 1)) 40 1 | bright && bottom_ok=PASS
pixels "$out/01-main-with-help.png" $((wax + waw - 1)) $((way + wah - 200)) 1 200 | bright && right_ok=PASS
judge "the page reaches the work area's last device pixels (bottom row, right column)" "$bottom_ok $right_ok" "PASS PASS"

read -r hx hy hw hh hcx hcy hcw hch hfl hft hfr hfb hsl hst hsr hsb _ _ _ _ _ hflags howner < <(win 01-start "$help_title")
echo "  help window: outer $hx,$hy ${hw}x$hh, client ${hcw}x$hch"
[ -n "$hx" ] && convert "$out/01-main-with-help.png" -crop "${hw}x$hh+$hx+$hy" +repage "$out/03-help-window.png"
if [ "$dpi" = 96 ]; then
  judge "help window client" "${hcw}x$hch" 488x221
  judge "help window centred over the main window (outer corner)" "$hx,$hy" \
    "$((mx + (mw - hw) / 2)),$((my + (mh - hh) / 2))"
fi
judge "help window owned by the main window" "$howner" Setup

# The help window out of the way, as a user closes it.
xdotool search --onlyvisible --name "^$help_title\$" windowactivate --sync 2>/dev/null
xdotool key --clearmodifiers alt+F4
check "Alt+F4 closes the help window" wait_for 5 is_hidden "$help_title"
xdotool mousemove $((mcx + 5)) $((mcy + mch - 5))
sleep 1
shot 02-page

# --- where the photograph is -----------------------------------------------------------
# The menu bar: white down to the line under it, at the client's right end.
menu_bottom=$(pixels "$out/02-page.png" $((mcx + mcw - 5)) "$mcy" 1 100 |
  awk '{ split($1, p, ",") } $2 + 0 < 255 { line = 1 } line && $2 + 0 == 255 { print p[2]; exit }')
menu_bottom=$((mcy + ${menu_bottom:-0}))
mid_y=$(((menu_bottom + mcy + mch) / 2))
read -r board_x board_right < <(pixels "$out/02-page.png" "$mcx" "$mid_y" "$mcw" 1 |
  awk '$2 + 0 < 250 { split($1, p, ","); if (first == "") first = p[1]; last = p[1] } END { print first, last }')
board_x=$((mcx + board_x)) board_right=$((mcx + board_right))
board_y=$(pixels "$out/02-page.png" $((board_x + 3)) "$menu_bottom" 1 $((mcy + mch - menu_bottom)) |
  awk '$2 + 0 < 250 { split($1, p, ","); print p[2]; exit }')
board_y=$((menu_bottom + board_y))
board_w=$((board_right - board_x + 1))
# At a high DPI the photograph is taller than the client area and its top is
# hidden under the menu bar: the page centres it by the window's outer height.
if [ "$board_y" -le "$menu_bottom" ]; then
  board_y=$((menu_bottom + (mh - 592 * board_w / 600) / 2))
fi
echo "  menu bar ends at $menu_bottom; photograph at $board_x,$board_y, ${board_w} wide"
# A point on the photograph of the 600-pixel-wide page, on the screen.
at_x() { echo $((board_x + $1 * board_w / 600)); }
at_y() { echo $((board_y + $1 * board_w / 600)); }
# Away: the page right of the photograph, where no popup opens.
away_x=$(at_x 740) away_y=$(at_y 300)
[ "$away_x" -gt $((mcx + mcw - 10)) ] && away_x=$((mcx + mcw - 10))

# --- the popups --------------------------------------------------------------------------
# The place a popup's outer corner is kept at: its panel's place on the page
# (the page's photograph sits at 158,2), relative to the work area, pulled
# back onto the work area by the popup's outer size.
keep() { # pos size start length
  if [ "$1" -lt "$3" ]; then echo "$3"; elif [ $(($1 + $2)) -gt $(($3 + $4)) ]; then echo $(($3 + $4 - $2)); else echo "$1"; fi
}
# hover TITLE CX CY: the pointer from away onto a circle (centre on the photograph).
hover() {
  xdotool mousemove "$away_x" "$away_y"
  wait_for 5 is_hidden "$1" >/dev/null
  sleep 0.3
  xdotool mousemove "$(at_x "$2")" "$(at_y "$3")"
  wait_for 8 is_visible "$1"
}
# popup TITLE SHOT CX CY PANEL-L PANEL-T PANEL-W PANEL-H MEMO-H KIND
#   KIND client: EP, DC Input and the range popup (client sizes as on Linux);
#        small: sized by its outer size (at least 194 x 122), its text must fit.
popup() {
  local title=$1 name=$2 cx=$3 cy=$4 pl=$5 pt=$6 pw=$7 ph=$8 memo=$9 kind=${10}
  local x y w h qx qy cw ch fl ft fr fb sl st sr sb flags owner
  if ! hover "$title" "$cx" "$cy"; then
    fail "hovering its circle opens \"$title\""
    row "$title opens" "no window" shown FAIL
    return 1
  fi
  # Under wine on a busy machine the first paint can take a moment.
  sleep 1.5
  steady "$name" "$title"
  shot "$name"
  read -r x y w h qx qy cw ch fl ft fr fb sl st sr sb _ _ _ _ _ flags owner < <(win "$name" "$title")
  local on_screen=FAIL
  is_visible "$title" && [ -n "$x" ] &&
    awk -v m="$(mean_of "$out/$name.png" "$qx" "$qy" "$cw" "$ch")" 'BEGIN { exit !(m > 0.3) }' && on_screen=PASS
  judge "$title reaches the screen (X window viewable, client not black)" "$on_screen" PASS
  judge "$title: its frame is Windows' own for its styles" "$fl,$ft,$fr,$fb" "$sl,$st,$sr,$sb"
  judge "$title: owned by the main window, topmost tool window" "$owner $flags" "Setup topmost+tool"
  local ow=$((pw + fl + fr)) oh=$((ph + memo + 51 + ft + fb))
  [ "$ow" -lt 194 ] && ow=194
  [ "$oh" -lt 122 ] && oh=122
  if [ "$dpi" = 96 ]; then
    judge "$title: client size" "${cw}x$ch" "$((ow - fl - fr))x$((oh - ft - fb))"
    local ex ey
    ex=$(keep $((wax + board_x - mcx - 158 + pl)) "$w" "$wax" "$waw")
    ey=$(keep $((way + board_y - menu_bottom - 2 + pt)) "$h" "$way" "$wah")
    judge "$title: outer corner at its place on the page" "$x,$y" "$ex,$ey"
    judge "$title: outer rectangle within the work area" \
      "$((x >= wax && y >= way && x + w <= wax + waw && y + h <= way + wah))" 1
  else
    judge "$title: client size at $dpi DPI" "${cw}x$ch" "$(scaled "$pw")x$(scaled $((ph + memo + 51)))"
  fi
  if [ "$kind" = small ]; then
    # The memo (6 px in, its top 6 px above the buttons, memo-h high) shows
    # all its text: its scroll bar's track holds no thumb, and no text runs
    # into its bottom rows.
    local mx0=$((qx + 6)) my0=$((qy + ch - 44 - 6 - memo)) thumb bottom
    thumb=$(convert "$out/$name.png" -crop "16x$((memo - 36))+$((mx0 + cw - 12 - 18))+$((my0 + 18))" +repage \
      -colorspace Gray -format '%[fx:standard_deviation > 0.01]' info:)
    bottom=$(dark_in "$out/$name.png" $((mx0 + 2)) $((my0 + memo - 5)) $((cw - 12 - 20)) 3)
    judge "$title: no line of its text cut (scroll thumb shown, dark pixels in the memo's bottom rows)" \
      "$thumb $bottom" "0 0"
  fi
}
leaves() { # title
  xdotool mousemove "$away_x" "$away_y"
  local closed=FAIL
  wait_for 5 is_hidden "$1" && wait_for 3 unlisted "$1" && closed=PASS
  judge "$1: leaving its circle closes it" "$closed" PASS
}

if [ "$dpi" = 96 ]; then
  popup "USB Connector" 10-usb 73 436 -184 360 242 9 58 small && leaves "USB Connector"
  popup "LED Light" 11-led 76 516 -88 504 145 9 58 small && leaves "LED Light"
  popup "Differential Outputs" 12-diff 64 180 -64 8 194 9 58 small && leaves "Differential Outputs"
  popup "Single Ended Outputs" 13-se 544 144 760 80 194 9 58 small && leaves "Single Ended Outputs"
  popup "DC Input" 14-dc-input 72 336 -56 152 113 9 125 client && leaves "DC Input"
fi
popup "External Power" 15-external-power 100 276 265 408 424 145 180 client

if [ "$dpi" = 96 ]; then
  # A click on the circle's left part, clear of the popup, pins it.
  xdotool mousemove "$(at_x 88)" "$(at_y 276)" click 1
  sleep 0.3
  xdotool mousemove "$away_x" "$away_y"
  sleep 1.5
  pinned=FAIL
  is_visible "External Power" && listed "External Power" && pinned=PASS
  judge "External Power: a click on its circle pins it (open 1.5 s after the pointer left)" "$pinned" PASS
  read -r _ _ _ _ qx qy cw ch _ < <(win probe "External Power")
  [ -n "${qx:-}" ] && xdotool mousemove $((qx + cw - 64 + 29)) $((qy + ch - 44 + 12)) click 1
  closed=FAIL
  wait_for 5 is_hidden "External Power" && closed=PASS
  judge "External Power: Done closes it" "$closed" PASS
  # From the circle onto the popup's frame, its left border (the circle runs
  # under the popup): the pointer is over the popup, which stays open, pinned
  # until the pointer leaves it.
  if hover "External Power" 100 276; then
    sleep 1
    rects probe
    read -r x y w h qx qy cw ch fl _ < <(win probe "External Power")
    xdotool mousemove $((x + fl / 2)) $((qy + ch / 2))
    sleep 1.5
    kept=FAIL
    is_visible "External Power" && listed "External Power" && kept=PASS
    judge "External Power: the pointer on its frame's left border keeps it open" "$kept" PASS
    xdotool mousemove "$away_x" "$away_y"
    closed=FAIL
    wait_for 5 is_hidden "External Power" && closed=PASS
    judge "External Power: and leaving the popup then closes it" "$closed" PASS
  fi

  range="Output Voltage Range Jumpers"
  if popup "$range" 16-range 160 76 328 232 273 97 58 client; then
    # Pinned by a click, then the range jumper (40,32 43x18 on the panel at
    # the client's top left) clicked: the drawn jumper moves, the list follows.
    xdotool mousemove "$(at_x 136)" "$(at_y 76)" click 1
    sleep 0.3
    xdotool mousemove "$away_x" "$away_y"
    sleep 1.5
    pinned=FAIL
    is_visible "$range" && pinned=PASS
    judge "$range: a click on its circle pins it" "$pinned" PASS
    read -r _ _ _ _ qx qy cw ch _ < <(win 16-range "$range")
    xdotool mousemove $((qx + 40 + 21)) $((qy + 32 + 9))
    sleep 0.5
    shot 17-range-pinned
    xdotool click 1
    sleep 1
    shot 18-range-jumper-moved
    judge "$range: a click on the drawn jumper redraws it (pixels changed > 20)" \
      "$(($(changed_in "$out/17-range-pinned.png" "$out/18-range-jumper-moved.png" $((qx + 40)) $((qy + 32)) 43 18) > 20))" 1
    judge "$range: the range list follows (pixels changed > 20)" \
      "$(($(changed_in "$out/17-range-pinned.png" "$out/18-range-jumper-moved.png" $((qx + 112)) $((qy + 32)) 145 21) > 20))" 1
    xdotool mousemove $((qx + cw - 64 + 29)) $((qy + ch - 44 + 12)) click 1
    wait_for 5 is_hidden "$range"
  fi

  # --- Help > Technical Support ---------------------------------------------------------
  xdotool mousemove "$away_x" "$away_y" click 1
  sleep 0.5
  xdotool key alt+h
  sleep 0.5
  xdotool key t
  if check "Help > Technical Support shows \"Technical Support\"" wait_for 8 is_visible "Technical Support"; then
    sleep 1
    steady 19-tech "Technical Support"
    shot 19-technical-support
    read -r _ _ _ _ _ _ cw ch _ < <(win 19-tech "Technical Support")
    judge "Technical Support client" "${cw}x$ch" 305x122
    xdotool key Escape
    wait_for 5 is_hidden "Technical Support"
  fi
fi

# --- File > Exit ---------------------------------------------------------------------------
xdotool mousemove "$away_x" "$away_y"
wait_for 5 is_hidden "External Power" >/dev/null
if exit_by_file_menu "$app" "$away_x" "$away_y" 20-file-menu; then
  wait "$app"
  status=$?
  forget "$app"
  judge "File > Exit ends the program, status" "$status" 0
else
  row "File > Exit ends the program" "still running" "ended, 0" FAIL
  fail "File > Exit ends the program"
fi

echo
{
  echo "check|measured|expected|result"
  printf '%s\n' "${table[@]}"
} | column -t -s '|'
report "program (wine, $dpi DPI)"
