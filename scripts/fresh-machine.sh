#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-2.0-or-later
# Runs CI's command on a fresh Debian 12 machine: a minimal bookworm root made
# by debootstrap (nothing installed beyond it), a clean clone of the current
# branch copied into it, and the command run there in a chroot with proc, sys
# and dev mounted. This shows whether scripts/setup.sh installs everything the
# build, the tests, the web build and the benchmarks need.
#
#   scripts/fresh-machine.sh                   .ci/run in a fresh root
#   scripts/fresh-machine.sh scripts/test.sh   another command of the clone
#
# Needs root (debootstrap, chroot, mount) and the Debian mirror apt uses.
# FRESH_DIR (default /var/tmp/quv-fresh) keeps a pristine root (base/, made
# once and reused) and the run's root (run/, made anew from base/ each time,
# kept afterwards for a look); the run's output is FRESH_DIR/run.log.
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
[ "$(id -u)" -eq 0 ] || { echo "fresh-machine.sh: needs root (debootstrap, chroot, mount)" >&2; exit 2; }
command=("$@")
[ ${#command[@]} -gt 0 ] || command=(bash .ci/run)
fresh=${FRESH_DIR:-/var/tmp/quv-fresh}
base="$fresh/base"
run="$fresh/run"
log="$fresh/run.log"
mkdir -p "$fresh"

# The Debian mirror this machine's apt uses (deb822 or one-line sources).
mirror() {
  local uri
  uri=$(cat /etc/apt/sources.list /etc/apt/sources.list.d/*.list /etc/apt/sources.list.d/*.sources 2>/dev/null |
    grep -v '^\s*#' | grep -oE 'https?://[^ ]*/debian/?( |$)' | grep -v security | head -n 1 | tr -d ' ')
  echo "${uri:-http://deb.debian.org/debian}"
}

if [ ! -f "$base/.complete" ]; then
  "$root/scripts/setup.sh" debootstrap
  rm -rf "$base"
  url=$(mirror)
  echo "debootstrap bookworm from $url into $base"
  debootstrap --variant=minbase bookworm "$base" "$url" >"$fresh/debootstrap.log" 2>&1 \
    || { tail -n 20 "$fresh/debootstrap.log" >&2; exit 1; }
  security=${url%/debian*}/debian-security
  # The suites a Debian 12 installation has: the release, its updates and
  # its security updates.
  cat >"$base/etc/apt/sources.list" <<EOF
deb $url bookworm main
deb $url bookworm-updates main
deb $security bookworm-security main
EOF
  # This machine's apt settings that reach the mirror (a proxy, say) apply
  # in the root as well.
  for conf in /etc/apt/apt.conf.d/*; do
    grep -qiE 'proxy|Check-Valid-Until|Check-Date' "$conf" && cp "$conf" "$base/etc/apt/apt.conf.d/"
  done
  touch "$base/.complete"
fi

# Every mount below the run's root goes, the deepest first (a lazy unmount
# takes what is bound below a mount with it).
unmount_run() {
  local target
  awk -v run="$run/" 'index($2, run) == 1 { print $2 }' /proc/self/mounts | sort -r |
    while read -r target; do umount -l "$target" 2>/dev/null || true; done
}
trap unmount_run EXIT
mount_in_run() {  # MOUNT-ARGS... TARGET
  mkdir -p "${*: -1}"
  mount "$@"
}

# The root of an earlier run goes, but never while something (the host's
# /dev) is still mounted in it.
unmount_run
if awk -v run="$run/" 'index($2, run) == 1 { found = 1 } END { exit !found }' /proc/self/mounts; then
  echo "fresh-machine.sh: $run still has mounts; not removing it" >&2
  exit 1
fi
echo "copying the fresh root into $run"
rm -rf --one-file-system "$run"
cp -a "$base" "$run"
# Services that packages would start stay down in the chroot.
printf '#!/bin/sh\nexit 101\n' >"$run/usr/sbin/policy-rc.d"
chmod +x "$run/usr/sbin/policy-rc.d"
cp -L /etc/resolv.conf "$run/etc/resolv.conf"
# The certificates this machine's network needs besides the public ones (an
# intercepting proxy's, say) are trusted in the root too, as apt's proxy
# settings are: they belong to the network, not to what the project installs.
extra_ca=()
if [ -n "${NODE_EXTRA_CA_CERTS:-}" ] && [ -f "$NODE_EXTRA_CA_CERTS" ]; then
  cp -L "$NODE_EXTRA_CA_CERTS" "$run/etc/network-ca.crt"
  extra_ca=(NODE_EXTRA_CA_CERTS=/etc/network-ca.crt)
fi

# A clean clone: what is committed on this branch, nothing else.
git clone -q "$root" "$run/root/quv"
echo "cloned $(git -C "$run/root/quv" log -1 --format='%h %s')"

mount_in_run -t proc proc "$run/proc"
mount_in_run -t sysfs sys "$run/sys"
mount_in_run --rbind /dev "$run/dev"
mount --make-rslave "$run/dev"
mount_in_run -t tmpfs -o mode=1777 shm "$run/dev/shm"
mount_in_run -t tmpfs -o mode=1777 tmp "$run/tmp"

echo "running ${command[*]} in the chroot (output: $log)"
status=0
chroot "$run" /usr/bin/env -i HOME=/root CI=true LANG=C.UTF-8 TERM=dumb "${extra_ca[@]}" \
  PATH=/usr/local/sbin:/usr/local/bin:/usr/sbin:/usr/bin:/sbin:/bin \
  bash -c 'cd /root/quv && "$@" </dev/null' run "${command[@]}" >"$log" 2>&1 || status=$?
tail -n 30 "$log"
echo "fresh machine: ${command[*]} exited with status $status after ${SECONDS}s"
exit "$status"
