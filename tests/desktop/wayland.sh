#!/usr/bin/env bash
# The program on a Wayland session: weston's headless backend with XWayland, the
# session's WAYLAND_DISPLAY and XDG_SESSION_TYPE set and the program given
# XWayland's display. Checked: it starts through XWayland (its windows are on
# that X server, no Wayland plugin tried), the help window has the client size
# its scaling rule gives on weston's output, and File > Exit ends it with 0.
# Weston's XWayland takes no synthetic pointer or key events, so File > Exit is
# chosen through the accessibility bus (exit-menu.py).
# Every check prints PASS or FAIL with the figures; exits 1 on a failure.
# Usage: tests/desktop/wayland.sh BUILD_DIR OUT_DIR
set -uo pipefail
here=$(cd "$(dirname "$0")" && pwd)
if [ -z "${DESKTOP_WAYLAND_BUS:-}" ]; then
  # A session bus of its own, for the accessibility bus.
  exec env DESKTOP_WAYLAND_BUS=1 dbus-run-session -- bash "$0" "$@"
fi
build=$(cd "$1" && pwd)
mkdir -p "$2"
OUT=$(cd "$2" && pwd)
program=$build/src/app/Settings
. "$here/../lib/checks.sh"
unset QT_QPA_PLATFORM QT_SCALE_FACTOR DISPLAY
export XDG_RUNTIME_DIR=$OUT/runtime
rm -rf "$XDG_RUNTIME_DIR"
mkdir -m 700 -p "$XDG_RUNTIME_DIR"
socket=wayland-settings-$$
w=1280 h=800

app=""
trap stop_started EXIT

start_group "$OUT/weston.log" weston --backend=headless-backend.so --xwayland --socket="$socket" --idle-time=0 \
  --width=$w --height=$h
# Weston chooses XWayland's display itself and says which.
xdisplay_of_weston() { sed -n 's/.*xserver listening on display \(:[0-9]*\).*/\1/p' "$OUT/weston.log" | head -1; }
if ! wait_for 20 sh -c "[ -S '$XDG_RUNTIME_DIR/$socket' ] && grep -q 'xserver listening on display' '$OUT/weston.log'"; then
  fail "weston with XWayland started"
  tail -20 "$OUT/weston.log"
  exit 1
fi
export DISPLAY=$(xdisplay_of_weston) WAYLAND_DISPLAY=$socket XDG_SESSION_TYPE=wayland
start_group "$OUT/at-spi.log" /usr/libexec/at-spi-bus-launcher --launch-immediately

QT_LINUX_ACCESSIBILITY_ALWAYS_ON=1 "$program" >"$OUT/stdout.log" 2>"$OUT/stderr.log" &
app=$!
track "$app"
check "on weston (WAYLAND_DISPLAY=$WAYLAND_DISPLAY), the main window opens on XWayland's display $DISPLAY" \
  wait_for 30 is_visible Setup
check "that X server is XWayland ($(xrandr 2>/dev/null | awk '/ connected/ {print $1; exit}'))" \
  is_xwayland
check "no Wayland plugin was tried" sh -c "! grep -qi wayland '$OUT/stderr.log'"
help_title="Instructions for Settings utility"
check "help window opens by itself" wait_for 15 is_visible "$help_title"
help=$(visible_window "$help_title")
# Sampled for two seconds: the size must be right at once and stay so.
sizes=""
for _ in 1 2 3 4 5 6 7 8 9 10; do
  read -r hx hy hw hh < <(client_geometry "$help")
  case " $sizes " in *" ${hw}x$hh "*) ;; *) sizes="$sizes ${hw}x$hh" ;; esac
  sleep 0.2
done
sizes=${sizes# }
# 305 x 138 scaled by the smaller of height / 450 and width / 800, at least 1,
# rounded half to even: 1280 x 800 gives 1.6, so 488 x 221.
check "help window client ${hw}x$hh at $hx,$hy on the ${w}x$h output (seen: $sizes), expected 488x221" [ "$sizes" = "488x221" ]

/usr/bin/python3 "$here/exit-menu.py" Settings >"$OUT/exit-menu.log" 2>&1
chosen=$?
check "File > Exit chosen through the accessibility bus $(head -c 200 "$OUT/exit-menu.log")" [ "$chosen" -eq 0 ]
wait_for 10 ended "$app"
if running "$app"; then
  fail "File > Exit ends the program"
else
  wait "$app"
  status=$?
  forget "$app"
  check "File > Exit ends the program with 0 (got $status)" [ "$status" -eq 0 ]
  app=""
fi

report wayland
