#!/usr/bin/env bash
# X sessions for the tests, written once: an X server that picks its own free
# display number (-displayfd: no display number is fixed anywhere, so a test
# run never meets another X server on the machine), one window manager waited
# for until it really manages the screen (it has claimed _NET_SUPPORTING_WM_CHECK
# on the root window and that window names itself back), and clean-up of exactly
# what was started: every server and manager runs in a process group of its
# own and is ended by that group's id, single processes by their id.
#
# Sourced, it gives the functions below. Run, it is the session wrapper:
#
# Usage: tests/lib/xserver.sh [--size WxH] [--logs DIR] MANAGER [COMMAND [ARGS...]]
#   MANAGER   openbox | xfwm4 | mutter | kwin | icewm | i3 | none, or one the tier
#             does not run: fluxbox | pekwm | fvwm | jwm | wmaker | matchbox | marco | metacity
#   COMMAND   run with DISPLAY set once the manager is ready; the session ends
#             with it and the script exits with its status. Without a command the
#             session stays until the script gets SIGINT or SIGTERM.
#   --size    Xvfb's screen size (default 1280x800)
#   --logs    where the server's and the manager's output go (default: a new
#             folder under ${TMPDIR:-/tmp})
# Prints "session: MANAGER ready on DISPLAY" once ready, or "session: ..." with
# the reason and exits 1 when the server or manager does not come up (exit 2 on
# a usage error).
#
# The Wayland sessions (tests/desktop/wayland-session.sh, tests/desktop/wayland.sh)
# start their compositors themselves and use the process and polling helpers here.

[ -z "${_TESTS_XSERVER_SH:-}" ] || return 0
_TESTS_XSERVER_SH=1

# ---- the session scripts' command line ------------------------------------------
# --size WxH and --logs DIR (in $size and $logs), then what is left in
# session_args. With nothing left it prints the usage, lines FIRST to LAST of
# the script's head, and fails.
session_options() { # first last script args...
  local first=$1 last=$2 script=$3
  shift 3
  size=1280x800 logs=""
  while [ $# -gt 0 ]; do
    case "$1" in
      --size) size=$2; shift 2 ;;
      --logs) logs=$2; shift 2 ;;
      --) shift; break ;;
      -*) echo "session: unknown option $1" >&2; return 2 ;;
      *) break ;;
    esac
  done
  if [ $# -lt 1 ]; then
    sed -n "${first},${last}p" "$script" | sed 's/^# \{0,1\}//' >&2
    return 2
  fi
  session_args=("$@")
}

