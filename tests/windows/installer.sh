#!/usr/bin/env bash
# The Windows installer under wine, from install to uninstall: the installer
# runs silently (/S) and must put the program, its licence and the uninstaller
# into %LOCALAPPDATA%\Programs\Settings, the Start-menu shortcut and the HKCU
# uninstall entry in place; the installed program answers --help and --version
# through redirected output as on Linux and refuses a wrong option with status
# 2; started from its shortcut it shows its main window; the uninstaller, run
# silently, must leave the prefix's files and registry as they were before.
# Started as from Explorer, with no console, the program shows the text of
# --version, --help or its complaint in a message box (NoConsole.c).
#
# Usage: tests/windows/installer.sh BUILD_DIR OUT_DIR
#   BUILD_DIR  the Windows build (make windows): Settings-<version>-setup.exe
#   OUT_DIR    the screenshot of the started program, the listings compared
# WINEPREFIX defaults to ~/.cache/settings-windows/wine-installer, made on
# first use and kept; this script ends its wine processes (wineserver -k).
# Exits non-zero on the first failed check, 0 when every check passed.
set -uo pipefail
here=$(cd "$(dirname "$0")" && pwd)
root=$(cd "$here/../.." && pwd)
[ $# -ge 2 ] || { sed -n '2,18p' "$0" | sed 's/^# \{0,1\}//' >&2; exit 2; }
build=$(cd "$1" && pwd)
mkdir -p "$2"
out=$(cd "$2" && pwd)
export WINEPREFIX=${WINEPREFIX:-$HOME/.cache/settings-windows/wine-installer}
# No desktop files for the Linux side: wine's menu builder would copy the
# Start-menu entry into the session's ~/.local and note that in the registry.
export WINEDEBUG=${WINEDEBUG:--all} WINEDLLOVERRIDES="mscoree,mshtml=;winemenubuilder.exe=d"
wine=/usr/lib/wine/wine64
wineserver=/usr/lib/wine/wineserver

version=$(sed -n 's/^CMAKE_PROJECT_VERSION:STATIC=//p' "$build/CMakeCache.txt")
setup=$build/Settings-$version-setup.exe
if [ "${3:-}" != --inside ]; then
  [ -n "$version" ] && [ -f "$setup" ] || { echo "installer: no $setup (make windows)" >&2; exit 1; }
  x86_64-w64-mingw32-gcc-posix -municode -O2 -o "$out/NoConsole.exe" "$here/NoConsole.c" || exit 1
  mkdir -p "$WINEPREFIX"
  exec bash "$root/tests/lib/xserver.sh" --size 1280x800 --logs "$out/session" openbox bash "$0" "$build" "$out" --inside
fi

. "$root/tests/lib/xserver.sh"
finish() { stop_started; "$wineserver" -k 2>/dev/null; }
trap finish EXIT

failures=0
pass() { echo "ok   $*"; }
fail() { echo "FAIL $*"; failures=$((failures + 1)); }
check() { # description command...
  local what=$1; shift
  if "$@"; then pass "$what"; else fail "$what"; fi
}

# The prefix as files and registry, once every wine process of it has ended
# (wine writes the registry out when its server ends). The times wine stamps
# on every key and file change with any run and are left out, and so are the
# display adapters and monitors, which wine writes anew whenever its display
# driver starts.
snapshot() { # name
  "$wineserver" -w
  (cd "$WINEPREFIX/drive_c" && find . -mindepth 1 | LC_ALL=C sort) >"$out/$1-files.txt"
  for hive in user system; do
    sed -e 's/^\(\[.*\]\) [0-9]*$/\1/' -e '/^#time=/d' "$WINEPREFIX/$hive.reg" |
      awk '/^\[/ { skip = /^\[System\\\\CurrentControlSet\\\\Control\\\\Class\\\\[{]4[dD]36[eE]96[8eE]-/ }
           !skip' >"$out/$1-$hive.reg"
  done
}
# What is in one snapshot and not the other, files and registry.
changes() { # before after
  diff "$out/$1-files.txt" "$out/$2-files.txt"
  diff "$out/$1-user.reg" "$out/$2-user.reg"
  diff "$out/$1-system.reg" "$out/$2-system.reg"
}

# The prefix brought up to date and through one restart before it is looked
# at: a new prefix's first restart changes wine's own keys (network cards, run
# services), which must not be taken for the program's.
"$wine" wineboot -u >/dev/null 2>&1
"$wineserver" -w
"$wine" wineboot -r >/dev/null 2>&1
snapshot before

# ---- install ----------------------------------------------------------------------
"$wine" "$setup" /S
check "installer /S ends with status 0 (got $?)" test $? -eq 0
profile=$("$wine" cmd /c echo %USERPROFILE% 2>/dev/null | tr -d '\r')
home=$("$wine" winepath -u "$profile" 2>/dev/null)
dir=$home/AppData/Local/Programs/Settings
shortcut="$home/AppData/Roaming/Microsoft/Windows/Start Menu/Programs/Settings.lnk"
key='HKCU\Software\Microsoft\Windows\CurrentVersion\Uninstall\Settings'
windir='%LOCALAPPDATA%\Programs\Settings'
check "the program installed unchanged in $windir" cmp -s "$build/src/app/Settings.exe" "$dir/Settings.exe"
check "the licence installed: its holder, with Windows line ends" grep -q $'^Copyright 2026 Quellon\r$' "$dir/Licence.txt"
check "the licence installed: its terms" grep -q '^All rights reserved\.' "$dir/Licence.txt"
check "the uninstaller installed" test -s "$dir/Uninstall.exe"
check "nothing else in the folder: $(ls "$dir" | tr '\n' ' ')" test "$(ls "$dir" | tr '\n' ' ')" = "Licence.txt Settings.exe Uninstall.exe "
(cd "$dir" && ls -l) | awk 'NF > 5 {print "installed", $5, $NF}'
check "the Start-menu shortcut" test -s "$shortcut"
# A shell link keeps its target's path in UTF-16 among other things.
check "the shortcut leads to the installed program" \
  grep -q 'AppData\\Local\\Programs\\Settings\\Settings.exe' < <(strings -el "$shortcut")

"$wine" reg query "$key" >"$out/uninstall-key.txt" 2>&1
tr -d '\r' <"$out/uninstall-key.txt" >"$out/uninstall-key.tmp" && mv "$out/uninstall-key.tmp" "$out/uninstall-key.txt"
winpath=$(tr -d '\r' <<<"$("$wine" winepath -w "$dir" 2>/dev/null)")
value() { awk -v n="$1" '$1 == n { sub(/^ *[^ ]+ +[^ ]+ +/, ""); print }' "$out/uninstall-key.txt"; }
while read -r name want; do
  got=$(value "$name")
  check "uninstall entry $name = $want (got '$got')" test "$got" = "$want"
done <<TABLE
DisplayName Settings
DisplayVersion $version
Publisher Quellon
InstallLocation $winpath
UninstallString "$winpath\\Uninstall.exe"
QuietUninstallString "$winpath\\Uninstall.exe" /S
DisplayIcon $winpath\\Settings.exe,0
NoModify 0x1
TABLE

# The snapshot sees what the installer added: a left-over would show below.
snapshot installed
changes before installed >"$out/installed-changes.txt"
for added in '/AppData/Local/Programs/Settings/Settings.exe$' '/Start Menu/Programs/Settings.lnk$' \
             '^> \[Software\\\\Microsoft\\\\Windows\\\\CurrentVersion\\\\Uninstall\\\\Settings\]$'; do
  check "the snapshot shows the install: $added" grep -q "$added" "$out/installed-changes.txt"
done

# ---- the installed program as a command -----------------------------------------
# case: status, standard output, standard error (first line each; "" is empty).
while IFS='|' read -r args status want_out want_err; do
  # shellcheck disable=SC2086
  "$wine" "$dir/Settings.exe" $args </dev/null >"$out/cmd.out" 2>"$out/cmd.err"
  got=$?
  got_out=$(head -n1 "$out/cmd.out" | tr -d '\r')
  got_err=$(head -n1 "$out/cmd.err" | tr -d '\r')
  check "Settings.exe $args: status $status (got $got)" test "$got" = "$status"
  check "Settings.exe $args: standard output '$want_out' (got '$got_out')" test "$got_out" = "$want_out"
  check "Settings.exe $args: standard error '$want_err' (got '$got_err')" test "$got_err" = "$want_err"
done <<TABLE
--version|0|Settings $version|
-v|0|Settings $version|
--help|0|Usage: Settings [options]|
--frobnicate|2||Settings: unknown option '--frobnicate' (Settings --help lists the options)
board.jpg|2||Settings: unexpected argument 'board.jpg' (Settings --help lists the options)
TABLE
"$wine" "$dir/Settings.exe" --help >"$out/help.txt" 2>&1
check "--help lists --version" grep -q -- '-v, --version' "$out/help.txt"
check "--help written with Windows line ends" grep -q $'^Usage: Settings \\[options\\]\r$' "$out/help.txt"

# Started with no console and no standard handles: a message box.
while IFS='|' read -r args status want; do
  NOCONSOLE_HOLD_MS=$([ "$args" = --help ] && echo 3000 || echo 0) \
    "$wine" "$out/NoConsole.exe" "$dir/Settings.exe" $args </dev/null >"$out/box.txt" 2>&1 &
  helper=$!
  if [ "$args" = --help ]; then
    wait_for 30 grep -q '^text:' "$out/box.txt" && sleep 1 && import -window root "$out/help-box.png"
  fi
  wait "$helper"
  tr -d '\r' <"$out/box.txt" >"$out/box-$args.txt"
  check "Settings.exe $args without a console: a box 'Settings' (got '$(sed -n 's/^caption: //p' "$out/box-$args.txt")')" \
    grep -qx 'caption: Settings' "$out/box-$args.txt"
  check "Settings.exe $args without a console: its text '$want'" grep -qxF "text: $want" "$out/box-$args.txt"
  check "Settings.exe $args without a console: status $status after OK" grep -qx "status: $status" "$out/box-$args.txt"
done <<TABLE
--version|0|Settings $version
--help|0|Usage: Settings [options]
--frobnicate|2|Settings: unknown option '--frobnicate' (Settings --help lists the options)
TABLE

# ---- started from the Start menu --------------------------------------------------
visible() { xdotool search --onlyvisible --name "^$1\$" >/dev/null 2>&1; }
started=$SECONDS
"$wine" start /unix "$shortcut"
if wait_for 90 visible Setup; then
  pass "the shortcut started the program: main window after $((SECONDS - started)) s"
  sleep 2
  import -window root "$out/started.png"
  xdotool search --onlyvisible --name '^Setup$' windowactivate --sync key --clearmodifiers alt+F4 2>/dev/null
  check "the program ended by Alt+F4" wait_for 20 sh -c "! xdotool search --name '^Setup\$' >/dev/null 2>&1"
else
  fail "no main window within 90 s of starting the shortcut"
  import -window root "$out/started.png"
fi

# ---- uninstall --------------------------------------------------------------------
# The uninstaller copies itself to the temporary folder and runs from there
# (so it can delete itself); snapshot waits for that copy to end too.
"$wine" "$dir/Uninstall.exe" /S
check "uninstaller /S ends with status 0 (got $?)" test $? -eq 0
snapshot uninstalling
check "the folder is gone" test ! -e "$dir"
# The uninstaller's copy of itself in the temporary folder is deleted when
# Windows next starts, as it asked (PendingFileRenameOperations); wineboot -r
# does what that start does.
check "the uninstaller's copy is left for the next start" grep -q '"PendingFileRenameOperations"=.*~nsu' "$out/uninstalling-system.reg"
"$wine" wineboot -r >/dev/null 2>&1
snapshot uninstalled
check "the shortcut is gone" test ! -e "$shortcut"
"$wine" reg query "$key" >/dev/null 2>&1
check "the uninstall entry is gone (reg query status $?)" test $? -ne 0
changes before uninstalled >"$out/left-over.txt"
if [ -s "$out/left-over.txt" ]; then
  fail "the prefix differs from before the install ($out/left-over.txt):"
  sed 's/^/     /' "$out/left-over.txt" | head -40
else
  pass "files and registry as before the install"
fi

ls -l "$setup" "$build/src/app/Settings.exe" | awk '{print "size", $5, $NF}'
[ "$failures" -eq 0 ] && echo "installer: every check passed" || echo "installer: $failures checks failed"
[ "$failures" -eq 0 ]
