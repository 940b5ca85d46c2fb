#!/usr/bin/env bash
# Start-up of Settings.exe against the baseline window (bench/Baseline.cpp)
# under wine, in one run, alternating: the time from launch to the first
# complete paint of each, and the median of the per-run ratios.
# Usage: bench/windows.sh WIN_BUILD [RUNS]   (WIN_BUILD: make windows, build-windows)
#
# Both programs give their start-up marks in the logging category
# settings.trace. Turned on (QT_LOGGING_RULES) and sent to standard error
# (QT_FORCE_STDERR_LOGGING: a program of the graphical subsystem would
# otherwise hand them to OutputDebugString), the mark comes through wine on a
# pipe. (Wine keeps the Linux side's QT_* variables from Windows programs and
# passes WINEQT_* on as QT_*, hence the names below.) The script takes the
# launch time before it starts wine and the end time when the line
# "trace first-paint" arrives (bash's EPOCHREALTIME, no process started for
# either), and then ends the process. The wine server of the
# prefix is kept running throughout (wineserver -p), and one round of each
# program runs first unmeasured, so no run pays for starting wine's services.
# The baseline is built into WIN_BUILD/bench-baseline with the program's
# toolchain (bench/windows/CMakeLists.txt).
# WINEPREFIX defaults to ~/.cache/settings-windows/wine-bench, made on first use.
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
root=$(cd "$here/.." && pwd)
[ $# -ge 1 ] || { sed -n '2,5p' "$0" | sed 's/^# \{0,1\}//' >&2; exit 2; }
build=$(cd "$1" && pwd)
runs=${2:-10}
settings=$build/src/app/Settings.exe
[ -f "$settings" ] || { echo "bench: no $settings (make windows)" >&2; exit 1; }

# The baseline, with the program's compiler, libraries and options.
prefix=$(bash "$root/scripts/windows-toolchain.sh" --prefix)
cmake -S "$here/windows" -B "$build/bench-baseline" -DCMAKE_BUILD_TYPE=Release \
  -DCMAKE_TOOLCHAIN_FILE="$root/cmake/mingw-w64.cmake" -DSETTINGS_WINDOWS_PREFIX="$prefix" \
  -DQT_HOST_PATH=/usr -DQT_HOST_PATH_CMAKE_DIR=/usr/lib/x86_64-linux-gnu/cmake >/dev/null
nice -n 10 cmake --build "$build/bench-baseline" -j "${JOBS:-2}" >/dev/null
baseline=$build/bench-baseline/baseline.exe

export WINEPREFIX=${WINEPREFIX:-$HOME/.cache/settings-windows/wine-bench}
mkdir -p "$WINEPREFIX"
export WINEDEBUG=-all WINEDLLOVERRIDES="mscoree,mshtml="
wine=/usr/lib/wine/wine64
wineserver=/usr/lib/wine/wineserver
raw=$(mktemp)
fifo=$(mktemp -u)
mkfifo "$fifo"

. "$root/tests/lib/xserver.sh"
finish() { stop_started; "$wineserver" -k 2>/dev/null || true; rm -f "$raw" "$fifo"; }
trap finish EXIT
x_session 1280x800 openbox >/dev/null
xdotool mousemove 5 790
"$wineserver" -p
"$wine" wineboot -u >/dev/null 2>&1

# Milliseconds from launch to the line "trace first-paint"; the process is
# ended there.
time_to_first_paint() { # name program
  local start end="" line pid
  start=$EPOCHREALTIME
  WINEQT_LOGGING_RULES=settings.trace.debug=true WINEQT_FORCE_STDERR_LOGGING=1 \
    WINEQT_MESSAGE_PATTERN='trace %{message}' "$wine" "$2" >/dev/null 2>"$fifo" &
  pid=$!
  exec 3<"$fifo"
  while IFS= read -r -t 60 -u 3 line; do
    if [ "${line%$'\r'}" = "trace first-paint" ]; then
      end=$EPOCHREALTIME
      # The processor time the process has used by then, every thread, in
      # clock ticks: less at the mercy of what else the machine runs.
      read -r -a stat <"/proc/$pid/stat"
      break
    fi
  done
  kill "$pid" 2>/dev/null || true
  wait "$pid" 2>/dev/null || true
  exec 3<&-
  if [ -z "$end" ]; then echo "bench: $1 gave no first-paint mark within 60 s" >&2; return 1; fi
  echo "$1 $(awk -v s="$start" -v e="$end" 'BEGIN {printf "%.1f", (e - s) * 1000}')" | tee -a "$raw"
  echo "$1-cpu $(( (stat[13] + stat[14]) * 1000 / $(getconf CLK_TCK) ))" | tee -a "$raw"
}

echo "unmeasured round:"
time_to_first_paint warm-settings "$settings"
time_to_first_paint warm-baseline "$baseline"
for i in $(seq "$runs"); do
  time_to_first_paint settings "$settings"
  time_to_first_paint baseline "$baseline"
done

python3 - "$raw" <<'PY'
import statistics, sys
import collections
v = collections.defaultdict(list)
for line in open(sys.argv[1]):
    name, ms = line.split()
    v[name].append(float(ms))
print()
print("| under wine, launch to first complete paint | median | min | max | runs |")
print("|---|---|---|---|---|")
for key, what in (("", "wall time"), ("-cpu", "processor time of the process")):
    for name in ("settings", "baseline"):
        xs = v[name + key]
        print(f"| {name}, {what} (ms) | {statistics.median(xs):.0f} | {min(xs):.0f} | {max(xs):.0f} | {len(xs)} |")
    rs = [a / b for a, b in zip(v["settings" + key], v["baseline" + key]) if b]
    print(f"| {what}, program / baseline, per run | {statistics.median(rs):.3f} | {min(rs):.3f} | {max(rs):.3f} | {len(rs)} |")
PY
