#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-2.0-or-later
# The fault campaign, repeatable: a full disk (on a small tmpfs mounted for
# the purpose), kills of a quv that is saving, and special files (a pipe
# nobody writes to, a link to /dev/zero, a folder) in place of every file the
# program reads or writes. Each case says "ok" or "FAIL"; a case that cannot
# run here says "SKIPPED" and why. Exits 1 when any case failed.
#
#   scripts/faults.sh            uses build/quv ($BUILD_DIR/quv), built when missing
#   KILLS=400 scripts/faults.sh  kills of a saving quv (default 200)
set -uo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
build="${BUILD_DIR:-$root/build}"
case "$build" in /*) ;; *) build="$root/$build" ;; esac
[ -x "$build/quv" ] || BUILD_DIR="$build" "$root/scripts/build.sh" >/dev/null || exit 1
quv="$build/quv"
kills=${KILLS:-200}
wait_at_most=10  # seconds: a case that runs longer hangs

work=$(mktemp -d)
mounted=""
cleanup() {
  [ -n "$mounted" ] && umount "$mounted" 2>/dev/null
  rm -rf "$work"
}
trap cleanup EXIT

failures=0
skipped=0
ok() { echo "ok       $*"; }
fail() { echo "FAIL     $*"; failures=$((failures + 1)); }
skip() { echo "SKIPPED  $*"; skipped=$((skipped + 1)); }
check() {  # check DESCRIPTION COMMAND...: ok when the command succeeds
  local what=$1
  shift
  if "$@"; then ok "$what"; else fail "$what"; fi
}

# Runs quv in folder $1 with the rest as arguments: $status, $out and $err.
run() {
  local dir=$1
  shift
  (cd "$dir" && timeout "$wait_at_most" "$quv" "$@" >"$work/out" 2>"$work/err" </dev/null)
  status=$?
  out=$(cat "$work/out")
  err=$(cat "$work/err")
}
finished() { [ "$status" -ne 124 ]; }
said() { [[ "$out$err" == *"$1"* ]]; }
no_temporaries() { [ -z "$(find "$1" -name '*.tmp*' -print -quit)" ]; }

# A small game (a place, a ring to carry, saving, a picture) and the key
# scripts that play it.
make_game() {
  mkdir -p "$1"
  rm -rf "$1/game.adv"
  keys "$1/play.keys" 'n'
  keys "$1/save.keys" $'nget ring\nsave\n1'
  keys "$1/drop.keys" $'nget ring\ndrop ring\nsave\n1'
  keys "$1/restore.keys" 'y1'
  keys "$1/shot.keys" 'n{PrtSc}'
  cat >"$1/game.adv" <<'EOF'
[System]
StartLocation=1
[Sysmsg]
#1,Not understood.
#10,Done.
#12,You carry:
#14,nothing.
#21,Save slot?
#22,Restore slot?
#23,Restore?
#29,File problem.
[Verbs]
#11,i
#14,get
#15,drop
#21,save
#22,restore
[Nouns]
#4,ring
[Locations]
#1,Hall,hall.png,0
A bare hall.
[Objects]
#1,a ring,1,1,ring
EOF
}
keys() { printf '%s' "$2" >"$1"; }

# ------------------------------------------------------------------ full disk
# Every file the program writes, on a disk with no room left: nothing is
# reported as written, no earlier file is damaged, no temporary file stays.
full_disk() {
  local disk="$work/disk"
  mkdir -p "$disk"
  if ! mount -t tmpfs -o size=4m tmpfs "$disk" 2>/dev/null; then
    skip "full disk: cannot mount a tmpfs here (needs root); the cases of a full disk were not run"
    return
  fi
  mounted="$disk"
  make_game "$disk"
  run "$disk" -c game
  run "$disk" game --keys=save.keys
  run "$disk" game --keys=shot.keys
  mkdir -p "$work/before"
  cp "$disk/game.quv" "$disk/game.sv1" "$disk/scrshot.bmp" "$work/before/"
  head -c 8M /dev/zero >"$disk/filler" 2>/dev/null  # until the disk is full
  if [ "$(df --output=avail "$disk" | tail -1)" -ne 0 ]; then
    fail "full disk: the tmpfs still has room after filling it"
    return
  fi

  run "$disk" -c game
  check "full disk: compiling says the file cannot be written (status 1)" \
    test "$status" -eq 1 -a "$err" = "Error: Cannot write file game.quv!"
  check "full disk: the earlier compiled game file is unchanged" cmp -s "$disk/game.quv" "$work/before/game.quv"

  run "$disk" game --keys=drop.keys --transcript=-
  check "full disk: a save says File problem (message 29)" said "File problem."
  check "full disk: the earlier save of the slot is unchanged" cmp -s "$disk/game.sv1" "$work/before/game.sv1"

  run "$disk" game --keys=shot.keys
  check "full disk: the earlier screenshot is unchanged" cmp -s "$disk/scrshot.bmp" "$work/before/scrshot.bmp"

  run "$disk" game --keys=play.keys --transcript=transcript.txt
  check "full disk: a transcript cut short is said once on standard error, status 2" \
    test "$status" -eq 2 -a "$(grep -c transcript <<<"$err")" -eq 1

  check "full disk: no temporary file is left behind" no_temporaries "$disk"
  umount "$disk" && mounted=""
}

# /dev/full fails every write, with no mount needed.
device_full() {
  local dir="$work/device_full"
  make_game "$dir"
  run "$dir" game --keys=play.keys --transcript=/dev/full
  check "/dev/full as the transcript: said on standard error, status 2" \
    test "$status" -eq 2 -a "$(grep -c transcript <<<"$err")" -eq 1
}

# ----------------------------------------------------------- kill during save
# A quv saves the two states of its game to one slot, over and over, and is
# killed at a random moment; the slot file must then be one of the two saves
# whole. A kill between creating the temporary file and renaming it leaves
# that temporary file (no program can clean up after SIGKILL); it is counted
# and removed, and must never be the slot file itself.
kill_during_save() {
  local dir="$work/kills"
  make_game "$dir"
  run "$dir" game --keys=save.keys
  cp "$dir/game.sv1" "$work/save_a"
  run "$dir" game --keys=drop.keys
  cp "$dir/game.sv1" "$work/save_b"
  if cmp -s "$work/save_a" "$work/save_b"; then
    fail "kills: the two states give the same save, so the test would prove nothing"
    return
  fi
  local cycles=''
  for _ in $(seq 3000); do cycles+=$'get ring\nsave\n1drop ring\nsave\n1'; done
  keys "$dir/loop.keys" "n$cycles"

  local bad=0 changed=0 leftovers=0 previous
  previous=$(md5sum <"$dir/game.sv1")
  for _ in $(seq "$kills"); do
    (cd "$dir" && exec "$quv" game --keys=loop.keys >/dev/null 2>&1) &
    local pid=$!
    sleep "0.0$((RANDOM % 90 + 10))"
    kill -KILL "$pid" 2>/dev/null
    wait "$pid" 2>/dev/null
    if ! cmp -s "$dir/game.sv1" "$work/save_a" && ! cmp -s "$dir/game.sv1" "$work/save_b"; then
      bad=$((bad + 1))
      cp "$dir/game.sv1" "$work/bad_save_$bad" 2>/dev/null
    fi
    local now
    now=$(md5sum <"$dir/game.sv1")
    [ "$now" != "$previous" ] && changed=$((changed + 1))
    previous=$now
    for temporary in "$dir"/game.sv1.tmp*; do
      [ -e "$temporary" ] || continue
      leftovers=$((leftovers + 1))
      rm -f "$temporary"
    done
  done
  check "kills: after each of $kills kills the slot file is a whole old or new save ($bad were not; the slot changed between $changed kills; $leftovers temporary files left by kills)" \
    test "$bad" -eq 0
  check "kills: the kills landed while saves were under way (the slot changed between kills)" test "$changed" -gt 0
}

# ------------------------------------------------------------ special files
# plant KIND PATH: a pipe nobody writes to, a link to /dev/zero or a folder.
plant() {
  rm -rf "$2"
  case $1 in
    fifo) mkfifo "$2" ;;
    zero) ln -s /dev/zero "$2" ;;
    folder) mkdir "$2" ;;
  esac
}

special_files() {
  local kind dir label
  for kind in fifo zero folder; do
    dir="$work/special_$kind"
    case $kind in
      fifo) label="a pipe" ;;
      zero) label="a link to /dev/zero" ;;
      folder) label="a folder" ;;
    esac
    make_game "$dir"
    (cd "$dir" && "$quv" -c game >/dev/null 2>&1)

    plant "$kind" "$dir/game.adv"
    run "$dir" -t game --keys=play.keys
    check "$label as the source file: not found, at once" \
      test "$status" -eq 1 -a "$err" = "Error: File game.adv not found!"
    run "$dir" game --keys=play.keys
    check "$label as the source file: the compiled game is played instead" \
      test "$status" -eq 2 -a "$err" = "quv: the key script ended"

    plant "$kind" "$dir/game.quv"
    run "$dir" -b game --keys=play.keys
    check "$label as the compiled game file: not found, at once" \
      test "$status" -eq 1 -a "$err" = "Error: File game.quv not found!"
    run "$dir" game --keys=play.keys
    check "$label as both game files: neither is found, at once" \
      test "$status" -eq 1 -a "$err" = "Error: Cannot find file game.adv nor file game.quv!"

    make_game "$dir"
    printf '@inc.adv\n' >>"$dir/game.adv"
    plant "$kind" "$dir/inc.adv"
    run "$dir" -t game --keys=play.keys
    check "$label as an include file: error 3, at once" said "Error 3 at line 25 in file game.adv:"
    make_game "$dir"

    plant "$kind" "$dir/game.sv1"
    run "$dir" game --keys=restore.keys --transcript=-
    check "$label as a slot file: File problem (message 29), at once" said "Restore?y"$'\n'"Restore slot?1"$'\n'"File problem."
    run "$dir" game --keys=save.keys --transcript=-
    if [ "$kind" = folder ]; then
      check "$label as a slot file: a save says File problem, the folder stays" \
        test -d "$dir/game.sv1" -a "$(grep -c 'File problem' <<<"$out")" -eq 1 -a "$status" -eq 2
    else
      check "$label as a slot file: a save replaces it with a saved game" \
        test -f "$dir/game.sv1" -a ! -L "$dir/game.sv1"
    fi

    plant "$kind" "$dir/hall.png"
    run "$dir" game --keys=play.keys
    check "$label as a picture: played without it, at once" test "$status" -eq 2
    rm -rf "$dir/hall.png"

    plant "$kind" "$dir/scrshot.bmp"
    run "$dir" game --keys=shot.keys
    if [ "$kind" = folder ]; then
      check "$label as scrshot.bmp: stays a folder, play goes on" test "$status" -eq 2 -a -d "$dir/scrshot.bmp"
    else
      check "$label as scrshot.bmp: replaced by a screenshot, /dev/zero untouched" \
        test "$status" -eq 2 -a -f "$dir/scrshot.bmp" -a ! -L "$dir/scrshot.bmp" -a -c /dev/zero
    fi

    # The options' files may be pipes: the program waits for their other end
    # as it waits for standard input. Given one, it plays. (Each other end
    # gives up after a while, so that a failure leaves nothing behind.)
    case $kind in
      fifo)
        plant fifo "$dir/keys.fifo"
        (timeout "$wait_at_most" sh -c 'printf n >"$1"' - "$dir/keys.fifo" &)
        run "$dir" game --keys=keys.fifo
        check "a pipe as the key script: read from its writer" test "$status" -eq 2
        plant fifo "$dir/font.fifo"
        (timeout "$wait_at_most" sh -c 'gzip -dc /usr/share/consolefonts/cp865-8x14.psf.gz >"$1"' - "$dir/font.fifo" &)
        run "$dir" game --keys=play.keys --font=font.fifo
        check "a pipe as the font: read from its writer" test "$status" -eq 2
        plant fifo "$dir/transcript.fifo"
        (timeout "$wait_at_most" cat "$dir/transcript.fifo" >"$work/transcript_read" &)
        run "$dir" game --keys=play.keys --transcript=transcript.fifo
        sleep 0.2
        check "a pipe as the transcript: written to its reader" grep -q "Restore?n" "$work/transcript_read"
        ;;
      zero)
        plant zero "$dir/keys.zero"
        run "$dir" game --keys=keys.zero
        check "/dev/zero as the key script: refused as too large (status 2)" \
          test "$status" -eq 2 -a "$err" = "quv: cannot read the key script keys.zero: it is larger than 16 MB"
        plant zero "$dir/font.zero"
        run "$dir" game --keys=play.keys --font=font.zero
        check "/dev/zero as the font: refused (status 2)" test "$status" -eq 2 && said "font.zero"
        run "$dir" game --keys=play.keys --transcript=/dev/zero
        check "/dev/zero as the transcript: played, the text goes nowhere" test "$status" -eq 2
        ;;
      folder)
        run "$dir" game --keys=.
        check "a folder as the key script: refused (status 2)" \
          test "$status" -eq 2 -a "$err" = "quv: cannot read the key script .: Is a directory"
        run "$dir" game --keys=play.keys --font=.
        check "a folder as the font: refused (status 2)" test "$status" -eq 2 && said "Is a directory"
        run "$dir" game --keys=play.keys --transcript=.
        check "a folder as the transcript: refused (status 2)" test "$status" -eq 2
        ;;
    esac
  done
}

full_disk
device_full
kill_during_save
special_files
echo "faults: $failures failed, $skipped skipped"
[ "$failures" -eq 0 ]
