#!/usr/bin/env bash
# Builds with clang under AddressSanitizer and UndefinedBehaviorSanitizer,
# runs the whole test suite there, and gives every fuzz target a short run
# (FUZZ_SECONDS each, default 20) on the readers of outside input.
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
"$root/scripts/setup.sh" clang libclang-rt-14-dev
build="$root/build-sanitize"
CC=clang CXX=clang++ BUILD_DIR="$build" "$root/scripts/build.sh" -DQUV_BENCH=OFF
BUILD_DIR="$build" "$root/scripts/web.sh"  # the browser tests play it beside this build
export ASAN_OPTIONS=detect_leaks=1:abort_on_error=1
export UBSAN_OPTIONS=halt_on_error=1:print_stacktrace=1
(cd "$build" && ctest --output-on-failure --parallel "$(nproc)")
seconds=${FUZZ_SECONDS:-20}
fuzzed=0
for target in "$build"/fuzz/*_fuzz; do
  [ -x "$target" ] || continue
  fuzzed=$((fuzzed + 1))
  corpus=$(mktemp -d)
  echo "fuzzing $(basename "$target") for ${seconds}s"
  "$target" -max_total_time="$seconds" -rss_limit_mb=2048 "$corpus" >"$corpus.log" 2>&1 || {
    tail -40 "$corpus.log"; exit 1; }
  rm -rf "$corpus" "$corpus.log"
done
# No target built (a compiler without libFuzzer) is a failure, not a pass.
[ "$fuzzed" -gt 0 ] || { echo "no fuzz target was built in $build/fuzz"; exit 1; }
echo "sanitizer tests and fuzzing passed ($fuzzed fuzz targets)"
