#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-2.0-or-later
# Runs every libFuzzer target for SECONDS (default 60), all at once, each
# from its corpus in fuzz/corpus/NAME/ (when it has one), and prints one line per target: the
# executions, their rate, the coverage, the inputs it kept and its findings.
# The targets are built under AddressSanitizer and UndefinedBehaviorSanitizer
# in build-sanitize/ (or $BUILD_DIR) when they are not there yet.
#
#   scripts/fuzz.sh [SECONDS]
#   FUZZ_JOBS=4 scripts/fuzz.sh 600   at most 4 targets at a time
#
# The corpora stay as they are: what a run finds new goes to a scratch
# folder. A finding (a crash, a sanitizer report, a hang, a leak) is kept in
# $BUILD_DIR/fuzz-findings/ with its log, and the script exits 1.
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
seconds=${1:-60}
build="${BUILD_DIR:-$root/build-sanitize}"
case "$build" in /*) ;; *) build="$root/$build" ;; esac
if ! ls "$build"/fuzz/*_fuzz >/dev/null 2>&1; then
  "$root/scripts/setup.sh" clang libclang-rt-14-dev
  CC=clang CXX=clang++ BUILD_DIR="$build" "$root/scripts/build.sh" -DQUV_BENCH=OFF >/dev/null
fi
targets=("$build"/fuzz/*_fuzz)
[ -x "${targets[0]}" ] || { echo "fuzz: no fuzz target was built in $build/fuzz"; exit 1; }
jobs=${FUZZ_JOBS:-${#targets[@]}}

export ASAN_OPTIONS=detect_leaks=1:abort_on_error=1
export UBSAN_OPTIONS=halt_on_error=1:print_stacktrace=1
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
findings="$build/fuzz-findings"
mkdir -p "$findings"

# fuzz TARGET: one run, its log in $work/NAME.log.
fuzz() {
  local target=$1 name
  name=$(basename "$target" _fuzz)
  local seeds=()
  [ -d "$root/fuzz/corpus/$name" ] && seeds=("$root/fuzz/corpus/$name")
  mkdir -p "$work/$name"
  # Standard output and error of the code under test are closed (the
  # readers' messages would fill the log); libFuzzer's own and the
  # sanitizers' reports still reach the log.
  "$target" -max_total_time="$seconds" -timeout=10 -rss_limit_mb=2048 -close_fd_mask=3 \
    -print_final_stats=1 -artifact_prefix="$findings/$name-" \
    "$work/$name" "${seeds[@]}" >"$work/$name.log" 2>&1
}

touch "$work/started"
echo "fuzzing ${#targets[@]} targets for ${seconds}s each, $jobs at a time"
running=0
for target in "${targets[@]}"; do
  if [ "$running" -ge "$jobs" ]; then
    wait -n || true
    running=$((running - 1))
  fi
  fuzz "$target" &
  running=$((running + 1))
done
wait || true

# One line per target from its log: libFuzzer's last status line (cov:,
# corp:) and its final statistics.
stat() { sed -n "s/^stat::$1: *//p" "$log" | tail -1; }
found=0
for target in "${targets[@]}"; do
  name=$(basename "$target" _fuzz)
  log="$work/$name.log"
  last=$(grep -E '^#[0-9]+' "$log" | tail -1)
  cov=$(sed -n 's/.* cov: \([0-9]*\).*/\1/p' <<<"$last")
  corp=$(sed -n 's/.* corp: \([0-9]*\)\/.*/\1/p' <<<"$last")
  crashes=$(find "$findings" -name "$name-*" -newer "$work/started" | wc -l)
  if grep -qE 'ERROR: (libFuzzer|AddressSanitizer|LeakSanitizer)|runtime error:|==ERROR' "$log" || [ "$crashes" -gt 0 ]; then
    found=1
    cp "$log" "$findings/$name.log"
    status="FINDING (see $findings/$name.log)"
  else
    status="no findings"
  fi
  printf '%-17s %10s runs %7s/s  cov %5s  corpus %5s  rss %5s MB  %s\n' "$name" \
    "$(stat number_of_executed_units)" "$(stat average_exec_per_sec)" "${cov:-?}" \
    "${corp:-?}" "$(stat peak_rss_mb)" "$status"
done
[ "$found" -eq 0 ]
