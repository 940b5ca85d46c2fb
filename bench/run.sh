#!/usr/bin/env bash
# Measures the program side by side with the baseline window in one run, under
# a real X server (Xvfb with a window manager), and prints one table.
# Usage: bench/run.sh BUILD_DIR [RUNS]. The X server picks its own display
# number (tests/lib/xserver.sh).
set -euo pipefail
build=$1
runs=${2:-10}
settings=$build/src/app/Settings
baseline=$build/bench/baseline
driver=$build/bench/settings_bench
stopper=$(realpath "$build/bench/libstop_at_mark.so")
raw=$(mktemp)

. "$(dirname "$0")/../tests/lib/xserver.sh"
trap 'stop_started; rm -f $raw' EXIT
# Xvfb and openbox, waited for until openbox manages the screen.
x_session 1280x800 openbox >/dev/null
xdotool mousemove 5 790
starts_display=$DISPLAY
# The timing driver gets a display of its own. A program ended at its mark may
# be ended while openbox is still taking up its window; openbox then keeps a
# client for a window that no longer exists, and never maps the window of a
# later process that gets the same id (every process here gets the same ids).
x_session 1280x800 openbox >/dev/null
driver_display=$DISPLAY
xdotool mousemove 5 790
export DISPLAY=$starts_display

# Both programs give their start-up marks through the logging category
# settings.trace; the preloaded library prints each with the time and ends the
# process at the one named by SETTINGS_STOP_AT, before anything after it runs.
# Usage: "${stop_at[@]}" SETTINGS_STOP_AT=mark program
stop_at=(env QT_LOGGING_RULES=settings.trace.debug=true LD_PRELOAD="$stopper")

# Milliseconds from launch to a start-up mark.
time_to() { # name marker program
  local start now
  start=$(date +%s%N)
  now=$(timeout 60 "${stop_at[@]}" SETTINGS_STOP_AT="$2" "$3" 2>&1 >/dev/null | awk -v m="$2" '$1 == "trace" && index($0, "trace " m " ") == 1 {print $NF}')
  echo "$1 $(( (now - start) / 1000 )).$(( (now - start) % 1000 / 100 ))" | awk '{printf "%s %.3f\n", $1, $2 / 1000}' >> "$raw"
}

# Resident memory and CPU of a running program: after 2 s, then over 10 s still.
# The program has shown its help window by then (it opens about 100 ms after
# the first idle moment), so its figure includes that window.
steady_state() { # label program
  "$2" >/dev/null 2>&1 &
  local pid=$!
  sleep 2
  echo "$1-rss-kib $(awk '/VmRSS/ {print $2}' /proc/$pid/status)" >> "$raw"
  local c0 c1
  c0=$(cat /proc/$pid/task/*/schedstat | awk '{s += $1} END {print s}')
  sleep 10
  c1=$(cat /proc/$pid/task/*/schedstat | awk '{s += $1} END {print s}')
  echo "$1-idle-cpu-percent $(awk -v d=$((c1 - c0)) 'BEGIN {printf "%.4f", d / 1e7 / 10}')" >> "$raw"
  kill $pid
  wait $pid 2>/dev/null || true
}

for i in $(seq "$runs"); do
  time_to settings-first-paint-ms first-paint "$settings"
  time_to baseline-first-paint-ms first-paint "$baseline"
  time_to settings-help-shown-ms "shown:Instructions for Settings utility" "$settings"
  # A driver that hangs (a popup the window system never reports exposed) is
  # ended, and the round keeps what it printed before.
  DISPLAY=$driver_display timeout 60 "$driver" >> "$raw" 2>/dev/null || echo "driver-ended-by-timeout 1" >> "$raw"
  steady_state settings "$settings"
  steady_state baseline "$baseline"
done

# Instructions to the first complete paint: repeatable whatever the machine does.
for i in $(seq "$runs"); do for prog in settings baseline; do
  bin=$settings; [ $prog = baseline ] && bin=$baseline
  # Qt forks a short-lived helper that valgrind also reports on; count only
  # the process that was started, the first one valgrind names.
  ir=$("${stop_at[@]}" SETTINGS_STOP_AT=first-paint valgrind --tool=callgrind --callgrind-out-file=/dev/null "$bin" 2>&1 |
       awk 'NR == 1 {main = $1} $1 == main && /Collected/ {print $NF}')
  echo "$prog-instructions-first-paint $ir" >> "$raw"
