#!/usr/bin/env bash
# Firebird 3's embedded engine for Windows from Debian 12's sources: the
# engine provider (bin/plugins/engine12.dll), the character sets
# (bin/intl/fbintl.dll with fbintl.conf), ICU, which the engine needs to
# create or open any database (bin/icu*.dll), and a firebird.conf that lets
# fbclient.dll open a plain file path through the engine. Goes beside the
# client recipe's fbclient.dll, whose firebird.conf this one replaces.
# Reuses: firebird-client
#   firebird-engine.sh <prefix> <work-dir>    (KORVAT_MINGW_TOOLCHAIN: the toolchain file)
set -euo pipefail
prefix=$1
work=$2
here=$(cd "$(dirname "$0")" && pwd)
jobs=${KORVAT_JOBS:-$(nproc)}
mkdir -p "$work"

tree=$(bash "$here/firebird-client/generate.sh" "$work" engine)
cmake -G Ninja -S "$here/firebird-engine" -B "$work/build" -C "$work/source/trees.cmake" \
  -DCMAKE_TOOLCHAIN_FILE="$KORVAT_MINGW_TOOLCHAIN" \
  -DCMAKE_INSTALL_PREFIX="$prefix" \
  >"$work/configure.log" 2>&1 || { tail -n 30 "$work/configure.log" >&2; exit 1; }
nice -n 10 cmake --build "$work/build" --parallel "$jobs" >"$work/build.log" 2>&1 ||
  { grep -A8 -E 'FAILED|error:' "$work/build.log" | tail -n 40 >&2; exit 1; }
cmake --install "$work/build" >"$work/install.log" 2>&1 || { tail -n 20 "$work/install.log" >&2; exit 1; }
install -m 644 "$tree/builds/install/misc/fbintl.conf" "$prefix/bin/intl/fbintl.conf"
install -m 644 "$here/firebird-engine/firebird.conf" "$prefix/bin/firebird.conf"

icu_tree=$(sed -n 's/^set(ICU_TREE "\(.*\)" CACHE.*/\1/p' "$work/source/trees.cmake")
bash "$here/firebird-engine/icu.sh" "$icu_tree" "$prefix" "$work/icu" "$jobs"

mkdir -p "$prefix/share/licenses/icu"
cp "$icu_tree/debian/copyright" "$prefix/share/licenses/icu/copyright"
