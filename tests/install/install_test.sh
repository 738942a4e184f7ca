#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-2.0-or-later
# cmake --install into a staging folder (DESTDIR) with a prefix of its own:
# every file lands where it should, and the installation still works after
# the prefix has moved to another folder.
source "$(dirname "$0")/common.sh"

DESTDIR="$scratch/stage" cmake --install "$build" --prefix /opt/quv-test >"$scratch/install.log" \
    || { cat "$scratch/install.log" >&2; fail "cmake --install failed"; }
prefix="$scratch/stage/opt/quv-test"

module_dir=${QUV_INSTALL_MODULEDIR:?the test is run with the window module folder in QUV_INSTALL_MODULEDIR}
expected="bin/quv
bin/quvpic
$module_dir/libquv_edit.so
$module_dir/libquv_sdl.so
share/applications/quv.desktop
share/doc/quv/README.md
share/doc/quv/copyright
share/icons/hicolor/128x128/apps/quv.png
share/icons/hicolor/16x16/apps/quv.png
share/icons/hicolor/24x24/apps/quv.png
share/icons/hicolor/256x256/apps/quv.png
share/icons/hicolor/32x32/apps/quv.png
share/icons/hicolor/48x48/apps/quv.png
share/icons/hicolor/64x64/apps/quv.png
share/icons/hicolor/scalable/apps/quv.svg
share/man/man1/quv.1
share/man/man1/quvpic.1
share/metainfo/org.example.quv.metainfo.xml
share/mime/packages/quv.xml
share/quv/examples/demo.adv
share/quv/examples/demo.test
share/quv/examples/pictures/cellar.png
share/quv/examples/pictures/dark.png
share/quv/examples/pictures/entrance.png
share/quv/examples/pictures/hall.png
share/quv/examples/walkthrough.keys"
# Files added later (such as the web player's) may join the list; none may go.
actual=$(cd "$prefix" && find . -type f | sed 's|^\./||' | LC_ALL=C sort)
missing=$(LC_ALL=C comm -23 <(echo "$expected" | LC_ALL=C sort) <(echo "$actual"))
[ -z "$missing" ] || fail "not installed: $missing"
[ -x "$prefix/bin/quv" ] && [ -x "$prefix/bin/quvpic" ] || fail "the programs are not executable"

# quv itself never links SDL2: it plays headless and compiles without it.
if readelf -d "$prefix/bin/quv" | grep -q 'libSDL2'; then fail "quv links SDL2"; fi
readelf -d "$prefix/$module_dir/libquv_sdl.so" | grep -q 'libSDL2' || fail "the window module lacks SDL2"

# Move the whole installation: the installed quv finds its module from its
# own folder, wherever that is.
moved="$scratch/elsewhere/quv"
mkdir -p "$scratch/elsewhere"
mv "$prefix" "$moved"
play_installed_demo "$moved/share" "$scratch/play" "$moved/bin/quv"
expect_window_module_found "$moved/bin/quv" "$scratch/play"

# The installed picture tool works on the installed pictures.
"$moved/bin/quvpic" "$moved/share/quv/examples/pictures/cellar.png" "$scratch/cellar.png" \
    || fail "the installed quvpic failed"
[ -s "$scratch/cellar.png" ] || fail "quvpic wrote nothing"
echo "install layout: ok"
