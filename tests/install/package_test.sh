#!/usr/bin/env bash
# The Debian package: cpack builds it with the right dependencies; it
# installs system-wide with dpkg -i, the installed quv plays the demo from a
# folder far from the source and build folders, man finds its page, and
# dpkg -r takes every file away again. Needs root (or sudo without a
# password), as on the CI machine.
source "$(dirname "$0")/common.sh"
need cpack dpkg dpkg-deb dpkg-shlibdeps flock man

as_root=()
if [ "$(id -u)" -ne 0 ]; then
    sudo -n true 2>/dev/null || fail "installing the package needs root or password-less sudo"
    as_root=(sudo -n)
fi

# dpkg refuses at once while another program (apt-get, say) holds its lock.
dpkg_retrying() {
    local tries=0
    until "${as_root[@]}" dpkg "$@" >"$scratch/dpkg.out" 2>&1; do
        if grep -q 'lock' "$scratch/dpkg.out" && [ $tries -lt 300 ]; then
            tries=$((tries + 1))
            sleep 1
        else
            cat "$scratch/dpkg.out" >&2
            return 1
        fi
    done
}

cpack -G DEB --config "$build/CPackConfig.cmake" -B "$scratch/package" >"$scratch/cpack.log" 2>&1 \
    || { cat "$scratch/cpack.log" >&2; fail "cpack failed"; }
deb=$(ls "$scratch"/package/quv_*.deb)
version=${QUV_VERSION:?the test is run with the project version in QUV_VERSION}
[ "$(dpkg-deb -f "$deb" Package)" = quv ] || fail "the package is not named quv"
[ "$(dpkg-deb -f "$deb" Version)" = "$version" ] || fail "the package's version is not $version"
depends=$(dpkg-deb -f "$deb" Depends)
# zlib is linked into the programs, so it is no dependency of its own.
for library in libsdl2-2.0-0 libpng16-16; do
    [[ "$depends" == *"$library"* ]] || fail "Depends lacks $library: $depends"
done
# Nothing in the package refers back to where it was built.
dpkg-deb -x "$deb" "$scratch/unpacked"
if grep -rlF -e "$source_dir" -e "$(cd "$build" && pwd)" "$scratch/unpacked" >"$scratch/referring.txt"; then
    fail "these files name the source or build folder: $(cat "$scratch/referring.txt")"
fi
dpkg-deb -c "$deb" >"$scratch/contents.txt"
grep -q ' \./usr/lib/quv/libquv_sdl\.so$' "$scratch/contents.txt" || fail "the package lacks the window module"

# One package test at a time on this machine: the package is installed
# system-wide, so two test runs (from two checkouts) would meet.
exec 9>/tmp/quv-package-test.lock
flock -w 600 9 || fail "another package test holds /tmp/quv-package-test.lock"

# A package left by an earlier, interrupted run goes first.
if dpkg-query -W quv >/dev/null 2>&1; then
    dpkg_retrying -P quv || fail "cannot remove the quv installed before"
fi
dpkg_retrying -i "$deb" || fail "dpkg -i failed"
removed=false
remove_package() {
    $removed || "${as_root[@]}" dpkg -P quv >/dev/null 2>&1 || true
}
trap remove_package EXIT

# A fresh shell far from the source tree, with the installed quv on its PATH.
env -i HOME="$scratch" PATH=/usr/bin:/bin bash -c '
    set -e
    cd "$1"
    cp -r /usr/share/quv/examples demo-copy
    cd demo-copy
    quv --keys=walkthrough.keys --transcript=transcript.txt --seed=1 demo
' play "$scratch" || fail "the installed quv could not play the demo"
expect_in "$scratch/demo-copy/transcript.txt" "You have won with 70 points!"
expect_window_module_found /usr/bin/quv "$scratch/demo-copy"
[ "$(man -w quv)" = /usr/share/man/man1/quv.1 ] || [ "$(man -w quv)" = /usr/share/man/man1/quv.1.gz ] \
    || fail "man does not find quv(1): $(man -w quv 2>&1)"

# The system's triggers have taught the desktop our file types: a file
# manager finds the type of a .quv file and the entry that opens it.
grep -qx 'application/x-quv-game' /usr/share/mime/types || fail "the MIME database lacks application/x-quv-game"
grep -q '^application/x-quv-game=.*quv\.desktop' /usr/share/applications/mimeinfo.cache \
    || fail "the desktop database does not open .quv files with quv.desktop"

installed_files=$(dpkg-query -L quv)
dpkg_retrying -r quv || fail "dpkg -r failed"
removed=true
for file in $installed_files; do
    [ -d "$file" ] || [ ! -e "$file" ] || fail "dpkg -r left $file behind"
done
[ ! -e /usr/lib/quv ] || fail "dpkg -r left /usr/lib/quv behind"
if grep -qx 'application/x-quv-game' /usr/share/mime/types; then fail "the MIME database still knows quv"; fi
# dpkg -r keeps the package's record (for the purge its ldconfig postrm
# allows); the purge drops it, so that no trace of the test remains.
dpkg_retrying -P quv || fail "dpkg -P failed"
! dpkg-query -W quv >/dev/null 2>&1 || fail "dpkg still lists quv after the purge"
echo "package: ok"
