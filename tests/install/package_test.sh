#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-2.0-or-later
# The Debian package: cpack builds it with the right fields and files, lintian
# finds no error and no warning in it, and dpkg installs it into a root of
# its own (dpkg --root, never the machine running the test): there the
# installed quv answers --help and plays the demo's walkthrough from a folder
# far from the source and build folders, the desktop files validate and teach
# a MIME database our types, and dpkg -r takes every file away again.
source "$(dirname "$0")/common.sh"
need cpack dpkg dpkg-deb dpkg-query dpkg-shlibdeps dpkg-parsechangelog file lintian \
    desktop-file-validate appstreamcli update-mime-database update-desktop-database
version=${QUV_VERSION:?the test is run with the project version in QUV_VERSION}
module_dir=${QUV_INSTALL_MODULEDIR:?the test is run with the window module folder in QUV_INSTALL_MODULEDIR}

cpack -G DEB --config "$build/CPackConfig.cmake" -B "$scratch/package" >"$scratch/cpack.log" 2>&1 \
    || { cat "$scratch/cpack.log" >&2; fail "cpack failed"; }
deb=$(ls "$scratch"/package/quv_*.deb)

# The control fields.
field() { dpkg-deb -f "$deb" "$1"; }
[ "$(field Package)" = quv ] || fail "the package is not named quv"
[ "$(field Version)" = "$version" ] || fail "the package's version is not $version"
[ "$(field Section)" = games ] || fail "the package's section is $(field Section), not games"
[[ "$(field Maintainer)" =~ ^[^\<]+\ \<[^@\>]+@[^@\>]+\.[a-z]+\>$ ]] \
    || fail "the maintainer is no name and address: $(field Maintainer)"
depends=$(field Depends)
for library in zlib1g libsdl2-2.0-0 libpng16-16; do
    [[ "$depends" == *"$library"* ]] || fail "Depends lacks $library: $depends"
done
# Desktop caches come from the system's triggers, and the window module is
# no library for ldconfig: the package has no maintainer scripts.
dpkg-deb --ctrl-tarfile "$deb" | tar -t >"$scratch/control-files.txt"
if grep -E 'post|pre' "$scratch/control-files.txt"; then fail "the package has maintainer scripts"; fi

# Every file the package holds, and no other (the web player's and the
# studio's, when they were built, may join).
expected="usr/games/quv
usr/games/quvpic
usr/$module_dir/libquv_edit.so
usr/$module_dir/libquv_sdl.so
usr/share/applications/quv.desktop
usr/share/doc/quv/README.md
usr/share/doc/quv/changelog.gz
usr/share/doc/quv/copyright
usr/share/icons/hicolor/128x128/apps/quv.png
usr/share/icons/hicolor/16x16/apps/quv.png
usr/share/icons/hicolor/24x24/apps/quv.png
usr/share/icons/hicolor/256x256/apps/quv.png
usr/share/icons/hicolor/32x32/apps/quv.png
usr/share/icons/hicolor/48x48/apps/quv.png
usr/share/icons/hicolor/64x64/apps/quv.png
usr/share/icons/hicolor/scalable/apps/quv.svg
usr/share/man/man1/quv.1.gz
usr/share/man/man1/quvpic.1.gz
usr/share/metainfo/org.example.quv.metainfo.xml
usr/share/mime/packages/quv.xml
usr/share/quv/examples/demo.adv
usr/share/quv/examples/demo.test
usr/share/quv/examples/pictures/cellar.png
usr/share/quv/examples/pictures/dark.png
usr/share/quv/examples/pictures/entrance.png
usr/share/quv/examples/pictures/hall.png
usr/share/quv/examples/walkthrough.keys"
web_player="usr/share/quv/web/favicon.png
usr/share/quv/web/index.html
usr/share/quv/web/manifest.webmanifest
usr/share/quv/web/player.css
usr/share/quv/web/player.js
usr/share/quv/web/quv-256.png
usr/share/quv/web/quv.js
usr/share/quv/web/quv.svg
usr/share/quv/web/quv.wasm
usr/share/quv/web/store.js
usr/share/quv/web/sw.js
usr/share/quv/web/text-view.js"
dpkg-deb -c "$deb" | awk '$1 !~ /^d/ { sub(/^\.\//, "", $6); print $6 }' | LC_ALL=C sort >"$scratch/files.txt"
LC_ALL=C comm -13 <(echo "$expected" | LC_ALL=C sort) "$scratch/files.txt" |
    grep -vxF -f <(echo "$web_player") | grep -v '^usr/share/quv/web/studio/' >"$scratch/unexpected.txt" || true
LC_ALL=C comm -23 <(echo "$expected" | LC_ALL=C sort) "$scratch/files.txt" >"$scratch/missing.txt"
[ ! -s "$scratch/missing.txt" ] || fail "the package lacks: $(cat "$scratch/missing.txt")"
[ ! -s "$scratch/unexpected.txt" ] || fail "the package holds files not listed: $(cat "$scratch/unexpected.txt")"

# Debian's own checker: no error and no warning (informational notes pass).
lintian --fail-on error,warning --tag-display-limit 0 "$deb" >"$scratch/lintian.txt" 2>&1 \
    || { cat "$scratch/lintian.txt" >&2; fail "lintian finds errors or warnings"; }
if grep -E '^[EW]: ' "$scratch/lintian.txt"; then fail "lintian reports errors or warnings"; fi

