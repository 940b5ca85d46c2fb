#!/usr/bin/env bash
# The Windows test programs of a windows-test build, run by ctest through wine
# (tests/windows/wine.sh) on Xvfb with openbox: Qt's windows platform under
# wine draws through wine's X11 driver. Two screens: every entry but the
# second page-at-ratio run on an 800x600 screen (the size the Linux tests get
# from Qt's offscreen platform), then the @ratio2 entries with QT_SCALE_FACTOR=2
# on 1600x1200. The 800x600 entries run as two halves side by side (every
# other entry each, ctest -I), each half on its own X server with its own wine
# prefix: a case spends most of its time starting wine, not on the processor.
# Exits non-zero when any entry fails.
#
# Usage: tests/windows/test.sh BUILD_DIR [CTEST_ARGS...]
#   BUILD_DIR   the windows-test build (build-windows-test)
#   CTEST_ARGS  passed to every ctest run (the listing, both halves and the
#               ratio-2 run), e.g. -R Driver
# WINEPREFIX defaults to ~/.cache/settings-windows/wine-tests, made on first use;
# the second half runs in WINEPREFIX-2.
set -uo pipefail
here=$(cd "$(dirname "$0")" && pwd)
root=$(cd "$here/../.." && pwd)
[ $# -ge 1 ] || { sed -n '2,17p' "$0" | sed 's/^# \{0,1\}//' >&2; exit 2; }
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
  case "$which" in
    list)
      # The listing runs every test program once (gtest's PRE_TEST discovery)
      # here, before the halves could both do it in this build at once; then
      # names the cases tests/windows/excluded.txt leaves out.
      ctest -N -L wine_excluded "$@" | grep -E '^ *Test +#' | sed 's/^ *Test *#[0-9]*: /left out: /'
      exit "${PIPESTATUS[0]}" ;;
    ratio2) select=(-L ratio2 -LE wine_excluded) ;;
    half1) select=(-LE 'ratio2|wine_excluded' -I 1,,2) ;;
    half2) select=(-LE 'ratio2|wine_excluded' -I 2,,2) ;;
  esac
  ctest --output-on-failure --timeout 180 "${select[@]}" "$@"
  exit $?
fi

logs="$build/windows-test"
rm -rf "$logs" && mkdir -p "$logs"
session() { # prefix screen logs which [ctest args]
  local prefix=$1 screen=$2 where=$3 which=$4
  shift 4
  mkdir -p "$prefix"
  WINEPREFIX=$prefix bash "$root/tests/lib/xserver.sh" --size "$screen" --logs "$logs/$where" openbox \
    bash "$0" "$build" --inside "$which" "$@"
}
session "$WINEPREFIX" 800x600 list list "$@" || exit 1
status=0
session "$WINEPREFIX" 800x600 800x600-1 half1 "$@" >"$logs/half1.txt" 2>&1 &
first=$!
session "$WINEPREFIX-2" 800x600 800x600-2 half2 "$@" >"$logs/half2.txt" 2>&1 || status=1
wait $first || status=1
cat "$logs/half1.txt" "$logs/half2.txt"
session "$WINEPREFIX" 1600x1200 1600x1200 ratio2 "$@" || status=1
exit $status
