#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-2.0-or-later
# The manual pages, as the build made them from docs/man: groff and man render
# them without a single warning, they carry the project's version, and each
# documents every option its program's --help lists.
source "$(dirname "$0")/common.sh"
need groff man
man_dir="$build/man"

for page in quv.1 quvpic.1; do
    groff -ww -man -z "$man_dir/$page" 2>"$scratch/groff.err" || fail "groff failed on $page"
    [ ! -s "$scratch/groff.err" ] || { cat "$scratch/groff.err" >&2; fail "groff warns about $page"; }
    LC_ALL=C.UTF-8 MANWIDTH=80 man --warnings -l "$man_dir/$page" >"$scratch/$page.txt" 2>"$scratch/man.err" \
        || fail "man -l failed on $page"
    [ ! -s "$scratch/man.err" ] || { cat "$scratch/man.err" >&2; fail "man warns about $page"; }
    [ "$(wc -l <"$scratch/$page.txt")" -gt 20 ] || fail "$page renders almost empty"
    expect_in "$scratch/$page.txt" "Q.U.V. ${QUV_VERSION:?the test is run with the project version}"
done

# Every long option of a --help text, as the rendered page spells it.
documents_every_option() {
    local help=$1 page=$2
    local options
    options=$(grep -oE -- '--[a-z][a-z-]*' "$help" | sort -u)
    [ -n "$options" ] || fail "no options found in $help"
    for option in $options; do
        grep -qF -- "$option" "$scratch/$page.txt" || fail "$page does not document $option"
    done
}
"$build/quv" --help >"$scratch/quv.help"
documents_every_option "$scratch/quv.help" quv.1
"$build/tools/quvpic" --help >"$scratch/quvpic.help"
documents_every_option "$scratch/quvpic.help" quvpic.1

# The sections a reader looks for.
for section in SYNOPSIS OPTIONS KEYS FILES "EXIT STATUS" EXAMPLES; do
    expect_in "$scratch/quv.1.txt" "$section"
done
echo "manual pages: ok"
