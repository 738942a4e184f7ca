#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-2.0-or-later
# Every tracked source file carries the project's SPDX license line
# (scripts/spdx.sh --check names those that do not).
source "$(dirname "$0")/common.sh"
need git
git -C "$source_dir" rev-parse --git-dir >/dev/null 2>&1 || fail "$source_dir is no git checkout"
"$source_dir/scripts/spdx.sh" --check >"$scratch/lacking.txt" 2>&1 \
    || { cat "$scratch/lacking.txt" >&2; fail "source files lack the SPDX line (run scripts/spdx.sh)"; }
echo "license lines: ok"
