#!/usr/bin/env bash
# Sets up, builds (warnings are errors) and the web player, and runs the
# whole test suite.
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
"$root/scripts/setup.sh"
"$root/scripts/build.sh" -DQUV_WERROR=ON
"$root/scripts/web.sh"
cd "$root/build"
ctest --output-on-failure --parallel "$(nproc)" "$@"
