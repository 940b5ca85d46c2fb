#!/usr/bin/env bash
# A Wayland desktop session with XWayland, for running the program and its
# checks on XWayland's X display: GNOME's compositor (mutter, headless, one
# virtual monitor) or Plasma's (kwin_wayland on its virtual backend). Started
# and waited for until XWayland answers and the compositor manages its screen
# (_NET_SUPPORTING_WM_CHECK claimed and that window names itself back), then a
# command, then everything this script started is ended again.
#
# Usage: tests/desktop/wayland-session.sh [options] gnome|plasma [COMMAND [ARGS...]]
#   COMMAND   run with DISPLAY (XWayland's), XAUTHORITY, WAYLAND_DISPLAY and
#             XDG_SESSION_TYPE=wayland set once the session is ready; the session
#             ends with it and the script exits with its status. Without a
#             command the session stays until the script gets SIGINT or SIGTERM.
# Options:
#   --size WxH     the virtual monitor's size (default 1280x800)
#   --logs DIR     where the compositor's output, the session's runtime folder and
#                  home go (default: a new folder under ${TMPDIR:-/tmp})
# Prints "session: NAME ready on DISPLAY ..." on standard output once ready, or
# "session: ..." with the reason and exits 1 when the session does not come up
# (exit 2 on a usage error).
#
# XWayland takes the first free X display number it finds, and its compositor
# gives it no say in which. So that it can neither take nor be taken for another
# X server on the machine, the session runs in a mount and network namespace of
# its own (unshare; root, or an unprivileged user namespace): a fresh /tmp
# holding only this session's X sockets and lock files, and abstract sockets
# (which X servers also listen on) private to it. Everything else in /tmp stays
# visible inside. The display number it prints is valid inside the session only.
# Every process it starts runs in a process group of its own and is ended by that
# group's id.
set -uo pipefail

# Process groups, polling, the checks that XWayland answers and the compositor
# manages its screen, and the command line shared with the X
# sessions: tests/lib/xserver.sh.
. "$(dirname "$0")/../lib/xserver.sh"
args=("$@")
session_options 9 20 "$0" "$@" || exit 2
set -- "${session_args[@]}"
desktop=$1
shift
case "$desktop" in
  gnome) compositor=mutter name=gnome-wayland ;;
  plasma) compositor=kwin_wayland name=plasma-wayland ;;
  *) echo "session: unknown desktop $desktop (gnome, plasma)" >&2; exit 2 ;;
esac
w=${size%x*} h=${size#*x}
for tool in "$compositor" Xwayland dbus-run-session unshare xdpyinfo xprop xrandr; do
  command -v "$tool" >/dev/null || { echo "session: $tool is not installed (scripts/install-deps.sh --desktops)" >&2; exit 1; }
done

[ -n "$logs" ] || logs=$(mktemp -d "${TMPDIR:-/tmp}/wayland-session.XXXXXX")
mkdir -p "$logs"
logs=$(cd "$logs" && pwd)

# ---- the namespace ----------------------------------------------------------
if [ "${WAYLAND_SESSION_INSIDE:-}" != "$$" ]; then
  ns=(unshare --mount --net)
  # Without root, a user namespace gives the mount and network namespaces.
  [ "$(id -u)" -eq 0 ] || ns=(unshare --map-root-user --mount --net)
  # unshare replaces itself with bash: same process id, so the marker holds and
  # signals sent to this script reach the session's own trap.
  exec env WAYLAND_SESSION_INSIDE=$$ "${ns[@]}" -- bash "$0" "${args[@]}"
fi
unset WAYLAND_SESSION_INSIDE
# A /tmp of the session's own. What was in /tmp is bound back into it, entry by
# entry, except the X servers' sockets and lock files: callers' folders there
# (logs, screenshots, a build) stay reachable, and what is made in /tmp during
# the session is gone with it.
exec 9</tmp
if ! mount -t tmpfs -o mode=1777 wayland-session-tmp /tmp 2>"$logs/mount.log"; then
  echo "session: cannot give the session a /tmp of its own: $(cat "$logs/mount.log")" >&2
  exit 1
fi
for entry in /proc/self/fd/9/* /proc/self/fd/9/.[!.]*; do
  base=${entry##*/}
  [ -e "$entry" ] || [ -L "$entry" ] || continue
  case "$base" in .X11-unix|.X*-lock|.ICE-unix|.XIM-unix|.font-unix) continue ;; esac
  if [ -L "$entry" ]; then
    cp -P "$entry" "/tmp/$base" 2>/dev/null
  elif [ -d "$entry" ]; then
    # --no-canonicalize: resolved, the link would name the new /tmp.
    mkdir "/tmp/$base" && mount --no-canonicalize --bind "$entry" "/tmp/$base" 2>/dev/null
  else
    : >"/tmp/$base" && mount --no-canonicalize --bind "$entry" "/tmp/$base" 2>/dev/null
  fi
done
exec 9<&-
mkdir -m 1777 /tmp/.X11-unix
# The loopback device, down in a new network namespace (no harm when ip is missing).
ip link set lo up 2>/dev/null

