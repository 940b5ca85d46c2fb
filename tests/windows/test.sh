#!/usr/bin/env bash
# The Windows test programs of a windows-test build, run by ctest through wine
# (tests/windows/wine.sh) on Xvfb with openbox: Qt's windows platform under
# wine draws through wine's X11 driver. Two sessions: every entry but the
# second page-at-ratio run on an 800x600 screen (the size the Linux tests get
# from Qt's offscreen platform), then the @ratio2 entries with QT_SCALE_FACTOR=2
# on 1600x1200. Exits non-zero when any entry fails.
#
# Usage: tests/windows/test.sh BUILD_DIR [CTEST_ARGS...]
#   BUILD_DIR   the windows-test build (build-windows-test)
#   CTEST_ARGS  passed to both ctest runs, e.g. -R Driver
# WINEPREFIX defaults to ~/.cache/settings-windows/wine-tests, made on first use.
set -uo pipefail
here=$(cd "$(dirname "$0")" && pwd)
root=$(cd "$here/../.." && pwd)
[ $# -ge 1 ] || { sed -n '2,12p' "$0" | sed 's/^# \{0,1\}//' >&2; exit 2; }
build=$(cd "$1" && pwd) || exit 2
shift
export WINEPREFIX=${WINEPREFIX:-$HOME/.cache/settings-windows/wine-tests}
export WINEDEBUG=${WINEDEBUG:--all} WINEDLLOVERRIDES="mscoree,mshtml="

if [ "${1:-}" = --inside ]; then
  shift
  which=$1
  shift
  . "$root/tests/lib/xserver.sh"
  # The prefix's wine processes (its server, wine's own services, which hold
  # this display) end with the session.
  trap '/usr/lib/wine/wineserver -k 2>/dev/null' EXIT
  # One server for the whole run, rather than one started per test program,
  # and wine's own services (services.exe, winedevice.exe, explorer.exe)
  # started here, away from ctest: started by the first test they would hold
  # its output open, and ctest would wait for them until the test's time ran out.
  /usr/lib/wine/wineserver -p
  /usr/lib/wine/wine64 wineboot </dev/null >/dev/null 2>&1
  cd "$build" || exit 1
  if [ "$which" = ratio2 ]; then
    select=(-L ratio2 -LE wine_excluded)
  else
    select=(-LE 'ratio2|wine_excluded')
  fi
  # The cases tests/windows/excluded.txt leaves out.
  ctest -N -L wine_excluded "$@" | grep -E '^ *Test +#' | sed 's/^ *Test *#[0-9]*: /left out: /'
  ctest --output-on-failure --timeout 180 "${select[@]}" "$@"
  exit $?
fi

mkdir -p "$WINEPREFIX"
logs="$build/windows-test"
rm -rf "$logs" && mkdir -p "$logs"
status=0
bash "$root/tests/lib/xserver.sh" --size 800x600 --logs "$logs/800x600" openbox \
  bash "$0" "$build" --inside main "$@" || status=1
bash "$root/tests/lib/xserver.sh" --size 1600x1200 --logs "$logs/1600x1200" openbox \
  bash "$0" "$build" --inside ratio2 "$@" || status=1
exit $status