done; done

python3 - "$raw" <<'PY'
import statistics, sys, collections
v = collections.defaultdict(list)
for line in open(sys.argv[1]):
    parts = line.split()
    if len(parts) == 2:
        try: v[parts[0]].append(float(parts[1]))
        except ValueError: pass
def row(name, key, base=None, unit=""):
    xs = v.get(key)
    if not xs: print(f"| {name} | (no data) | | | |"); return
    med = statistics.median(xs)
    ratio = ""
    if base and v.get(base):
        ratio = f"{med / statistics.median(v[base]):.2f} x baseline"
    # Counts (KiB, instructions) as whole numbers, times to the microsecond.
    d = 0 if key.endswith("-kib") or "instructions" in key else 3
    print(f"| {name} | {med:.{d}f}{unit} | {min(xs):.{d}f} | {max(xs):.{d}f} | {len(xs)} | {ratio} |")
print("| figure | median | min | max | runs | ratio |")
print("|---|---|---|---|---|---|")
row("start-up to first complete paint, program (ms)", "settings-first-paint-ms", "baseline-first-paint-ms")
row("start-up to first complete paint, baseline (ms)", "baseline-first-paint-ms")
row("start-up to help window shown (ms)", "settings-help-shown-ms")
row("hover, power popup, first build: handled (ms)", "hover-first-power-handled-ms")
row("hover, power popup, first build: processor time of that (ms)", "hover-first-power-cpu-ms")
row("hover, power popup, first build: on screen (ms)", "hover-first-power-exposed-ms")
row("hover, power popup, re-show: handled (ms)", "hover-reshow-power-handled-ms")
row("hover, power popup, re-show: processor time of that (ms)", "hover-reshow-power-cpu-ms")
row("hover, power popup, re-show: on screen (ms)", "hover-reshow-power-exposed-ms")
row("hover, range popup, first build: handled (ms)", "hover-first-range-handled-ms")
row("hover, range popup, first build: processor time of that (ms)", "hover-first-range-cpu-ms")
row("hover, range popup, first build: on screen (ms)", "hover-first-range-exposed-ms")
row("hover, range popup, re-show: handled (ms)", "hover-reshow-range-handled-ms")
row("hover, range popup, re-show: processor time of that (ms)", "hover-reshow-range-cpu-ms")
row("hover, range popup, re-show: on screen (ms)", "hover-reshow-range-exposed-ms")
row("ShadeRing, whole page: 14 circles x 3 looks (ms)", "shade-page-ms")
row("resident memory after start, program (KiB)", "settings-rss-kib", "baseline-rss-kib")
row("resident memory after start, baseline (KiB)", "baseline-rss-kib")
row("resident memory, every popup opened once (KiB)", "rss-all-popups-kib", "baseline-rss-kib")
if v.get("driver-ended-by-timeout"):
    row("timing driver runs ended by the 60 s limit", "driver-ended-by-timeout")
row("CPU over 10 s idle, program (% of a core)", "settings-idle-cpu-percent")
row("CPU over 10 s idle, baseline (% of a core)", "baseline-idle-cpu-percent")
row("instructions to first complete paint, program", "settings-instructions-first-paint", "baseline-instructions-first-paint")
row("instructions to first complete paint, baseline", "baseline-instructions-first-paint")

# The three start-up ratios, run by run: the program's figure over the
# baseline's from the same round. Instruction counts repeat to within a few
# thousand; wall times move with whatever else the machine is doing.
def ratios(name, key, base):
    xs, bs = v.get(key, []), v.get(base, [])
    rs = [a / b for a, b in zip(xs, bs) if b]
    if not rs: print(f"| {name} | (no data) | | | |"); return
    q = statistics.quantiles(rs, n=4) if len(rs) > 1 else [rs[0]] * 3
    print(f"| {name} | {statistics.median(rs):.3f} | {min(rs):.3f} | {max(rs):.3f} | {q[0]:.3f} to {q[2]:.3f} | {len(rs)} |")
print()
print("| ratio to baseline, per run | median | min | max | middle half | runs |")
print("|---|---|---|---|---|---|")
ratios("instructions to first complete paint", "settings-instructions-first-paint", "baseline-instructions-first-paint")
ratios("resident memory after start (help window shown)", "settings-rss-kib", "baseline-rss-kib")
ratios("wall time to first complete paint", "settings-first-paint-ms", "baseline-first-paint-ms")
PY
