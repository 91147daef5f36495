#!/usr/bin/env bash
# libxlsxwriter for Windows from Debian 12's source, with its bundled minizip
# and MinGW's zlib (zlib1.dll ships beside it).
#   xlsxwriter.sh <prefix> <work-dir>     (KORVAT_MINGW_TOOLCHAIN: the toolchain file)
set -euo pipefail
prefix=$1
work=$2
here=$(cd "$(dirname "$0")" && pwd)
jobs=${KORVAT_JOBS:-$(nproc)}

source_tree=$(bash "$here/debian-source.sh" libxlsxwriter "$work/source")
cmake -G Ninja -S "$source_tree" -B "$work/build" \
  -DCMAKE_TOOLCHAIN_FILE="$KORVAT_MINGW_TOOLCHAIN" \
  -DCMAKE_INSTALL_PREFIX="$prefix" \
  -DCMAKE_BUILD_TYPE=Release \
  -DBUILD_SHARED_LIBS=ON -DBUILD_TESTS=OFF -DBUILD_EXAMPLES=OFF \
  -DUSE_SYSTEM_MINIZIP=OFF \
  >"$work/configure.log" 2>&1 || { tail -n 30 "$work/configure.log" >&2; exit 1; }
cmake --build "$work/build" --parallel "$jobs" >"$work/build.log" 2>&1 || { tail -n 40 "$work/build.log" >&2; exit 1; }
cmake --install "$work/build" >"$work/install.log" 2>&1 || { tail -n 20 "$work/install.log" >&2; exit 1; }
mkdir -p "$prefix/bin"
cp /usr/x86_64-w64-mingw32/lib/zlib1.dll "$prefix/bin/"
