#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-2.0-or-later
# Builds the web player (WebAssembly, with Emscripten) into build/web/, beside
# the native quv (or into $BUILD_DIR/web). Installs what it needs, builds the
# native program first when it is not built yet (the built-in font comes from
# there), and takes zlib's C sources from Debian's binutils-source package.
# Only what changed is rebuilt. The browser tests' tools from npm (axe-core,
# pinned in tests/web/package-lock.json) go into $BUILD_DIR/web-tools.
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
"$root/scripts/setup.sh" emscripten node-acorn binutils-source nodejs
# Some nodejs packages carry npm themselves; Debian's has it apart.
command -v npm >/dev/null || "$root/scripts/setup.sh" npm
native="${BUILD_DIR:-build}"
case "$native" in /*) ;; *) native="$root/$native" ;; esac
[ -f "$native/CMakeCache.txt" ] || BUILD_DIR="$native" "$root/scripts/build.sh"
cmake --build "$native" --target quv_platform >/dev/null

# emcc's JavaScript optimiser needs Debian's acorn module.
export NODE_PATH=/usr/share/nodejs${NODE_PATH:+:$NODE_PATH}
work="$native/web-build"
zlib="$work/zlib"
if [ ! -f "$zlib/zlib.h" ]; then
  tarball=$(dpkg -L binutils-source | grep -m1 '/binutils-.*\.tar\.xz$')
  top=$(basename "$tarball" .tar.xz)
  mkdir -p "$work/extract"
  tar -xJf "$tarball" -C "$work/extract" "$top/zlib"
  rm -rf "$zlib"
  mv "$work/extract/$top/zlib" "$zlib"
  rm -rf "$work/extract"
fi

generator=()
command -v ninja >/dev/null && generator=(-G Ninja)
if [ ! -f "$work/CMakeCache.txt" ]; then
  emcmake cmake -S "$root/src/platform/web" -B "$work" "${generator[@]}" \
    -DQUV_ZLIB_SOURCE="$zlib" -DQUV_BUILTIN_FONT="$native/src/platform/builtin_font.cpp" \
    -DQUV_WEB_OUTPUT="$native/web" >/dev/null
fi
cmake --build "$work" --parallel "$(nproc)"
echo "web player: $native/web"

# npm ci installs exactly what the lockfile names, again only when it changed.
tools="$native/web-tools"
if ! cmp -s "$root/tests/web/package-lock.json" "$tools/package-lock.json" ||
   [ ! -f "$tools/node_modules/axe-core/axe.min.js" ]; then
  mkdir -p "$tools"
  cp "$root/tests/web/package.json" "$root/tests/web/package-lock.json" "$tools/"
  (cd "$tools" && npm ci --no-audit --no-fund --loglevel=error)
fi
echo "browser test tools: $tools"
# The studio beside the player (its tool build is in the CMake project above).
"$root/src/platform/web/studio/build.sh" "$native/web/studio"
