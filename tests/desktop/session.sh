#!/usr/bin/env bash
# A desktop session on an X display of its own: an X server (Xvfb unless told
# otherwise) and one window manager, started and waited for until the manager
# really manages the screen (it has claimed _NET_SUPPORTING_WM_CHECK on the root
# window and that window exists), then a command, then everything this script
# started is ended again.
#
# Usage: tests/desktop/session.sh [options] MANAGER DISPLAY [COMMAND [ARGS...]]
#   MANAGER   openbox | xfwm4 | mutter | kwin | icewm | none
#   DISPLAY   :N (the X server is started there, or must already run with --no-server)
#   COMMAND   run with DISPLAY set once the manager is ready; the session ends
#             with it and the script exits with its status. Without a command the
#             session stays until the script gets SIGINT or SIGTERM.
# Options:
#   --size WxH     Xvfb screen size (default 1280x800)
#   --no-server    use the X server already running on DISPLAY (Xorg, XWayland)
#   --logs DIR     where the server's and the manager's output go (default: a new
#                  folder under ${TMPDIR:-/tmp})
# Prints "session: MANAGER ready on DISPLAY" on standard output once ready, or
# "session: ..." with the reason and exits 1 when the server or manager does not
# come up (exit 2 on a usage error).
# Every process it starts runs in a process group of its own and is ended by that
# group's id, so nothing else on the machine is touched.
set -uo pipefail

size=1280x800
own_server=1
logs=""
while [ $# -gt 0 ]; do
  case "$1" in
    --size) size=$2; shift 2 ;;
    --no-server) own_server=0; shift ;;
    --logs) logs=$2; shift 2 ;;
    --) shift; break ;;
    -*) echo "session: unknown option $1" >&2; exit 2 ;;
    *) break ;;
  esac
done
if [ $# -lt 2 ]; then
  sed -n '8,20p' "$0" | sed 's/^# \{0,1\}//' >&2
  exit 2
fi
manager=$1 display=$2
shift 2

# The command line of each manager. Managers that want a session bus get one of
# their own; --replace is harmless on an empty display and stops a manager from
# waiting for a previous one.
case "$manager" in
  openbox) wm_cmd=(openbox) ;;
  xfwm4) wm_cmd=(dbus-run-session -- xfwm4 --replace --compositor=off) ;;
  mutter) wm_cmd=(dbus-run-session -- mutter --x11 --replace --sm-disable) ;;
  kwin) wm_cmd=(env KWIN_COMPOSE=N dbus-run-session -- kwin_x11 --replace) ;;
  icewm) wm_cmd=(icewm) ;;
  none) wm_cmd=() ;;
  *) echo "session: unknown manager $manager (openbox, xfwm4, mutter, kwin, icewm, none)" >&2; exit 2 ;;
esac

[ -n "$logs" ] || logs=$(mktemp -d "${TMPDIR:-/tmp}/session.XXXXXX")
mkdir -p "$logs"
logs=$(cd "$logs" && pwd)
export DISPLAY=$display
# Nothing of the caller's session leaks into this one.
unset WAYLAND_DISPLAY XDG_SESSION_TYPE DBUS_SESSION_BUS_ADDRESS SESSION_MANAGER
if [ -z "${XDG_RUNTIME_DIR:-}" ] || [ ! -w "${XDG_RUNTIME_DIR:-}" ]; then
  export XDG_RUNTIME_DIR=$logs/runtime
  mkdir -m 700 -p "$XDG_RUNTIME_DIR"
fi
# Managers read their settings from the home folder: give them an empty one so the
# session looks as on a new user's first login, the same on every machine.
export HOME=$logs/home XDG_CONFIG_HOME=$logs/home/.config XDG_CACHE_HOME=$logs/home/.cache \
  XDG_DATA_HOME=$logs/home/.local/share
mkdir -p "$XDG_CONFIG_HOME" "$XDG_CACHE_HOME" "$XDG_DATA_HOME"

