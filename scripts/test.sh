#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-2.0-or-later
# Sets up, builds (warnings are errors) and the web player, and runs the
# whole test suite.
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
"$root/scripts/setup.sh"
"$root/scripts/build.sh" -DQUV_WERROR=ON
"$root/scripts/web.sh"
cd "$root/build"
ctest --output-on-failure --parallel "$(nproc)" "$@"
