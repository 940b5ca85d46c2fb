#!/usr/bin/env bash
# The hover on the External Power circle timed from outside, beside a bare Qt
# tool window, in one run: the pointer moved through XTEST, the clock stopped
# at the popup window's MapNotify (bench/HoverMapProbe.cpp), under Xvfb with
# openbox (tests/lib/xserver.sh picks a free display number).
#
# Usage: bench/hover-map.sh BUILD_DIR [ROUNDS [SHOWS [PROGRAM]]]
#   ROUNDS   rounds of each side, alternating: program, reference, program ...
#            (default 11)
#   SHOWS    shows again timed in each round; the round's figure is their
#            median (default 5)
#   PROGRAM  the program measured (default BUILD_DIR/src/app/Settings), for
#            measuring an older build with this build's probe and reference
# Needs BUILD_DIR's targets hover_map_probe, bare_tool_hover and e2e_probe.
#
# Each round of the program starts it afresh, closes its help window, times
# the first show of External Power (the popup is built at that hover) and then
# SHOWS shows again. Each round of the reference starts bare_tool_hover twice:
# once building its tool window at the first hover (first show), once with the
# tool window made, shown and hidden at its start (shows again). The reference's
# region is the circle's rectangle on the screen and its tool window has the
# popup's place and size. Prints each round's figures, then the medians of
# the per-round ratios (program / reference).
set -uo pipefail
here=$(cd "$(dirname "$0")" && pwd)
build=$(cd "$1" && pwd)
rounds=${2:-11}
shows=${3:-5}
program=${4:-$build/src/app/Settings}
probe=$build/bench/hover_map_probe
reference=$build/bench/bare_tool_hover
reader=$build/tests/e2e/e2e_probe
for f in "$program" "$probe" "$reference" "$reader"; do
  [ -x "$f" ] || { echo "hover-map: missing $f (cmake --build $build --target Settings hover_map_probe bare_tool_hover e2e_probe)" >&2; exit 1; }
done

work=$(mktemp -d "${TMPDIR:-/tmp}/hover-map.XXXXXX")
OUT=$work
. "$here/../tests/lib/checks.sh"
trap 'stop_started; rm -rf "$work"' EXIT
unset QT_QPA_PLATFORM WAYLAND_DISPLAY XDG_SESSION_TYPE QT_SCALE_FACTOR
session_home "$work"
# A step the measurement cannot go on without.
need() { # what command...
  local what=$1; shift
  "$@" || { echo "hover-map: $what" >&2; exit 1; }
}
gone() { [ -z "$(any_window "$1")" ]; }
need "no X session (Xvfb, openbox)" x_session 1280x800 openbox "$work/session" >/dev/null
xwayland=0
raw=$work/raw

title="External Power"
help_title="Instructions for Settings utility"
read -r wx wy ww wh < <(work_area)
park_x=$((wx + 5)) park_y=$((wy + wh - 5))

# Ends a process of ours and waits until its main window has left the screen.
end_program() { # pid main-title
  kill "$1" 2>/dev/null || true
  wait "$1" 2>/dev/null || true
  forget "$1"
  need "\"$2\" still there 10 s after its program ended" wait_for 10 gone "$2"
}

# The program started with the pointer parked, its help window (which opens by
# itself) closed, the main window settled; its pid in $app, the main window's
# client geometry in cx cy cw ch, its outer size in mw mh.
start_program() {
  xdotool mousemove "$park_x" "$park_y"
  "$program" >>"$work/program.log" 2>&1 &
  app=$!
  track "$app"
  need "the program's main window did not show" wait_for 30 is_visible Setup
  main=$(visible_window Setup)
  # Maximised or not, the photograph's place is checked below: the timing
  # wants the window framed and still.
  need "the main window was not framed" wait_for 10 framed "$main"
  settled 5 outer_geometry "$main"
  need "the help window did not open" wait_for 10 is_visible "$help_title"
  help=$(visible_window "$help_title")
  wait_for 5 framed "$help"
  need "the help window did not close" close_with_alt_f4 "$help" "$help_title"
  read -r mx my mw mh < <(outer_geometry "$main")
  read -r cx cy cw ch < <(client_geometry "$main")
  xdotool mousemove "$park_x" "$park_y"
  sleep 0.5
}

# --- where the circle is: found as the end-to-end checks find it ---------------------
start_program
shot where
# The menu bar: the rows at the window's right edge above the white client area.
menu_h=$("$reader" nonwhite "$work/where.png" $((cx + cw - 3)) "$cy" 0 1)
# The board panel keeps itself centred on the window's outer size, in the client
# area below the menu bar.
board_x=$((cx + (mw - 600) / 2))
board_y=$((cy + menu_h + (mh - 592) / 2))
box=$("$reader" box "$work/where.png" "$cx" $((board_y - 20)) "$cw" $((cy + ch - board_y + 20)))
if [ "$box" != "$board_x $board_y 600 592" ]; then
  echo "hover-map: the photograph is not at $board_x,$board_y 600x592 (found $box)" >&2
  exit 1
fi
# The "&External Power" circle: 80,248 41x57 on the board. The pointer goes to
# its middle; off it, 140 pixels left of the board, on the main window.
circle_x=$((board_x + 80)) circle_y=$((board_y + 248))
on_x=$((circle_x + 20)) on_y=$((circle_y + 28))
off_x=$((board_x - 140)) off_y=$on_y
xdotool mousemove "$on_x" "$on_y"
need "hovering $on_x,$on_y did not show \"$title\"" wait_for 5 is_visible "$title"
popup=$(visible_window "$title")
wait_for 5 framed "$popup"
settled 3 client_geometry "$popup"
read -r px py pw ph < <(client_geometry "$popup")
xdotool mousemove "$off_x" "$off_y"
need "leaving the circle did not hide \"$title\"" wait_for 5 is_hidden "$title"
end_program "$app" Setup
placed_at="$cx $cy $cw $ch"
echo "circle $circle_x,$circle_y 41x57 on the screen; pointer on $on_x,$on_y, off $off_x,$off_y;" \
  "popup client ${pw}x$ph at $px,$py"

