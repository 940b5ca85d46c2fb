#!/bin/sh
# Runs a program with its start-up marks turned on (Qt logging category
# settings.trace) until it writes the given mark, then ends it. Prints all it
# wrote. Fails when the mark does not come within the time allowed, or when the
# program ended on its own before that.
# Usage: until_mark.sh PROGRAM MARK SECONDS
program=$1 mark=$2 seconds=$3
log=$(mktemp)
trap 'rm -f "$log"' EXIT
QT_LOGGING_RULES=settings.trace.debug=true "$program" 2>"$log" >/dev/null &
pid=$!
tries=$((seconds * 10))
found=1
while [ "$tries" -gt 0 ]; do
  if grep -qxF "settings.trace: $mark" "$log"; then found=0; break; fi
  kill -0 "$pid" 2>/dev/null || break
  tries=$((tries - 1))
  sleep 0.1
done
# A moment longer: a program that would end at the mark has ended by then.
[ "$found" -eq 0 ] && sleep 0.5
running=0
kill "$pid" 2>/dev/null || running=1
wait "$pid" 2>/dev/null
cat "$log"
[ "$found" -eq 0 ] || { echo "no mark \"$mark\" within $seconds s"; exit 1; }
[ "$running" -eq 0 ] || { echo "the program ended by itself"; exit 1; }
exit 0
