#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-2.0-or-later
# Runs the benchmarks (Google Benchmark, times) and measures each performance
# budget, printing its figure beside its limit. Instruction counts come from
# callgrind, which gives the same count on every run; times move between runs
# on a shared machine, so compare two times only from the same run.
#
#   scripts/bench.sh            benchmarks, then the budgets
#   BENCH_TIMES=0 scripts/bench.sh   the budgets only
#
# Exit status 1 when a budget is exceeded.
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
"$root/scripts/setup.sh" valgrind time
"$root/scripts/build.sh" >/dev/null
build="$root/build"
cmake --build "$build" --target quv quv_bench quv_bench_source quv_bench_picture >/dev/null
quv="$build/quv"
work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT

if [ "${BENCH_TIMES:-1}" != 0 ]; then
  "$build/bench/quv_bench" --benchmark_min_time=0.2
  echo
fi

# callgrind's total instruction count of a command run in the current folder
# (its exit status does not matter: a key script that ends exits with 2).
instructions() {
  valgrind --tool=callgrind --callgrind-out-file="$work/callgrind.out" "$@" >/dev/null 2>"$work/callgrind.err" || true
  sed -n 's/.*Collected : \([0-9]*\).*/\1/p' "$work/callgrind.err"
}

# The inclusive instructions of the named functions in the last callgrind run.
inclusive_of() {
  callgrind_annotate --inclusive=yes --threshold=100 "$work/callgrind.out" |
    awk -v names="$*" 'BEGIN { n = split(names, f, " ") }
      { for (i = 1; i <= n; ++i) if (index($0, ":" f[i] " [") > 0) { gsub(",", "", $1); s += $1 } }
      END { print s + 0 }'
}

failed=0
report() {  # NAME FIGURE LIMIT UNIT
  local verdict=within
  if awk -v a="$2" -v b="$3" 'BEGIN { exit !(a > b) }'; then verdict=OVER; failed=1; fi
  printf '%-58s %14s  limit %12s %s  %s\n' "$1" "$2" "$3" "$4" "$verdict"
}

echo "Budgets (instruction counts from callgrind; $(valgrind --version))"

# A turn of the demo's walkthrough, headless, pictures off: F12 is typed at
# the first prompt (after the one-key answer to the restore question), so the
# only pictures decoded are the two shown before it, in both runs alike. The
# whole walkthrough minus the run that stops after its first command, divided
# by the commands after the first (one a line).
mkdir "$work/turn"
cp -r "$root/examples/demo.adv" "$root/examples/pictures" "$work/turn/"
keys="$root/examples/walkthrough.keys"
(cd "$work/turn" && "$quv" --compile demo >/dev/null 2>&1)
{ head -c 1 "$keys"; printf '{F12}'; tail -c +2 "$keys"; } >"$work/turn/whole.keys"
head -n 1 "$work/turn/whole.keys" >"$work/turn/first.keys"
commands=$(($(wc -l <"$work/turn/whole.keys") - 1))
whole=$(cd "$work/turn" && instructions "$quv" --keys=whole.keys --seed=1 -b demo)
first=$(cd "$work/turn" && instructions "$quv" --keys=first.keys --seed=1 -b demo)
report "turn: demo walkthrough, per command ($commands commands)" $(((whole - first) / commands)) 300000 instructions

# Start-up to the first prompt (the restore question) of the compiled demo,
# headless, the whole process; its folder has no pictures, so the decoding of
# the intro picture (a budget of its own) is left out.
mkdir "$work/start"
cp "$work/turn/demo.quv" "$work/start/"
: >"$work/start/none.keys"
report "start-up: demo.quv to the first prompt" \
  "$(cd "$work/start" && instructions "$quv" --keys=none.keys -b demo)" 1000000 instructions
report "start-up: quv --help" "$(instructions "$quv" --help)" 1000000 instructions

# A whole run of one command, the whole process: start, the restore question
# answered, one command, then quit confirmed, no save, no other game. From the
# demo's source and from its compiled file, each in a folder without its
# pictures.
mkdir "$work/one" "$work/one/source"
cp "$work/turn/demo.quv" "$work/one/"
cp "$root/examples/demo.adv" "$work/one/source/"
printf 'nexamine cloak\nquit\nynn' >"$work/one/one.keys"
cp "$work/one/one.keys" "$work/one/source/"
report "one command: demo source, start to quit" \
  "$(cd "$work/one/source" && instructions "$quv" --keys=one.keys --seed=1 demo)" 1000000 instructions
report "one command: demo.quv, start to quit" \
  "$(cd "$work/one" && instructions "$quv" --keys=one.keys --seed=1 -b demo)" 1000000 instructions

# Compiling the generated game at the table and pool limits: everything but
# zlib's deflate of the compiled dump, per byte of source.
read -r main_file source_bytes _ < <("$build/bench/quv_bench_source" "$work/limits")
total=$(cd "$work/limits" && instructions "$quv" --compile game)
[ -f "$work/limits/game.quv" ] || { echo "bench.sh: the game at the limits did not compile" >&2; exit 1; }
deflate=$(inclusive_of deflateInit2_ deflate deflateEnd deflateBound)
report "compile: game at the limits ($source_bytes bytes), all but deflate, per byte" \
  "$(awk -v t="$total" -v d="$deflate" -v b="$source_bytes" 'BEGIN { printf "%.1f", (t - d) / b }')" 60 instructions
