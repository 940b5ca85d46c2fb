#!/usr/bin/env bash
# The Debian package as a user meets it: lintian on the file, then
# `apt-get install ./settings_<version>_<arch>.deb`, the installed
# `Settings --version`, the installed program started under Xvfb until its main
# window shows and ended by File > Exit with status 0, and `apt-get purge`,
# after which nothing the package installed may be left.
# Usage: tests/tools/deb-check.sh [DEB_BUILD_DIR]   (make deb first; needs root or sudo)
set -uo pipefail
here=$(cd "$(dirname "$0")" && pwd)
build=$(cd "${1:-build-deb}" && pwd)
bash "$here/../../scripts/install-deps.sh" --deb || exit 1
. "$here/../lib/checks.sh"
sudo=""
if [ "$(id -u)" -ne 0 ]; then sudo="sudo"; fi

debs=("$build"/settings_*.deb)
[ ${#debs[@]} -eq 1 ] && [ -f "${debs[0]}" ] || { echo "FAIL expected one settings_*.deb in $build (make deb)"; exit 1; }
deb=${debs[0]}
version=$(dpkg-deb -f "$deb" Version)
out=$build/deb-check
rm -rf "$out"
mkdir -p "$out"
OUT=$out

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
# Xvfb on a display number it picks itself and openbox, waited for until it
# manages the screen (tests/lib/xserver.sh); the logs in deb-check/session.
export XDG_RUNTIME_DIR=$out/runtime
mkdir -m 700 -p "$XDG_RUNTIME_DIR"
trap stop_started EXIT
if ! x_session 1280x800 openbox "$out/session"; then
  fail "Xvfb and openbox started"
  exit 1
fi
# No session bus, as over ssh or on a bare X server.
unset QT_QPA_PLATFORM WAYLAND_DISPLAY XDG_SESSION_TYPE DBUS_SESSION_BUS_ADDRESS
display=$DISPLAY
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
track "$app"
check "the installed program shows its main window \"Setup\"" wait_for 30 is_visible Setup
check "and its help window" wait_for 10 is_visible "Instructions for Settings utility"
shot installed-program
# File > Exit from the keyboard after a click on the main window's page, left
# of the photograph and clear of the help window (tests/lib/checks.sh).
read -r cx cy cw ch < <(client_geometry "$(visible_window Setup)")
if exit_by_file_menu "$app" $((cx + 20)) $((cy + 60)) exit-menu; then
  wait "$app"
  status=$?
  forget "$app"
  check "File > Exit ends the installed program with 0 (got $status)" [ "$status" -eq 0 ]
else
  fail "File > Exit ends the installed program"
  echo "  its standard error:"; sed 's/^/    /' "$out/stderr.log"
fi
echo "bus processes for $display after the exit:"
bus_processes | tee "$out/bus-after.txt"
check "the program left no bus process behind" [ ! -s "$out/bus-after.txt" ]
stop_started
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
report deb-check
