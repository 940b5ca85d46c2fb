#!/usr/bin/env bash
# Under a tiling manager (i3): the program's own windows float at their sizes,
# since each names the main window as its owner before it is mapped; only the
# main window is tiled. Checked: the help window that opens by itself, a hovered
# popup, and File > Exit. Run inside an i3 session (tests/lib/xserver.sh i3).
# Every check prints PASS or FAIL with the figures measured; exits 1 on a failure.
# Usage: tests/desktop/tiling.sh BUILD_DIR OUT_DIR
set -uo pipefail
here=$(cd "$(dirname "$0")" && pwd)
[ $# -eq 2 ] || { sed -n '2,7p' "$0" | sed 's/^# \{0,1\}//' >&2; exit 2; }
build=$(cd "$1" && pwd)
mkdir -p "$2"
OUT=$(cd "$2" && pwd)
program=$build/src/app/Settings
. "$here/../lib/checks.sh"
unset QT_QPA_PLATFORM WAYLAND_DISPLAY XDG_SESSION_TYPE QT_SCALE_FACTOR

# Whether i3 floats the X window (decimal id): it is in a floating container.
floating() {
  i3-msg -t get_tree | python3 -c '
import json, sys
want = int(sys.argv[1])
def walk(node, floating):
    if node.get("window") == want:
        sys.exit(0 if floating else 1)
    for child in node.get("nodes", []):
        walk(child, floating)
    for child in node.get("floating_nodes", []):
        walk(child, True)
walk(json.load(sys.stdin), False)
sys.exit(1)' "$1"
}
tiled() { ! floating "$1"; }
client_size() { local x y w h; read -r x y w h < <(client_geometry "$1"); echo "${w}x$h"; }

xdotool mousemove 5 5
"$program" >"$OUT/stdout.log" 2>"$OUT/stderr.log" &
app=$!
track "$app"
if ! wait_for 30 is_visible Setup; then fail "main window \"Setup\" shown"; cat "$OUT/stderr.log"; exit 1; fi
main=$(visible_window Setup)
check "help window opens by itself" wait_for 10 is_visible "Instructions for Settings utility"
help=$(visible_window "Instructions for Settings utility")
settled 5 client_geometry "$help"
shot 01-help
check "help window floats at its own size (client $(client_size "$help"), expected 488x221)" \
  [ "$(client_size "$help")" = 488x221 ]
check "i3 floats the help window" floating "$help"
check "i3 tiles the main window" tiled "$main"

# A popup opens at its size too: External Power's circle, on the board that
# is centred on the main window's outer size below the menu bar (19 rows).
# i3 binds no close key by default: closed as its own key would, by a request.
wmctrl -i -c "$help"
check "help window closes" wait_for 5 is_hidden "Instructions for Settings utility"
read -r cx cy cw ch < <(client_geometry "$main")
read -r mx my mw mh < <(outer_geometry "$main")
bx=$((cx + (mw - 600) / 2)) by=$((cy + 19 + (mh - 592) / 2))
echo "    main window: client $cx,$cy ${cw}x$ch, outer $mx,$my ${mw}x$mh; board at $bx,$by"
xdotool mousemove $((bx - 100)) $((by + 276))
sleep 0.3
xdotool mousemove $((bx + 100)) $((by + 276))
check "hovering External Power opens it" wait_for 5 is_visible "External Power" || shot 02-no-popup
if is_visible "External Power"; then
  popup=$(visible_window "External Power")
  settled 3 client_geometry "$popup"
  shot 02-popup
  check "External Power floats at its own size (client $(client_size "$popup"), expected 424x376)" \
    [ "$(client_size "$popup")" = 424x376 ]
fi
xdotool mousemove $((bx - 100)) $((by + 276))
wait_for 5 is_hidden "External Power"
check "File > Exit ends the program" exit_by_file_menu "$app" $((bx - 100)) $((by + 276)) 03-file-menu
wait "$app"
status=$?
check "with exit status 0 (got $status)" [ "$status" -eq 0 ]
report "tiling manager"
