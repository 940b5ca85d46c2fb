#!/usr/bin/env bash
# Builds the rich-text reader with a libFuzzer harness (clang; address and
# undefined-behaviour sanitizers) and fuzzes it for FUZZ_SECONDS, starting from
# the help texts under seeds/. Qt itself is not instrumented.
set -euo pipefail
cd "$(dirname "$0")/../.."
seconds=${1:-300}
out=build-fuzz
mkdir -p "$out/corpus" "$out/crashes"

qt_flags=$(pkg-config --cflags Qt6Gui Qt6Core)
qt_libs=$(pkg-config --libs Qt6Gui Qt6Core)
# Rebuild only when a source changed.
if [ ! -x "$out/rich_text_fuzz" ] || [ src/kit/formats/RichTextReader.cpp -nt "$out/rich_text_fuzz" ] \
   || [ tests/fuzz/RichTextFuzz.cpp -nt "$out/rich_text_fuzz" ]; then
  echo "Building $out/rich_text_fuzz"
  clang++ -std=c++20 -g -O1 -fPIC -fno-omit-frame-pointer \
    -fsanitize=fuzzer,address,undefined -fno-sanitize-recover=undefined \
    -Isrc $qt_flags \
    src/kit/formats/RichTextReader.cpp tests/fuzz/RichTextFuzz.cpp \
    $qt_libs -o "$out/rich_text_fuzz"
fi

echo "Fuzzing the rich-text reader for $seconds s"
# Memory is bounded by -rss_limit_mb and -malloc_limit_mb, time per input by -timeout.
set +e
"$out/rich_text_fuzz" "$out/corpus" tests/fuzz/seeds \
  -dict=tests/fuzz/rtf.dict -max_total_time="$seconds" \
  -rss_limit_mb=1024 -malloc_limit_mb=512 -timeout=5 -max_len=65536 \
  -artifact_prefix="$out/crashes/" -print_final_stats=1 >"$out/fuzz.log" 2>&1
status=$?
set -e
grep -vE '^#[0-9]+[[:space:]]+(NEW|REDUCE|pulse)' "$out/fuzz.log" | tail -n 40
exit "$status"