# --- the rounds ---------------------------------------------------------------------------
# Figures go to $raw as "round side what ms".
median() { sort -g | awk '{v[NR] = $1} END {print (NR % 2) ? v[(NR + 1) / 2] : (v[NR / 2] + v[NR / 2 + 1]) / 2}'; }
for round in $(seq "$rounds"); do
  start_program
  need "the main window's client is at $cx $cy $cw $ch, not at $placed_at as when the circle was found" [ "$cx $cy $cw $ch" = "$placed_at" ]
  need "the probe failed on the program" "$probe" --first "$title" "$on_x" "$on_y" "$off_x" "$off_y" "$shows" >"$work/probe.out"
  end_program "$app" Setup
  p_first=$(awk '$1 == "first" {print $2}' "$work/probe.out")
  p_by=$(awk '$1 == "first" {print $3}' "$work/probe.out")
  p_again=$(awk '$1 == "reshow" {print $2}' "$work/probe.out" | median)
  p_all=$(awk '$1 == "reshow" {printf "%s ", $2}' "$work/probe.out")

  xdotool mousemove "$park_x" "$park_y"
  "$reference" --build-on-hover "$circle_x" "$circle_y" 41 57 "$px" "$py" "$pw" "$ph" >>"$work/reference.log" 2>&1 &
  ref=$!
  track "$ref"
  need "the reference's main window did not show" wait_for 30 is_visible "Bare Setup"
  wait_for 5 framed "$(visible_window "Bare Setup")"
  settled 5 outer_geometry "$(visible_window "Bare Setup")"
  need "the probe failed on the reference" "$probe" --first "Bare Tool" "$on_x" "$on_y" "$off_x" "$off_y" 0 >"$work/probe.out"
  end_program "$ref" "Bare Setup"
  r_first=$(awk '$1 == "first" {print $2}' "$work/probe.out")
  r_by=$(awk '$1 == "first" {print $3}' "$work/probe.out")

  xdotool mousemove "$park_x" "$park_y"
  "$reference" "$circle_x" "$circle_y" 41 57 "$px" "$py" "$pw" "$ph" >"$work/reference.out" 2>>"$work/reference.log" &
  ref=$!
  track "$ref"
  need "the reference's main window did not show" wait_for 30 is_visible "Bare Setup"
  wait_for 5 framed "$(visible_window "Bare Setup")"
  # Its tool window shown once at the start, painted and hidden again.
  need "the reference's tool window was not shown and hidden at its start" wait_for 10 grep -q ready "$work/reference.out"
  need "the reference's tool window still shown" wait_for 5 is_hidden "Bare Tool"
  need "the probe failed on the reference" "$probe" "Bare Tool" "$on_x" "$on_y" "$off_x" "$off_y" "$shows" >"$work/probe.out"
  end_program "$ref" "Bare Setup"
  r_again=$(awk '$1 == "reshow" {print $2}' "$work/probe.out" | median)
  r_all=$(awk '$1 == "reshow" {printf "%s ", $2}' "$work/probe.out")

  echo "$round program first $p_first" >>"$raw"
  echo "$round program again $p_again" >>"$raw"
  echo "$round reference first $r_first" >>"$raw"
  echo "$round reference again $r_again" >>"$raw"
  # "frame": the probe saw the frame's map in place of the popup's own (HoverMapProbe.cpp).
  [ "$p_by" = client ] || p_first="$p_first ($p_by)"
  [ "$r_by" = client ] || r_first="$r_first ($r_by)"
  echo "round $round: program first $p_first, again $p_again (of $p_all); reference first $r_first, again $r_again (of $r_all)"
done

python3 - "$raw" <<'PY'
import collections, statistics, sys
v = collections.defaultdict(dict)
for line in open(sys.argv[1]):
    r, side, what, ms = line.split()
    v[int(r)][side + "-" + what] = float(ms)
rounds = sorted(v)
print()
print("| round | program first show (ms) | reference first show (ms) | ratio | program show again (ms) | reference show again (ms) | ratio |")
print("|---|---|---|---|---|---|---|")
for r in rounds:
    f = v[r]
    print(f"| {r} | {f['program-first']:.3f} | {f['reference-first']:.3f} | {f['program-first'] / f['reference-first']:.3f}"
          f" | {f['program-again']:.3f} | {f['reference-again']:.3f} | {f['program-again'] / f['reference-again']:.3f} |")
def summary(what):
    p = [v[r]["program-" + what] for r in rounds]
    b = [v[r]["reference-" + what] for r in rounds]
    ratios = [x / y for x, y in zip(p, b)]
    q = statistics.quantiles(ratios, n=4) if len(ratios) > 1 else ratios * 3
    return statistics.median(p), statistics.median(b), statistics.median(ratios), q[0], q[2]
print(f"| median | {summary('first')[0]:.3f} | {summary('first')[1]:.3f} | {summary('first')[2]:.3f}"
      f" | {summary('again')[0]:.3f} | {summary('again')[1]:.3f} | {summary('again')[2]:.3f} |")
print()
for what, name in (("again", "show again"), ("first", "first show")):
    _, _, med, lo, hi = summary(what)
    print(f"{name}: median of per-round ratios {med:.3f} (middle half {lo:.3f} to {hi:.3f}), {len(rounds)} rounds")
PY
