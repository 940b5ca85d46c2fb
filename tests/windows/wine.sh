#!/bin/sh
# How ctest runs a Windows program of the windows-test build: through wine
# (CMAKE_CROSSCOMPILING_EMULATOR), in the wine prefix WINEPREFIX (default
# ~/.cache/settings-windows/wine-tests, made on first use), wine's own
# messages off unless WINEDEBUG says otherwise. The program's status is
# wine's. DISPLAY must name an X server: Qt's windows platform draws through
# wine's X11 driver (make windows-test starts Xvfb, tests/windows/test.sh).
export WINEPREFIX="${WINEPREFIX:-$HOME/.cache/settings-windows/wine-tests}"
export WINEDEBUG="${WINEDEBUG:--all}"
# No Mono or Gecko installer dialogs when the prefix is made.
export WINEDLLOVERRIDES="${WINEDLLOVERRIDES:-mscoree,mshtml=}"
# Wine keeps the Linux side's QT_* variables from a Windows program and hands
# it WINEQT_* as QT_*: the scale factor of the ratio2 cases goes that way.
if [ -n "${QT_SCALE_FACTOR:-}" ]; then
  export WINEQT_SCALE_FACTOR="$QT_SCALE_FACTOR"
fi
exec /usr/lib/wine/wine64 "$@"