groups=()  # process group ids of what this script started
cleanup() {
  local g
  for g in "${groups[@]}"; do kill -TERM -- "-$g" 2>/dev/null; done
  for g in "${groups[@]}"; do
    for _ in 1 2 3 4 5 6 7 8 9 10 11 12 13 14 15 16 17 18 19 20; do
      kill -0 -- "-$g" 2>/dev/null || break
      sleep 0.1
    done
    kill -KILL -- "-$g" 2>/dev/null
  done
  groups=()
}
sleeper=""
trap 'cleanup; [ -z "$sleeper" ] || kill "$sleeper" 2>/dev/null' EXIT
trap 'exit 143' TERM
trap 'exit 130' INT

# Starts a command in a new process group; its group id is left in $started.
start_group() {
  local log=$1; shift
  setsid "$@" >"$log" 2>&1 </dev/null &
  started=$!
  groups+=("$started")
}
wait_for() { # seconds, then a command polled until it succeeds
  local end=$((SECONDS + $1)); shift
  until "$@"; do
    [ $SECONDS -ge "$end" ] && return 1
    sleep 0.1
  done
}
server_up() { xdpyinfo >/dev/null 2>&1; }
# The manager is up when the window named by _NET_SUPPORTING_WM_CHECK on the root
# names itself back (a stale property of a dead manager fails this).
wm_managing() {
  local w back
  w=$(xprop -root -notype _NET_SUPPORTING_WM_CHECK 2>/dev/null | sed -n 's/.*window id # \(0x[0-9a-f]*\).*/\1/p')
  [ -n "$w" ] || return 1
  back=$(xprop -id "$w" -notype _NET_SUPPORTING_WM_CHECK 2>/dev/null | sed -n 's/.*window id # \(0x[0-9a-f]*\).*/\1/p')
  [ "$back" = "$w" ]
}
alive() { kill -0 "$1" 2>/dev/null; }
# CPU time so far (clock ticks) of every process in a process group.
group_ticks() {
  local sum=0 pid f
  for pid in $(ps -o pid= -g "$1" 2>/dev/null); do
    f=$(cut -d' ' -f14,15 "/proc/$pid/stat" 2>/dev/null) || continue
    [ -n "$f" ] && sum=$((sum + ${f% *} + ${f#* }))
  done
  echo "$sum"
}
# A manager that has claimed the screen may still be setting itself up (mutter
# binds its keys a second or two later): wait until its processes have used no
# CPU for a second, as they do at rest.
settle() { # process group, limit in seconds
  local end=$((SECONDS + $2)) last now quiet=0
  last=$(group_ticks "$1")
  while [ $SECONDS -lt "$end" ]; do
    sleep 0.25
    now=$(group_ticks "$1")
    if [ "$now" = "$last" ]; then quiet=$((quiet + 1)); else quiet=0; fi
    [ $quiet -ge 4 ] && return 0
    last=$now
  done
  return 1
}

if [ "$own_server" = 1 ]; then
  if server_up; then
    echo "session: display $display is taken by another X server" >&2
    exit 1
  fi
  start_group "$logs/xvfb.log" Xvfb "$display" -screen 0 "${size}x24" -nolisten tcp -noreset
  server=$started
  if ! wait_for 15 server_up; then
    echo "session: Xvfb did not start on $display" >&2
    cat "$logs/xvfb.log" >&2
    exit 1
  fi
elif ! server_up; then
  echo "session: no X server on $display" >&2
  exit 1
fi

if [ ${#wm_cmd[@]} -gt 0 ]; then
  ready=0
  for attempt in 1 2 3; do
    start_group "$logs/$manager.log" "${wm_cmd[@]}"
    wm=$started
    # Managing, and still managing a moment later: a manager that lost a race for
    # the screen or crashed on start is tried again.
    if wait_for 30 wm_managing && { settle "$wm" 10 || true; } && alive "$wm" && wm_managing; then
      ready=1
      break
    fi
    kill -TERM -- "-$wm" 2>/dev/null
    sleep 0.5
  done
  if [ "$ready" != 1 ]; then
    echo "session: $manager did not start on $display" >&2
    tail -n 30 "$logs/$manager.log" >&2
    exit 1
  fi
fi
echo "session: $manager ready on $display"

if [ $# -gt 0 ]; then
  "$@"
  status=$?
  cleanup
  exit $status
fi
# No command: hold the session until told to stop.
while :; do
  sleep 3600 &
  sleeper=$!
  wait "$sleeper" 2>/dev/null
  kill "$sleeper" 2>/dev/null
done