# ---- holding a session ------------------------------------------------------------
# Runs the command and exits with its status, failing it when the window manager
# or compositor (its process group, its log) ended meanwhile; without a command,
# holds the session until a signal ends the script. Either way what was started
# is ended by the EXIT trap or here.
hold_session() { # name group log [command...]
  local name=$1 group=$2 log=$3 status
  shift 3
  if [ $# -gt 0 ]; then
    "$@"
    status=$?
    if [ -n "$group" ] && ! running "$group"; then
      echo "session: $name ended during the command; the last of $log:" >&2
      tail -n 20 "$log" >&2
      [ $status -ne 0 ] || status=1
    fi
    stop_started
    exit $status
  fi
  while :; do
    sleep 3600 &
    sleeper=$!
    wait "$sleeper" 2>/dev/null
    kill "$sleeper" 2>/dev/null
  done
}

# ---- processes -----------------------------------------------------------------
groups=()   # process group ids of what was started with start_group
tracked=()  # single processes, ended by their id
started=""  # the last one started

# Starts a command in a new process group, output to a log; its id is left in $started.
start_group() { # log command...
  local log=$1; shift
  setsid "$@" >"$log" 2>&1 </dev/null &
  started=$!
  groups+=("$started")
}
# A process of the caller's own (the program under test), ended with the rest.
track() { tracked+=("$1"); }
# A tracked process the caller has waited for: its id is no longer ours.
forget() {
  local keep=() p
  for p in "${tracked[@]}"; do [ "$p" = "$1" ] || keep+=("$p"); done
  tracked=("${keep[@]}")
}
# Ends what was started: tracked processes, then the process groups (TERM, up to
# three seconds to go, then KILL).
# Safe in scripts run with set -e.
stop_started() {
  local p g
  for p in "${tracked[@]}"; do kill "$p" 2>/dev/null || true; done
  for p in "${tracked[@]}"; do wait "$p" 2>/dev/null || true; done
  tracked=()
  for g in "${groups[@]}"; do kill -TERM -- "-$g" 2>/dev/null || true; done
  for g in "${groups[@]}"; do
    for _ in $(seq 30); do
      kill -0 -- "-$g" 2>/dev/null || break
      sleep 0.1
    done
    kill -KILL -- "-$g" 2>/dev/null || true
    wait "$g" 2>/dev/null || true
  done
  groups=()
}
running() { [ -e "/proc/$1" ] && ! grep -q '^State:.*Z' "/proc/$1/status" 2>/dev/null; }
ended() { ! running "$1"; }

# Polls until a command succeeds, for at most $1 seconds.
wait_for() { # seconds command...
  local end=$((SECONDS + $1)); shift
  until "$@"; do
    [ $SECONDS -ge "$end" ] && return 1
    sleep 0.1
  done
}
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
# binds its keys a second or two later): waits until its processes have used
# no CPU for a second, as they do at rest.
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

# ---- the X server and its manager --------------------------------------------------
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
# The server answering is XWayland (it names its outputs XWAYLAND<n>).
is_xwayland() { xrandr 2>/dev/null | grep -q '^XWAYLAND[0-9]* connected'; }

# A session as on a new user's first login, the same on every machine: nothing
# of the caller's session, an empty home folder (managers and compositors read
# their settings there) and a runtime folder, all under DIR.
session_home() { # dir
  unset WAYLAND_DISPLAY XDG_SESSION_TYPE DBUS_SESSION_BUS_ADDRESS SESSION_MANAGER
  if [ -z "${XDG_RUNTIME_DIR:-}" ] || [ ! -w "${XDG_RUNTIME_DIR:-}" ]; then
    export XDG_RUNTIME_DIR=$1/runtime
    mkdir -m 700 -p "$XDG_RUNTIME_DIR"
  fi
  export HOME=$1/home XDG_CONFIG_HOME=$1/home/.config XDG_CACHE_HOME=$1/home/.cache \
    XDG_DATA_HOME=$1/home/.local/share
  mkdir -p "$XDG_CONFIG_HOME" "$XDG_CACHE_HOME" "$XDG_DATA_HOME"
}

# Starts an X server (its command line after the log and the file for its
# display number) on a display number it picks itself, waits until it answers
# and exports DISPLAY. The server writes the number to the file once it
# listens (-displayfd).
start_x() { # log number-file server [args...]
  local log=$1 numfile=$2; shift 2
  : >"$numfile"
  setsid "$@" -displayfd 3 3>"$numfile" >"$log" 2>&1 </dev/null &
  started=$!
  groups+=("$started")
  local server=$started
  if ! wait_for 30 grep -q '^[0-9]' "$numfile"; then
    echo "session: $1 gave no display number" >&2
    tail -n 20 "$log" >&2
    return 1
  fi
  export DISPLAY=":$(head -1 "$numfile")"
  if ! wait_for 15 server_up; then
    echo "session: $1 does not answer on $DISPLAY" >&2
    tail -n 20 "$log" >&2
    return 1
  fi
  started=$server
}
# Xvfb with one screen of the size given.
start_xvfb() { # WxH logs-dir
  # -noreset: Xvfb otherwise resets when its last client leaves, and a client
  # connecting in that moment (the manager, just after a probe) is refused.
  start_x "$2/xvfb.log" "$2/xvfb.display" Xvfb -screen 0 "${1}x24" -nolisten tcp -noreset
}
# Xorg with the dummy video driver and the configuration given (two monitors).
start_xorg_dummy() { # config logs-dir
  start_x "$2/xorg.out" "$2/xorg.display" Xorg -config "$1" -logfile "$2/xorg.log" \
    -nolisten tcp -noreset -novtswitch -sharevts
}

# The command line of each manager, in the array wm_cmd. Managers that want a
# session bus get one of their own; --replace is harmless on an empty display and
# stops a manager from waiting for a previous one.
wm_command() { # manager
  case "$1" in
    openbox) wm_cmd=(openbox) ;;
    xfwm4) wm_cmd=(dbus-run-session -- xfwm4 --replace --compositor=off) ;;
    mutter) wm_cmd=(dbus-run-session -- mutter --x11 --replace --sm-disable) ;;
    kwin) wm_cmd=(env KWIN_COMPOSE=N dbus-run-session -- kwin_x11 --replace) ;;
    icewm) wm_cmd=(icewm) ;;
    # A tiling manager, with a configuration of its own: without one it starts
    # its first-run wizard.
    i3) wm_cmd=(i3 -c "$(dirname "${BASH_SOURCE[0]}")/i3.config") ;;
    # Managers the tier does not run, for the checks of their particular habits
    # (tests/desktop/kit/ManagerStatesTest.cpp).
    fluxbox) wm_cmd=(fluxbox) ;;
    pekwm) wm_cmd=(pekwm) ;;
    fvwm) wm_cmd=(fvwm -f /dev/null) ;;
    jwm) wm_cmd=(jwm) ;;
    wmaker) wm_cmd=(wmaker --no-dock --no-clip) ;;
    matchbox) wm_cmd=(matchbox-window-manager -use_titlebar yes) ;;
    marco) wm_cmd=(dbus-run-session -- marco --replace --no-composite) ;;
    metacity) wm_cmd=(dbus-run-session -- metacity --replace --no-composite) ;;
    none) wm_cmd=() ;;
    *) echo "session: unknown manager $1 (openbox, xfwm4, mutter, kwin, icewm, i3, fluxbox, pekwm, fvwm, jwm, wmaker, matchbox, marco, metacity, none)" >&2; return 2 ;;
  esac
}
# Starts a manager on DISPLAY and waits until it manages the screen and has
# settled; its process group is left in $wm_group. Managing, and still managing
# a moment later: a manager that lost a race for the screen or crashed on start
# is tried again.
start_manager() { # manager logs-dir
  local manager=$1 logs=$2
  wm_command "$manager" || return
  wm_group=""
  [ ${#wm_cmd[@]} -gt 0 ] || return 0
  for _ in 1 2 3; do
    start_group "$logs/$manager.log" "${wm_cmd[@]}"
    wm_group=$started
    if wait_for 30 wm_managing && { settle "$wm_group" 10 || true; } && running "$wm_group" && wm_managing; then
      return 0
    fi
    kill -TERM -- "-$wm_group" 2>/dev/null || true
    wait_for 3 sh -c "! kill -0 -- -$wm_group 2>/dev/null"
  done
  echo "session: $manager did not start on $DISPLAY" >&2
  tail -n 30 "$logs/$manager.log" >&2
  return 1
}
# Xvfb and a manager, DISPLAY exported. The logs folder is made when missing;
# its absolute path is left in $session_logs. The caller's environment stays as
# it is: session_home gives the session a home of its own.
x_session() { # WxH manager [logs-dir]
  local size=$1 manager=$2
  session_logs=${3:-}
  [ -n "$session_logs" ] || session_logs=$(mktemp -d "${TMPDIR:-/tmp}/session.XXXXXX")
  mkdir -p "$session_logs"
  session_logs=$(cd "$session_logs" && pwd)
  start_xvfb "$size" "$session_logs" || return 1
  start_manager "$manager" "$session_logs" || return 1
  echo "session: $manager ready on $DISPLAY"
}

# ---- run as a command: the session wrapper --------------------------------------------
if [ "${BASH_SOURCE[0]}" = "$0" ]; then
  set -uo pipefail
  session_options 12 23 "$0" "$@" || exit 2
  set -- "${session_args[@]}"
  manager=$1
  shift
  wm_command "$manager" || exit 2
  sleeper=""
  trap 'stop_started; [ -z "$sleeper" ] || kill "$sleeper" 2>/dev/null' EXIT
  trap 'exit 143' TERM
  trap 'exit 130' INT
  [ -n "$logs" ] || logs=$(mktemp -d "${TMPDIR:-/tmp}/session.XXXXXX")
  mkdir -p "$logs"
  logs=$(cd "$logs" && pwd)
  session_home "$logs"
  x_session "$size" "$manager" "$logs" || exit 1
  hold_session "$manager" "$wm_group" "$session_logs/$manager.log" "$@"
fi
