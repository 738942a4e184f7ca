#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-2.0-or-later
# The desktop files: the entry, the file types and the metainfo pass their
# validators, shared-mime-info maps the two extensions to our types and the
# entry and the metainfo name them, and the icons are the sizes their names say.
source "$(dirname "$0")/common.sh"
need desktop-file-validate xmllint update-mime-database
desktop="$source_dir/desktop"

desktop-file-validate "$desktop/quv.desktop" >"$scratch/validate.out" 2>&1 \
    || { cat "$scratch/validate.out" >&2; fail "desktop-file-validate refuses quv.desktop"; }
[ ! -s "$scratch/validate.out" ] || { cat "$scratch/validate.out" >&2; fail "desktop-file-validate warns"; }
expect_in "$desktop/quv.desktop" "Exec=quv --open=%f"
expect_in "$desktop/quv.desktop" "Categories=Game;AdventureGame;"

xmllint --noout "$desktop/quv.xml" "$desktop/icons/quv.svg" || fail "xmllint refuses the XML files"

# A MIME database of our types alone, as update-mime-database builds it.
mkdir -p "$scratch/mime/packages"
cp "$desktop/quv.xml" "$scratch/mime/packages/"
XDG_DATA_DIRS="$scratch" update-mime-database "$scratch/mime" >"$scratch/mime.out" 2>&1 \
    || { cat "$scratch/mime.out" >&2; fail "update-mime-database refuses quv.xml"; }
[ ! -s "$scratch/mime.out" ] || { cat "$scratch/mime.out" >&2; fail "update-mime-database warns"; }
expect_in "$scratch/mime/globs2" "application/x-quv-game:*.quv"
expect_in "$scratch/mime/globs2" "text/x-quv-source:*.adv"
expect_in "$scratch/mime/subclasses" "text/x-quv-source text/plain"
mimetypes=$(sed -n 's/^MimeType=//p' "$desktop/quv.desktop")
for type in application/x-quv-game text/x-quv-source; do
    [[ ";$mimetypes" == *";$type;"* ]] || fail "quv.desktop does not open $type"
done

# The software centres' metainfo, as the build filled it in: valid, and it
# names the entry, the types the entry opens and the project's version.
need appstreamcli
metainfo="$build/desktop/org.example.quv.metainfo.xml"
appstreamcli validate --no-net "$metainfo" >"$scratch/appstream.out" 2>&1 \
    || { cat "$scratch/appstream.out" >&2; fail "appstreamcli refuses the metainfo"; }
if grep -E '^[EW]: ' "$scratch/appstream.out"; then fail "appstreamcli warns about the metainfo"; fi
expect_in "$metainfo" '<launchable type="desktop-id">quv.desktop</launchable>'
expect_in "$metainfo" '<project_license>GPL-2.0-or-later</project_license>'
expect_in "$metainfo" "<release version=\"${QUV_VERSION:?the test is run with the project version}\""
for type in ${mimetypes//;/ }; do
    expect_in "$metainfo" "<mediatype>$type</mediatype>"
done
for picture in $(sed -n 's|.*<image[^>]*>.*/\(docs/[^<]*\)</image>.*|\1|p' "$metainfo"); do
    [ -f "$source_dir/$picture" ] || fail "the metainfo shows $picture, which is not in the tree"
done
grep -q '<screenshot type="default">' "$metainfo" || fail "the metainfo has no default screenshot"

# Each PNG icon is square and of its size: the width and height of its header.
for size in 16 24 32 48 64 128 256; do
    icon="$desktop/icons/quv-$size.png"
    [ -f "$icon" ] || fail "no icon of size $size"
    dimensions=$(od -An -tu1 -j16 -N8 "$icon" | awk '{print $3*256+$4 "x" $7*256+$8}')
    [ "$dimensions" = "${size}x${size}" ] || fail "$icon is $dimensions"
done
echo "desktop files: ok"
