#!/usr/bin/env bash
# Builds the Windows release (scripts/windows.sh) and checks it under Wine:
# the cross-built test suite, then the release as an operator meets it. The
# installer is installed into a fresh Wine prefix under a Turkish locale,
# the demo databases are made on its C: drive, the window is started under a
# private X server and the demo's three transfers pressed (groups, stock with
# balances, accounts); Korvat_Kontrol.exe then finds the pair matching and
# writes its PDF and workbook, and "Geri yükle" brings the target back.
# Screenshots of each step are kept in build-windows/check/ to be looked at.
# Quiet unless something fails.
#   bash scripts/windows-check.sh
set -euo pipefail
cd "$(dirname "$0")/.."
root=$PWD
build=build-windows

if [[ -z ${KORVAT_UNDER_XVFB:-} ]]; then
  bash scripts/windows.sh >/dev/null
  # The X server and its tools run under plain case rules; Wine's programs
  # under the Turkish locale (wine.sh).
  KORVAT_UNDER_XVFB=1 LANG=C.UTF-8 LC_ALL=C.UTF-8 \
    exec xvfb-run -a -n $((100 + RANDOM % 800)) -s "-screen 0 1280x1024x24 -noreset" bash "$0" "$@"
fi
source scripts/wine.sh
prefixes=$(bash scripts/windows-deps.sh 2>/dev/null | tail -n 1)
IFS=';' read -r -a prefix_list <<<"$prefixes"

shots=$root/$build/check
rm -rf "$shots"
mkdir -p "$shots"
work=$(mktemp -d)
trap 'wine_end; rm -rf "$work"' EXIT
fail() { echo "FAIL: $*" >&2; exit 1; }
shot() { import -window root "$shots/$1.png" 2>/dev/null || xwd -root -silent | convert xwd:- "$shots/$1.png"; }

# --- The cross-built suite, under Wine, beside the DLLs it needs ---------
wine_prefix "$work/suite"
dll_dirs=()
for prefix in "${prefix_list[@]}"; do
  dll_dirs+=("$(winepath_of "$prefix/bin")")
done
