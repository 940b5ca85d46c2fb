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
exec /usr/lib/wine/wine64 "$@"
