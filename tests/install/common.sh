# SPDX-License-Identifier: GPL-2.0-or-later
# Shared by the install tests: sourced with the build folder, the source
# folder and a scratch folder of the test's own as $1, $2 and $3.
set -euo pipefail
build=$1
source_dir=$2
scratch=$3

fail() {
    echo "FAIL: $*" >&2
    exit 1
}

# Fails unless the programs named are installed (they come from scripts/setup.sh).
need() {
    for program in "$@"; do
        command -v "$program" >/dev/null || fail "$program is not installed (scripts/setup.sh installs it)"
    done
}

# Fails unless file $1 holds the text $2.
expect_in() {
    grep -qF -- "$2" "$1" || { cat "$1" >&2; fail "$1 lacks: $2"; }
}

# Copies the demo from an installed share folder $1 into a fresh folder $2,
# plays its walkthrough there with the quv $3 and checks that it ends as it
# should.
play_installed_demo() {
    local share=$1 folder=$2 quv=$3
    rm -rf "$folder"
    mkdir -p "$folder"
    cp -r "$share/quv/examples/." "$folder/"
    (cd "$folder" && "$quv" --keys=walkthrough.keys --transcript=transcript.txt --seed=1 demo) \
        || fail "the installed quv could not play the demo (status $?)"
    expect_in "$folder/transcript.txt" "Outside the Owl House"
    expect_in "$folder/transcript.txt" "You have won with 70 points!"
    (cd "$folder" && "$quv" --test=demo.test demo >"$folder/tests.txt") \
        || { cat "$folder/tests.txt" >&2; fail "the installed demo's walkthrough tests failed"; }
}

# Checks that the quv $1 finds its window module and SDL2: with a video
# driver that does not exist, opening the window fails in SDL itself.
expect_window_module_found() {
    local quv=$1 folder=$2 status=0
    (cd "$folder" && SDL_VIDEODRIVER=no-such-driver "$quv" demo </dev/null >/dev/null 2>"$scratch/window.err") \
        || status=$?
    [ "$status" -eq 1 ] || fail "opening the window ended with status $status, not 1"
    expect_in "$scratch/window.err" "GrSetMode: no-such-driver not available"
}

rm -rf "$scratch"
mkdir -p "$scratch"
