#!/usr/bin/env bash
# Installs the Debian packages the build, the tests and the window need, when
# they are missing. Safe to run again: it only installs what is not there.
set -euo pipefail

# Further packages may be named on the command line (the sanitizer run adds clang).
packages=(g++ cmake ninja-build pkg-config zlib1g-dev libsdl2-dev libgtest-dev libbenchmark-dev
          libpng-dev console-data xvfb x11-apps x11-utils xdotool twm xauth
          groff man-db desktop-file-utils libxml2-utils shared-mime-info dpkg-dev "$@")
missing=()
for p in "${packages[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
done
if [ ${#missing[@]} -gt 0 ]; then
  echo "Installing: ${missing[*]}"
  sudo_cmd=()
  [ "$(id -u)" -eq 0 ] || sudo_cmd=(sudo)
  export DEBIAN_FRONTEND=noninteractive
  "${sudo_cmd[@]}" apt-get update -qq
  "${sudo_cmd[@]}" env DEBIAN_FRONTEND=noninteractive apt-get install -y -qq "${missing[@]}"
fi
