#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-2.0-or-later
# Builds with clang under AddressSanitizer and UndefinedBehaviorSanitizer,
# runs the whole test suite there, and gives every fuzz target a short run
# from its corpus (scripts/fuzz.sh, FUZZ_SECONDS each, default 20).
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
"$root/scripts/setup.sh" clang libclang-rt-14-dev
build="$root/build-sanitize"
CC=clang CXX=clang++ BUILD_DIR="$build" "$root/scripts/build.sh" -DQUV_BENCH=OFF
BUILD_DIR="$build" "$root/scripts/web.sh"  # the browser tests play it beside this build
export ASAN_OPTIONS=detect_leaks=1:abort_on_error=1
export UBSAN_OPTIONS=halt_on_error=1:print_stacktrace=1
(cd "$build" && ctest --output-on-failure --parallel "$(nproc)")
BUILD_DIR="$build" "$root/scripts/fuzz.sh" "${FUZZ_SECONDS:-20}"
echo "sanitizer tests and fuzzing passed"