# The unpacked files: nothing refers back to where it was built; the
# changelog is Debian's form, its latest entry this version; the copyright
# file is Debian's machine-readable form and names the font's license.
unpacked="$scratch/unpacked"
dpkg-deb -x "$deb" "$unpacked"
if grep -rlF -e "$source_dir" -e "$(cd "$build" && pwd)" "$unpacked" >"$scratch/referring.txt"; then
    fail "these files name the source or build folder: $(cat "$scratch/referring.txt")"
fi
gzip -dc "$unpacked/usr/share/doc/quv/changelog.gz" >"$scratch/changelog"
[ "$(dpkg-parsechangelog -l "$scratch/changelog" -S Version)" = "$version" ] \
    || fail "the changelog's latest entry is not $version"
copyright="$unpacked/usr/share/doc/quv/copyright"
expect_in "$copyright" "Format: https://www.debian.org/doc/packaging-manuals/copyright-format/1.0/"
expect_in "$copyright" "License: GPL-2+"
expect_in "$copyright" "cp865-8x14.psf.gz"
# gzip -9n: the best compression, and no file name or time in the header.
for page in quv.1.gz quvpic.1.gz; do
    kind=$(file -b "$unpacked/usr/share/man/man1/$page")
    [[ "$kind" == "gzip compressed data, max compression"* && "$kind" != *was* && "$kind" != *modified* ]] \
        || fail "$page is not gzip -9n'd: $kind"
done
desktop-file-validate "$unpacked/usr/share/applications/quv.desktop" >"$scratch/desktop.txt" 2>&1 \
    && [ ! -s "$scratch/desktop.txt" ] || { cat "$scratch/desktop.txt" >&2; fail "desktop-file-validate complains"; }
# The metainfo against the desktop entry and icons beside it; its
# screenshots are addresses on the web, which this check does not fetch.
appstreamcli validate-tree --no-net "$unpacked" >"$scratch/appstream.txt" 2>&1 \
    || { cat "$scratch/appstream.txt" >&2; fail "appstreamcli refuses the installed metainfo"; }
if grep -E '^[EW]: ' "$scratch/appstream.txt"; then fail "appstreamcli reports errors or warnings"; fi

# Installed by dpkg into a root of our own. The root holds no packages, so
# the dependencies, which this machine has, are not there to be checked.
root="$scratch/root"
mkdir -p "$root/var/lib/dpkg/info" "$root/var/lib/dpkg/updates" "$root/var/lib/dpkg/triggers"
touch "$root/var/lib/dpkg/status" "$root/var/lib/dpkg/available"
dpkg_in_root=(dpkg --root="$root" --log="$scratch/dpkg.log" --force-depends)
[ "$(id -u)" -eq 0 ] || dpkg_in_root+=(--force-not-root)
"${dpkg_in_root[@]}" -i "$deb" >"$scratch/dpkg.out" 2>&1 || { cat "$scratch/dpkg.out" >&2; fail "dpkg -i failed"; }
[ "$(dpkg-query --root="$root" -W -f='${Status}' quv)" = "install ok installed" ] \
    || fail "dpkg does not list quv as installed in its root"

# A fresh shell far from the source tree, with the root's programs first on
# its PATH.
env -i HOME="$scratch" PATH="$root/usr/games:/usr/bin:/bin" bash -c '
    set -e
    quv --help
    [ "$(command -v quv)" = "$1/usr/games/quv" ]
' help "$root" >"$scratch/help.txt" || { cat "$scratch/help.txt" >&2; fail "the installed quv --help failed"; }
expect_in "$scratch/help.txt" "--terminal"
play_installed_demo "$root/usr/share" "$scratch/play" "$root/usr/games/quv"
expect_window_module_found "$root/usr/games/quv" "$scratch/play"
[ "$(man -M "$root/usr/share/man" -w quv)" = "$root/usr/share/man/man1/quv.1.gz" ] \
    || fail "man does not find the installed quv(1)"

# What the system's triggers do on installation, done on the root: the
# MIME database learns our types and the desktop database opens them with
# our entry (built in copies, so that the root holds only the package's files).
caches="$scratch/caches"
mkdir -p "$caches"
cp -r "$root/usr/share/mime" "$root/usr/share/applications" "$caches/"
XDG_DATA_DIRS="$caches" update-mime-database "$caches/mime" >/dev/null \
    || fail "update-mime-database refuses the installed types"
grep -qx 'application/x-quv-game' "$caches/mime/types" || fail "the MIME database lacks application/x-quv-game"
update-desktop-database "$caches/applications" || fail "update-desktop-database failed"
grep -q '^application/x-quv-game=.*quv\.desktop' "$caches/applications/mimeinfo.cache" \
    || fail "the desktop database does not open .quv files with quv.desktop"

# Removal takes every file of the package away; the purge leaves no record.
installed_files=$(dpkg-query --root="$root" -L quv)
"${dpkg_in_root[@]}" -P quv >"$scratch/dpkg.out" 2>&1 || { cat "$scratch/dpkg.out" >&2; fail "dpkg -P failed"; }
for file in $installed_files; do
    [ -d "$root$file" ] || [ ! -e "$root$file" ] || fail "dpkg -P left $file behind"
done
left=$(cd "$root" && find . -mindepth 1 -not -path './var/lib/dpkg*' -not -type d)
[ -z "$left" ] || fail "the root still holds: $left"
! dpkg-query --root="$root" -W quv >/dev/null 2>&1 || fail "dpkg still lists quv after the purge"
echo "package: ok"
