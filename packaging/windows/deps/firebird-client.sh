#!/usr/bin/env bash
# Firebird 3's client library for Windows (fbclient.dll, the legacy C API and
# the remote protocol with Srp and wire encryption) from Debian 12's source,
# with its messages file, a client configuration and the C headers.
#   firebird-client.sh <prefix> <work-dir>    (KORVAT_MINGW_TOOLCHAIN: the toolchain file)
set -euo pipefail
prefix=$1
work=$2
here=$(cd "$(dirname "$0")" && pwd)
jobs=${KORVAT_JOBS:-$(nproc)}
mkdir -p "$work"

tree=$(bash "$here/firebird-client/generate.sh" "$work")
cmake -G Ninja -S "$here/firebird-client" -B "$work/build" -C "$work/source/trees.cmake" \
  -DCMAKE_TOOLCHAIN_FILE="$KORVAT_MINGW_TOOLCHAIN" \
  -DCMAKE_INSTALL_PREFIX="$prefix" \
  >"$work/configure.log" 2>&1 || { tail -n 30 "$work/configure.log" >&2; exit 1; }
nice -n 10 cmake --build "$work/build" --parallel "$jobs" >"$work/build.log" 2>&1 ||
  { grep -A8 -E 'FAILED|error:' "$work/build.log" | tail -n 40 >&2; exit 1; }
cmake --install "$work/build" >"$work/install.log" 2>&1 || { tail -n 20 "$work/install.log" >&2; exit 1; }

# The messages file is data, the same on every platform; Debian's
# architecture-independent package built it from this very source, which is
# why its version must match.
messages=/usr/lib/x86_64-linux-gnu/firebird/3.0/firebird.msg
source_version=$(basename "$tree" | sed 's/^firebird3.0-//')
installed_version=$(dpkg-query -W -f '${Version}' firebird3.0-common 2>/dev/null || true)
if [[ ! -f $messages || $installed_version != "$source_version"-* ]]; then
  echo "firebird-client.sh: needs firebird3.0-common $source_version for firebird.msg (has '${installed_version}')" >&2
  exit 1
fi
install -m 644 "$messages" "$prefix/bin/firebird.msg"
install -m 644 "$here/firebird-client/firebird.conf" "$prefix/bin/firebird.conf"

# ibase.h as upstream distributes it: its parts flattened into one file.
headers=$work/headers
rm -rf "$headers"
mkdir -p "$headers" "$prefix/include/firebird"
g++ -O1 -o "$headers/makeHeader" "$tree/src/misc/makeHeader.cpp" >>"$work/install.log" 2>&1 ||
  { echo "firebird-client.sh: cannot build makeHeader" >&2; exit 1; }
for part in include/types_pub.h include/consts_pub.h dsql/sqlda_pub.h common/dsc_pub.h jrd/ibase.h \
  jrd/inf_pub.h jrd/blr.h include/gen/iberror.h; do
  cp "$tree/src/$part" "$headers/"
done
(cd "$headers" && ./makeHeader <ibase.h >"$prefix/include/firebird/ibase.h") ||
  { echo "firebird-client.sh: makeHeader failed" >&2; exit 1; }
install -m 644 "$tree/src/include/gen/iberror.h" "$tree/src/extlib/ib_util.h" "$tree/src/yvalve/perf.h" \
  "$prefix/include/firebird/"

# Firebird's licences (IDPL and IPL) and libtommath's travel with it.
tommath_tree=$(sed -n 's/^set(TOMMATH_TREE "\(.*\)" CACHE.*/\1/p' "$work/source/trees.cmake")
mkdir -p "$prefix/share/licenses/firebird3.0" "$prefix/share/licenses/libtommath"
cp "$tree/debian/copyright" "$prefix/share/licenses/firebird3.0/copyright"
cp "$tommath_tree/debian/copyright" "$prefix/share/licenses/libtommath/copyright"
