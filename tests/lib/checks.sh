# Shell helpers of the test scripts, sourced by them: PASS/FAIL counting,
# polling (tests/lib/xserver.sh), windows found by name, their client and frame
# geometry as the X server and the window manager report it, screenshots, and
# File > Exit chosen as a user does.
# Screenshots (shot) go to OUT, set by the sourcing script.
[ -z "${_TESTS_CHECKS_SH:-}" ] || return 0
_TESTS_CHECKS_SH=1
. "$(dirname "${BASH_SOURCE[0]}")/xserver.sh"

failures=0
pass() { echo "PASS $*"; }
fail() { echo "FAIL $*"; failures=$((failures + 1)); }
check() { # description, then a command that succeeds when the check holds; returns its result
  local what=$1; shift
  if "$@"; then pass "$what"; else fail "$what"; return 1; fi
}
# The closing line of a script's checks, and its exit status: 1 when any failed.
report() { # name
  if [ "$failures" -ne 0 ]; then
    echo "$1: $failures check(s) failed"
    return 1
  fi
  echo "$1: all checks passed"
}

# Waits until a window's figures (printed by a command) stay the same for half a
# second: a window manager may move or resize a window in several steps.
settled() { # limit command...
  local limit=$1; shift
  local end=$((SECONDS + limit)) last="" now
  while [ $SECONDS -lt $end ]; do
    now=$("$@")
    if [ -n "$now" ] && [ "$now" = "$last" ]; then return 0; fi
    last=$now
    sleep 0.5
  done
  return 1
}
# The first window whose name is the title given. xdotool's search walks the
# window tree, and a window that goes away meanwhile ends it with an X error
# and no answer: that search is made again, an answer of "none" must be one.
find_window() { # [--onlyvisible] title
  local out _
  for _ in 1 2 3 4 5; do
    out=$(xdotool search "${@:1:$#-1}" --name "^${!#}\$" 2>&1)
    case "$out" in *"X Error"*) sleep 0.05; continue ;; esac
    break
  done
  printf '%s\n' "$out" | grep -m1 '^[0-9][0-9]*$'
}
visible_window() { find_window --onlyvisible "$1"; }
any_window() { find_window "$1"; }
is_visible() { [ -n "$(visible_window "$1")" ]; }
is_hidden() { [ -z "$(visible_window "$1")" ]; }
shot() { root_image "$OUT/$1.png"; }
# A picture of the whole screen in a file; import's options (a crop) may follow.
# XWayland's root window has no picture of its own (rootless): there the screen
# is put together from its top-level windows (tests/desktop/xwayland-shot.py).
root_image() { # file [options...]
  local file=$1; shift
  if [ "$xwayland" = 1 ]; then
    /usr/bin/python3 "$(dirname "${BASH_SOURCE[0]}")/../desktop/xwayland-shot.py" "$file" &&
      { [ $# -eq 0 ] || mogrify "$@" "$file"; }
  else
    import -window root "$@" "$file"
  fi
}

# Client geometry "x y w h" and frame extents "left right top bottom" of a window.
# Each of these takes a window id; an empty one must not reach xwininfo or xprop,
# which would then wait for a click to choose a window.
client_geometry() {
  [ -n "$1" ] || { echo "0 0 0 0"; return 1; }
  xwininfo -id "$1" 2>/dev/null | awk '/Absolute upper-left X/ {x=$NF} /Absolute upper-left Y/ {y=$NF}
                           /^ *Width:/ {w=$NF} /^ *Height:/ {h=$NF} END {print x, y, w, h}'
}
frame_extents() { # zeros until the window manager has framed the window
  [ -n "$1" ] || { echo "0 0 0 0"; return 1; }
  xprop -id "$1" _NET_FRAME_EXTENTS 2>/dev/null | awk -F' = ' '/=/ {gsub(",", "", $2); print $2; next} {print "0 0 0 0"}'
}
framed() { [ -n "$1" ] && xprop -id "$1" _NET_FRAME_EXTENTS 2>/dev/null | grep -q =; }
active_is() { [ "$(xdotool getactivewindow 2>/dev/null)" = "$1" ]; }
# On XWayland (GNOME's and Plasma's Wayland sessions) the X server's synthetic
# input (XTEST) reaches the X clients only: the compositor handles its
# decorations and its keys itself and never sees it. What a user does there
# through the manager (a click on the caption bar, Alt+F4, a double click on the
# caption) is asked of the manager as a client message instead, as a taskbar or
# pager asks: _NET_ACTIVE_WINDOW, _NET_CLOSE_WINDOW, _NET_WM_STATE. XWayland
# names its outputs XWAYLAND<n>; screenshots there: root_image.
xwayland=0
is_xwayland && xwayland=1
# Outer (frame) geometry "x y w h".
outer_geometry() {
  local x y w h l r t b
  read -r x y w h < <(client_geometry "$1")
  read -r l r t b < <(frame_extents "$1")
  echo "$((x - l)) $((y - t)) $((w + l + r)) $((h + t + b))"
}
# Gives a window the keyboard as a user does: a click on its caption bar.
activate() {
  [ -n "$1" ] || return 1
  wait_for 2 active_is "$1" && return 0
  if [ "$xwayland" = 1 ]; then
    xdotool windowactivate "$1" 2>/dev/null   # _NET_ACTIVE_WINDOW
    wait_for 3 active_is "$1"
    return
  fi
  local x y w h l r t b
  read -r x y w h < <(outer_geometry "$1")
  read -r l r t b < <(frame_extents "$1")
  # The middle of the caption bar, clear of the buttons at its ends.
  xdotool mousemove $((x + w / 2)) $((y + (t > 2 ? t / 2 : 6))) click 1
  wait_for 3 active_is "$1"
}
# The manager's close key on the active window; on XWayland its close request
# for the window given (_NET_CLOSE_WINDOW, as the key makes the manager send).
alt_f4() { # window
  if [ "$xwayland" = 1 ]; then wmctrl -i -c "$1"; else xdotool key alt+F4; fi
}
# The window's _NET_WM_STATE atoms, one per line.
wm_state() { [ -n "$1" ] && xprop -id "$1" _NET_WM_STATE 2>/dev/null | sed -n 's/.*= //p' | tr -d ' ' | tr ',' '\n'; }
has_state() { wm_state "$1" | grep -qx "_NET_WM_STATE_$2"; }
maximised() { has_state "$1" MAXIMIZED_VERT && has_state "$1" MAXIMIZED_HORZ; }
# WM_STATE: 1 normal, 3 iconic (minimised), nothing when withdrawn.
iconic() { [ -n "$1" ] && xprop -id "$1" WM_STATE 2>/dev/null | grep -q 'window state: Iconic'; }
# The work area of the current desktop "x y w h"; the whole screen when the
# manager publishes none.
work_area() {
  local wa
  wa=$(xprop -root _NET_WORKAREA 2>/dev/null | sed -n 's/.*= //p' | tr -d ' ' | cut -d, -f1-4 | tr ',' ' ')
  if [ -n "$wa" ]; then echo "$wa"; else
    xdpyinfo | awk '/dimensions:/ {split($2, d, "x"); print 0, 0, d[1], d[2]; exit}'
  fi
}
screen_size() { xdpyinfo | awk '/dimensions:/ {split($2, d, "x"); print d[1], d[2]; exit}'; }

# File > Exit from the keyboard: a click at x,y gives the main window the
# keyboard, Alt+F opens the menu, E chooses Exit. On a busy machine the menu can
# open only after the "e" was typed; it then stays open and the program runs on.
# What is open is closed and it is tried again, as a person would, giving the
# menu longer each time. A try that did not end the program is said, with the
# window that had the keyboard; each try leaves a screenshot of the open menu.
# Succeeds once the program has ended.
exit_by_file_menu() { # pid x y screenshot-name
  local app=$1 x=$2 y=$3 name=$4 pause try=0
  for pause in 0.3 1 2; do
    try=$((try + 1))
    xdotool mousemove "$x" "$y" click 1
    sleep 0.3
    xdotool key alt+f
    sleep "$pause"
    if [ $try -eq 1 ]; then shot "$name"; else shot "$name-try$try"; fi
    xdotool key e
    wait_for 10 ended "$app" && return 0
    echo "  File > Exit, try $try: the program still runs; the keyboard is on \"$(xdotool getwindowfocus getwindowname 2>&1)\" (screenshot $name-try$try-after.png)"
    shot "$name-try$try-after"
    xdotool key Escape Escape
    sleep 0.3
  done
  return 1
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

# Closes a window with Alt+F4, the window manager's close key, as a user does;
# pressed once more when the first press did nothing (a manager may still be
# binding its keys just after start: kwin's shortcut daemon comes up late).
close_with_alt_f4() { # window title
  activate "$1"
  alt_f4 "$1"
  wait_for 3 is_hidden "$2" && return 0
  activate "$1"
  alt_f4 "$1"
  wait_for 5 is_hidden "$2"
}
# The window's outer rectangle covers the rectangle "x y w h" given.
covers() { # outer-x outer-y outer-w outer-h x y w h
  [ "$1" -le "$5" ] && [ "$2" -le "$6" ] && [ $(($1 + $3)) -ge $(($5 + $7)) ] && [ $(($2 + $4)) -ge $(($6 + $8)) ]
}
# What the manager lets the user do with a window (_NET_WM_ALLOWED_ACTIONS).
allowed_actions() {
  [ -n "$1" ] && xprop -id "$1" _NET_WM_ALLOWED_ACTIONS 2>/dev/null | sed -n 's/.*= //p' |
    sed 's/_NET_WM_ACTION_//g; s/, / /g'
}
allows() { allowed_actions "$1" | tr ' ' '\n' | grep -qx "$2"; }