# ---- the session's environment ----------------------------------------------
# Nothing of the caller's session leaks into this one.
unset DISPLAY XAUTHORITY WAYLAND_DISPLAY XDG_SESSION_TYPE DBUS_SESSION_BUS_ADDRESS SESSION_MANAGER \
  QT_QPA_PLATFORM
export XDG_RUNTIME_DIR=$logs/runtime
rm -rf "$XDG_RUNTIME_DIR"
mkdir -m 700 -p "$XDG_RUNTIME_DIR"
# Compositors read their settings from the home folder: an empty one, as on a new
# user's first login, the same on every machine.
export HOME=$logs/home XDG_CONFIG_HOME=$logs/home/.config XDG_CACHE_HOME=$logs/home/.cache \
  XDG_DATA_HOME=$logs/home/.local/share
rm -rf "$HOME"
mkdir -p "$XDG_CONFIG_HOME" "$XDG_CACHE_HOME" "$XDG_DATA_HOME"

announcer=""  # the compositor's command of ours, when outside its group
sleeper=""
trap 'stop_started; [ -z "$sleeper" ] || kill "$sleeper" 2>/dev/null' EXIT
trap 'exit 143' TERM
trap 'exit 130' INT

# Both compositors start a command of ours once XWayland is up, with the
# session's DISPLAY, XAUTHORITY and WAYLAND_DISPLAY in its environment: it writes
# them down with its own process id, and stays while this script runs (mutter
# ends with its command). kwin starts it detached, outside its process group: it
# is ended by its id, and ends by itself once this script has gone.
announced=$logs/session.env
cat >"$logs/announce.sh" <<EOF
#!/bin/sh
{ echo "DISPLAY=\${DISPLAY:-}"; echo "XAUTHORITY=\${XAUTHORITY:-}"; echo "WAYLAND_DISPLAY=\${WAYLAND_DISPLAY:-}"
  echo "ANNOUNCER=\$\$"; } >"$announced.part"
mv "$announced.part" "$announced"
while kill -0 $$ 2>/dev/null; do sleep 1; done
EOF
chmod +x "$logs/announce.sh"

case "$desktop" in
  gnome)
    comp_cmd=(dbus-run-session -- mutter --wayland --headless --virtual-monitor "${w}x$h" --sm-disable
      -- "$logs/announce.sh") ;;
  plasma)
    # The installed kwin_wayland carries a file capability (to raise its own
    # limits) that a container may refuse to exec ("Operation not permitted"). A
    # copy has none and runs the same.
    mkdir -p "$logs/bin"
    cp "$(command -v kwin_wayland)" "$logs/bin/kwin_wayland" || exit 1
    comp_cmd=(dbus-run-session -- "$logs/bin/kwin_wayland" --virtual --xwayland --no-lockscreen
      --width "$w" --height "$h" "$logs/announce.sh") ;;
esac

ready=0 display=""
for attempt in 1 2; do
  rm -f "$announced"
  start_group "$logs/$compositor.log" "${comp_cmd[@]}"
  comp=$started
  if wait_for 60 test -s "$announced"; then
    display=$(sed -n 's/^DISPLAY=//p' "$announced")
    xauthority=$(sed -n 's/^XAUTHORITY=//p' "$announced")
    wayland_display=$(sed -n 's/^WAYLAND_DISPLAY=//p' "$announced")
    announcer=$(sed -n 's/^ANNOUNCER=//p' "$announced")
    [ -z "$announcer" ] || track "$announcer"
    export DISPLAY=$display
    if [ -n "$xauthority" ]; then export XAUTHORITY=$xauthority; else unset XAUTHORITY; fi
    if [ -n "$display" ] && wait_for 20 server_up && wait_for 10 is_xwayland && wait_for 30 wm_managing &&
       { settle "$comp" 15 || true; } && running "$comp" && wm_managing; then
      ready=1
      break
    fi
  fi
  echo "session: $name did not come up (try $attempt); the last of $logs/$compositor.log:" >&2
  tail -n 20 "$logs/$compositor.log" >&2
  stop_started
  sleep 0.5
done
[ "$ready" = 1 ] || exit 1

# mutter names XWayland's display in its log; it must be the one we were given.
if [ "$desktop" = gnome ]; then
  said=$(sed -n 's/.*Using public X11 display \(:[0-9]*\).*/\1/p' "$logs/$compositor.log" | tail -1)
  if [ "$said" != "$display" ]; then
    echo "session: mutter says XWayland is on ${said:-no display}, its command was given $display" >&2
    exit 1
  fi
fi
export WAYLAND_DISPLAY=$wayland_display XDG_SESSION_TYPE=wayland
version=$("$compositor" --version 2>/dev/null | head -1)
[ -n "$version" ] || version=$("$logs/bin/kwin_wayland" --version 2>/dev/null | head -1)
echo "session: $name ready on $DISPLAY (${version:-$compositor}, XWayland $(xdpyinfo | awk '/^X.Org version/ {print $3}'), WAYLAND_DISPLAY=$WAYLAND_DISPLAY, XAUTHORITY=${XAUTHORITY:-none}, logs $logs)"

# The compositor must live through the command.
hold_session "$compositor" "$comp" "$logs/$compositor.log" "$@"