echo "    (whole process $total, of it zlib's deflate $deflate)"

# quv --check of the same game, against its compile: an editor may run it on
# every save. Its pictures are missing, so each is only looked for.
checked=$(cd "$work/limits" && instructions "$quv" --check game)
report "check: game at the limits, against its compile" \
  "$(awk -v c="$checked" -v t="$total" 'BEGIN { printf "%.2f", c / t }')" 3 times
echo "    (whole process $checked)"

# quv --decompile and quv --index of a game of 32,000 nouns whose rules name
# nouns from all over them, against its compile: each rule line is named
# and compiled back. The index also runs the check and writes the page.
read -r _ nouns_bytes _ < <("$build/bench/quv_bench_source" "$work/nouns" nouns)
nouns_compiled=$(cd "$work/nouns" && instructions "$quv" --compile game)
mkdir "$work/nouns/back"
cp "$work/nouns/game.quv" "$work/nouns/back/"
decompiled=$(cd "$work/nouns/back" && instructions "$quv" --decompile game)
[ -f "$work/nouns/back/game.adv" ] || { echo "bench.sh: the game of many nouns did not decompile" >&2; exit 1; }
report "decompile: game of many nouns, against its compile" \
  "$(awk -v d="$decompiled" -v c="$nouns_compiled" 'BEGIN { printf "%.2f", d / c }')" 2 times
indexed=$(cd "$work/nouns/back" && instructions "$quv" --index="$work/nouns/index" game.quv)
report "index: game of many nouns, against its compile" \
  "$(awk -v i="$indexed" -v c="$nouns_compiled" 'BEGIN { printf "%.2f", i / c }')" 6 times
echo "    (whole processes: compile $nouns_compiled of $nouns_bytes bytes, decompile $decompiled, index $indexed)"

# A picture: load_picture, the blit to the screen included, against libpng
# reading the rows of the same file as they are stored, for smooth,
# photo-like and noisy pictures in true colour, palette and grey. Only the
# decoding is counted, not the process around it.
mkdir "$work/pictures"
"$build/bench/quv_bench_picture" write "$work/pictures"
decoding() {  # quv|libpng FILE
  valgrind --tool=callgrind --callgrind-out-file="$work/picture.out" --toggle-collect='*decode_with_*' \
    "$build/bench/quv_bench_picture" "$1" "$2" >/dev/null 2>"$work/callgrind.err" || true
  sed -n 's/.*Collected : \([0-9]*\).*/\1/p' "$work/callgrind.err"
}
for file in "$work/pictures"/*.png; do
  ours=$(decoding quv "$file")
  theirs=$(decoding libpng "$file")
  name=$(basename "$file" .png)
  report "picture: ${name/_/ } ($ours vs libpng $theirs)" \
    "$(awk -v a="$ours" -v b="$theirs" 'BEGIN { printf "%.3f", a / b }')" 0.8 "x libpng"
done

# Peak memory of the game at the limits played headless, long enough for
# every undo level to be taken (160 commands): the heap at its peak (massif)
# and the program's static data (the screen among it).
{
  printf 'n'
  for i in $(seq 1 40); do printf 'look\nnorth\nexamine obj%d\nget obj%d\n' "$i" "$i"; done
} >"$work/limits/play.keys"
(cd "$work/limits" && valgrind --tool=massif --massif-out-file="$work/massif.out" "$quv" --keys=play.keys --seed=1 -b game \
  >/dev/null 2>&1 || true)
heap=$(sed -n 's/^mem_heap_B=//p' "$work/massif.out" | sort -n | tail -1)
static=$(size "$quv" | awk 'NR == 2 { print $2 + $3 }')
report "memory: game at the limits, peak heap + static data" \
  "$(awk -v h="$heap" -v s="$static" 'BEGIN { printf "%.2f", (h + s) / 1000000 }')" 6 MB
echo "    (heap peak $heap bytes, static data $static bytes)"

# The maximum resident set of the same run, the whole process (the pages of
# the program, the C library and the loader that it touches included), from
# the source and from the compiled file. Address layout randomisation moves
# where mappings start against the pages the kernel maps around a fault, so
# the runs are made without it, which gives the same figure every time.
resident() {  # quv options...
  (cd "$work/limits" && { /usr/bin/time -f '%M' setarch "$(uname -m)" -R "$quv" "$@" >/dev/null 2>"$work/time.err" || true; } &&
    tail -1 "$work/time.err")
}
for from in source compiled; do
  if [ "$from" = source ]; then kib=$(resident --keys=play.keys --seed=1 game); else kib=$(resident --keys=play.keys --seed=1 -b game); fi
  report "memory: game at the limits from the $from, maximum resident set" \
    "$(awk -v k="$kib" 'BEGIN { printf "%.2f", k * 1024 / 1000000 }')" 6 MB
  echo "    ($kib KiB)"
done

exit $failed
