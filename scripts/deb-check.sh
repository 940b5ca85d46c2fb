#!/usr/bin/env bash
# The Debian package as a user meets it: lintian on the file, then
# `apt-get install ./settings_<version>_<arch>.deb`, the installed
# `Settings --version`, the installed program started under Xvfb until its main
# window shows and ended by File > Exit with status 0, and `apt-get purge`,
# after which nothing the package installed may be left.
# Usage: scripts/deb-check.sh [DEB_BUILD_DIR]   (make deb first; needs root or sudo)
set -uo pipefail
here=$(cd "$(dirname "$0")" && pwd)
build=$(cd "${1:-build-deb}" && pwd)
bash "$here/install-deps.sh" --deb || exit 1
sudo=""
if [ "$(id -u)" -ne 0 ]; then sudo="sudo"; fi

debs=("$build"/settings_*.deb)
[ ${#debs[@]} -eq 1 ] && [ -f "${debs[0]}" ] || { echo "FAIL expected one settings_*.deb in $build (make deb)"; exit 1; }
deb=${debs[0]}
version=$(dpkg-deb -f "$deb" Version)
out=$build/deb-check
rm -rf "$out"
mkdir -p "$out"

failures=0
pass() { echo "PASS $*"; }
fail() { echo "FAIL $*"; failures=$((failures + 1)); }
check() { # description, then a command that succeeds when the check holds
  local what=$1; shift
  if "$@"; then pass "$what"; else fail "$what"; fi
}
wait_for() { # seconds, command...
  local end=$((SECONDS + $1)); shift
  until "$@"; do
    [ $SECONDS -ge $end ] && return 1
    sleep 0.1
  done
}

echo "--- $(basename "$deb")"
dpkg-deb --field "$deb"
echo "--- lintian"
lintian --info --display-info "$deb" | tee "$out/lintian.log"
check "lintian reports no error" sh -c "! grep -q '^E:' '$out/lintian.log'"

echo "--- apt-get install $deb"
if dpkg-query -W -f='${Status}' settings 2>/dev/null | grep -q 'install ok installed'; then
  fail "the package was installed before this run; purge it first"
  exit 1
fi
export DEBIAN_FRONTEND=noninteractive
check "apt-get install ./$(basename "$deb")" $sudo apt-get -o DPkg::Lock::Timeout=300 install -y -qq --no-install-recommends "$deb"
dpkg -L settings | sort >"$out/installed.txt"
echo "installed files:"
while read -r path; do [ -f "$path" ] && echo "  $path"; done <"$out/installed.txt"

echo "--- Settings --version"
got=$(Settings --version)
status=$?
echo "$got"
check "the installed Settings --version says \"Settings $version\" (status $status)" [ "$got" = "Settings $version" -a "$status" -eq 0 ]
check "the menu entry starts /usr/bin/Settings" grep -qx 'Exec=/usr/bin/Settings' /usr/share/applications/com.kx3300.Settings.desktop

# --- the installed program on a display of its own ---------------------------------
display=${DEB_DISPLAY:-:88}
export DISPLAY=$display XDG_RUNTIME_DIR=$out/runtime
mkdir -m 700 -p "$XDG_RUNTIME_DIR"
# No session bus, as over ssh or on a bare X server.
unset QT_QPA_PLATFORM WAYLAND_DISPLAY XDG_SESSION_TYPE DBUS_SESSION_BUS_ADDRESS
if xdpyinfo >/dev/null 2>&1; then
  echo "FAIL display $display is taken; choose another with DEB_DISPLAY"
  exit 1
fi
# -noreset: Xvfb otherwise resets when its last client leaves, and a client
# connecting in that moment (openbox, just after the probe below) is refused:
# the program would then run with no manager, and no window could be activated.
Xvfb "$display" -screen 0 1280x800x24 -nolisten tcp -noreset >"$out/xvfb.log" 2>&1 &
xvfb=$!
started=()
cleanup() {
  for pid in "${started[@]}" "$xvfb"; do kill "$pid" 2>/dev/null; done
  for pid in "${started[@]}" "$xvfb"; do wait "$pid" 2>/dev/null; done
}
trap cleanup EXIT
wait_for 10 xdpyinfo >/dev/null 2>&1 || { echo "FAIL Xvfb did not start"; exit 1; }
openbox >"$out/openbox.log" 2>&1 &
started+=($!)
if ! wait_for 10 sh -c 'xprop -root _NET_SUPPORTING_WM_CHECK 2>/dev/null | grep -q window'; then
  echo "FAIL openbox did not start on $display; its log:"
  cat "$out/openbox.log"
  exit 1
fi
# The bus processes that run for this display: libdbus would start
# dbus-launch and a dbus-daemon here if the program asked it to.
bus_processes() {
  local p
  for p in $(pgrep -x dbus-launch; pgrep -x dbus-daemon); do
    tr '\0' '\n' <"/proc/$p/environ" 2>/dev/null | grep -qx "DISPLAY=$display" && ps -o pid=,args= -p "$p"
  done
}
echo "bus processes for $display before the start:"
bus_processes | tee "$out/bus-before.txt"
/usr/bin/Settings >"$out/stdout.log" 2>"$out/stderr.log" &
app=$!
started+=("$app")
visible() { [ -n "$(xdotool search --onlyvisible --name "^$1\$" 2>/dev/null | head -1)" ]; }
check "the installed program shows its main window \"Setup\"" wait_for 30 visible Setup
check "and its help window" wait_for 10 visible "Instructions for Settings utility"
import -window root "$out/installed-program.png" 2>/dev/null
# File > Exit from the keyboard, with the main window active. On a busy
# machine the menu can open after the "e" was typed, or the keys reach the help
# window: then what is open is closed and it is tried again, as a person would,
# giving the menu longer each time.
gone() { ! [ -e "/proc/$app" ] || grep -q '^State:.*Z' "/proc/$app/status" 2>/dev/null; }
tries=0
for pause in 0.3 1 2; do
  main=$(xdotool search --onlyvisible --name '^Setup$' | head -1)
  [ -n "$main" ] || break
  tries=$((tries + 1))
  xdotool windowactivate "$main" 2>/dev/null
  wait_for 5 sh -c "[ \"\$(xdotool getactivewindow 2>/dev/null)\" = $main ]" ||
    echo "  try $tries: the main window is not active (active: $(xdotool getactivewindow getwindowname 2>&1))"
  sleep 0.3
  xdotool key alt+f
  sleep "$pause"
  xdotool key e
  wait_for 10 gone && break
  # What the keys met, for the log: the window with the keyboard and the screen.
  echo "  try $tries: the program still runs; keyboard on \"$(xdotool getwindowfocus getwindowname 2>&1)\"," \
    "screenshot $out/exit-try$tries.png"
  import -window root "$out/exit-try$tries.png" 2>/dev/null
  xdotool key Escape Escape
done
if wait_for 1 gone; then
  wait "$app"
  status=$?
  check "File > Exit ends the installed program with 0 (got $status; tries: $tries)" [ "$status" -eq 0 ]
else
  fail "File > Exit ends the installed program ($tries tries)"
  echo "  its standard error:"; sed 's/^/    /' "$out/stderr.log"
fi
echo "bus processes for $display after the exit:"
bus_processes | tee "$out/bus-after.txt"
check "the program left no bus process behind" [ ! -s "$out/bus-after.txt" ]
cleanup
trap - EXIT

echo "--- apt-get purge settings"
check "apt-get purge settings" $sudo apt-get -o DPkg::Lock::Timeout=300 purge -y -qq settings
check "the package is gone from dpkg's list" sh -c "! dpkg-query -W -f='\${Status}' settings 2>/dev/null | grep -q 'ok installed'"
left=0
while read -r path; do
  # Folders such as /usr/share/icons/hicolor belong to other packages too.
  if [ -e "$path" ] && [ ! -d "$path" ]; then echo "  left behind: $path"; left=1; fi
done <"$out/installed.txt"
check "nothing the package installed is left ($(grep -c . "$out/installed.txt") paths checked)" [ "$left" -eq 0 ]
check "no Settings on the PATH" sh -c '! command -v Settings >/dev/null'

echo "screenshot: $out/installed-program.png"
if [ "$failures" -ne 0 ]; then
  echo "deb-check: $failures check(s) failed"
  exit 1
fi
echo "deb-check: all checks passed"
