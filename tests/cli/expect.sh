#!/bin/sh
# Runs a command and checks what a user sees: its exit status, how many lines
# it printed (standard output and error together) and that they match a pattern.
# Usage: expect.sh STATUS LINES PATTERN command [args...]
# LINES "-" takes any number; a PATTERN "!REGEX" must match no line.
want_status=$1 want_lines=$2 pattern=$3
shift 3
out=$("$@" 2>&1)
status=$?
lines=$(printf '%s\n' "$out" | grep -c .)
printf '%s\n' "$out"
echo "-- exit status $status, $lines line(s)"
fail=0
[ "$status" -eq "$want_status" ] || { echo "FAIL expected exit status $want_status"; fail=1; }
[ "$want_lines" = - ] || [ "$lines" -eq "$want_lines" ] || { echo "FAIL expected $want_lines line(s)"; fail=1; }
case $pattern in
  !*) ! printf '%s\n' "$out" | grep -Eq -- "${pattern#!}" || { echo "FAIL output matches: ${pattern#!}"; fail=1; } ;;
  *) printf '%s\n' "$out" | grep -Eq -- "$pattern" || { echo "FAIL output does not match: $pattern"; fail=1; } ;;
esac
exit $fail
