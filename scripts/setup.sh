#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-2.0-or-later
# Installs the Debian packages the build, the tests, the window, the web
# build, the package and its checks, the sanitizers and the benchmarks need,
# when they are missing. Safe to run again: it only installs what is not there.
# scripts/fresh-machine.sh shows that this list is enough on a fresh Debian 12.
set -euo pipefail

# Further packages may be named on the command line (the sanitizer run adds clang).
packages=(g++ cmake ninja-build pkg-config zlib1g-dev libsdl2-dev libgtest-dev libbenchmark-dev
          libpng-dev console-data xvfb x11-apps x11-utils x11-xserver-utils xdotool twm xauth
          groff man-db desktop-file-utils libxml2-utils shared-mime-info dpkg-dev
          emscripten node-acorn binutils-source chromium chromium-driver python3-selenium graphviz libedit-dev
          file lintian appstream valgrind time clang libclang-rt-14-dev "$@")
missing=()
for p in "${packages[@]}"; do
  # A package whose triggers another install has yet to run is installed too.
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null |
    grep -qE "^install ok (installed|triggers-pending|triggers-awaited)$" || missing+=("$p")
done
if [ ${#missing[@]} -gt 0 ]; then
  echo "Installing: ${missing[*]}"
  sudo_cmd=()
  [ "$(id -u)" -eq 0 ] || sudo_cmd=(sudo)
  export DEBIAN_FRONTEND=noninteractive
  # Wait for another apt-get or dpkg run rather than fail at once.
  lock_wait=(-o DPkg::Lock::Timeout=600)
  "${sudo_cmd[@]}" apt-get "${lock_wait[@]}" update -qq
  "${sudo_cmd[@]}" env DEBIAN_FRONTEND=noninteractive apt-get "${lock_wait[@]}" install -y -qq "${missing[@]}"
fi
