#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-2.0-or-later
# The license line of every source file: an SPDX-License-Identifier comment
# near its top, in the comment syntax of its language.
#
#   scripts/spdx.sh          adds the line to every tracked source file that lacks it
#   scripts/spdx.sh --check  lists the source files without it (exit status 1 when any)
#
# The line goes first, or right after what must stay first: a #! line (and a
# Python coding line after it), an XML declaration, an HTML doctype. Game
# sources, fixtures, corpora, pictures and other data files are no source
# files: a line added there would change what the tests read.
set -euo pipefail
cd "$(dirname "$0")/.."
identifier="SPDX-License-Identifier: GPL-2.0-or-later"

mode=add
case "${1:-}" in
  "") ;;
  --check) mode=check ;;
  *) echo "usage: scripts/spdx.sh [--check]" >&2; exit 2 ;;
esac

# The comment that carries the identifier in file $1, or nothing when the
# file is no source file.
comment_for() {
  local path=$1 name=${1##*/}
  name=${name%.in}  # a template is of the language it is filled into
  case "$name" in
    *.c | *.cc | *.cpp | *.h | *.hpp | *.js) echo "// $identifier" ;;
    *.css) echo "/* $identifier */" ;;
    *.sh | *.py | *.cmake | CMakeLists.txt | *.desktop) echo "# $identifier" ;;
    *.html | *.xml | *.svg) echo "<!-- $identifier -->" ;;
    *.[1-9]) echo ".\\\" $identifier" ;;
    *.*) ;;
    *)  # no extension: a script by its #! line
      if head -n 1 "$path" | grep -qE '^#!.*\b(ba|da)?sh\b|^#!.*python'; then echo "# $identifier"; fi ;;
  esac
}

# How many of the first lines of file $1 must stay before the comment.
lines_kept_first() {
  local path=$1 first second
  first=$(head -n 1 "$path")
  second=$(sed -n 2p "$path")
  case "$first" in
    '#!'*)
      if [[ "$second" =~ ^#.*coding[:=] ]]; then echo 2; else echo 1; fi ;;
    '<?xml'* | '<!doctype'* | '<!DOCTYPE'*) echo 1 ;;
    *) echo 0 ;;
  esac
}

has_identifier() {
  head -n 5 "$1" | grep -qF "SPDX-License-Identifier:"
}

lacking=0
while IFS= read -r -d '' path; do
  [ -f "$path" ] && [ ! -L "$path" ] || continue
  case "$path" in
    fuzz/corpus/* | */fixtures/* | examples/*) continue ;;
  esac
  comment=$(comment_for "$path")
  [ -n "$comment" ] || continue
  has_identifier "$path" && continue
  if [ "$mode" = check ]; then
    echo "$path"
    lacking=$((lacking + 1))
    continue
  fi
  kept=$(lines_kept_first "$path")
  tmp="$path.spdx-tmp"
  { head -n "$kept" "$path"; printf '%s\n' "$comment"; tail -n +"$((kept + 1))" "$path"; } >"$tmp"
  chmod --reference="$path" "$tmp"
  mv "$tmp" "$path"
  echo "added: $path"
done < <(git ls-files -z)

if [ "$mode" = check ] && [ "$lacking" -gt 0 ]; then
  echo "$lacking source files lack the line \"$identifier\" (scripts/spdx.sh adds it)" >&2
  exit 1
fi
