#!/usr/bin/env bash
# Sets up, builds (warnings are errors) and runs the whole test suite.
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
"$root/scripts/setup.sh"
"$root/scripts/build.sh" -DQUV_WERROR=ON
cd "$root/build"
ctest --output-on-failure --parallel "$(nproc)" "$@"
