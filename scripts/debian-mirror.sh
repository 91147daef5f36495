#!/usr/bin/env bash
# Prints the Debian mirror to fetch other releases' packages from:
# $KORVAT_DEBIAN_MIRROR, else the machine's own (the first .../debian of
# /etc/apt/sources.list*, one-line or deb822). Prints nothing when there is none.
set -euo pipefail
if [[ -n ${KORVAT_DEBIAN_MIRROR:-} ]]; then
  echo "$KORVAT_DEBIAN_MIRROR"
  exit 0
fi
grep -rhoE 'https?://[^ ]+/debian/?( |$)' /etc/apt/sources.list /etc/apt/sources.list.d/ 2>/dev/null \
  | head -1 | tr -d ' ' || true
