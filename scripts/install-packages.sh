#!/usr/bin/env bash
# Installs the given Debian packages, only those missing, with apt (through
# sudo when not root). Safe to run again; quiet when nothing is missing.
#   bash scripts/install-packages.sh package...
set -euo pipefail
packages=("$@")

# One install at a time (CI runs the Windows build's beside the Linux
# set-up): apt waits for its own lock, but the service policy below must
# not be removed by one install while another still runs.
# Read-only, so that another user's lock file serves too; apt and what it
# starts do not inherit it.
lock=${TMPDIR:-/tmp}/korvat-install-packages.lock
[[ -e $lock ]] || : >"$lock"
exec 8<"$lock"
flock 8

missing=()
for package in "${packages[@]}"; do
  status=$(dpkg-query -W -f='${db:Status-Status}' "$package" 2>/dev/null || true)
  [[ "$status" == "installed" ]] || missing+=("$package")
done

if ((${#missing[@]} > 0)); then
  sudo=()
  if [[ $(id -u) -ne 0 ]]; then
    sudo=(sudo)
  fi
  echo "setup: installing ${missing[*]}"

  # The tests start their own Firebird server on a free loopback port with a
  # private configuration; the package's system service is never used. Where
  # nothing else decides it, keep the install from starting that service
  # (it would fail where there is no init system). A service that does run
  # is left alone.
  policy=/usr/sbin/policy-rc.d
  added_policy=0
  if [[ ! -e $policy ]]; then
    printf '#!/bin/sh\nexit 101\n' | "${sudo[@]}" tee "$policy" >/dev/null
    "${sudo[@]}" chmod 755 "$policy"
    added_policy=1
  fi
  remove_policy() {
    if ((added_policy)); then
      "${sudo[@]}" rm -f "$policy"
    fi
  }
  trap remove_policy EXIT

  "${sudo[@]}" env DEBIAN_FRONTEND=noninteractive apt-get -o DPkg::Lock::Timeout=900 update 8<&-
  "${sudo[@]}" env DEBIAN_FRONTEND=noninteractive apt-get -o DPkg::Lock::Timeout=900 install -y "${missing[@]}" 8<&-

  remove_policy
  trap - EXIT
fi
