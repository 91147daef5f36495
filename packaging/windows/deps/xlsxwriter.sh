#!/usr/bin/env bash
# libxlsxwriter for Windows with its bundled minizip, and the zlib it needs,
# both from Debian 12's sources.
#   xlsxwriter.sh <prefix> <work-dir>     (KORVAT_MINGW_TOOLCHAIN: the toolchain file)
set -euo pipefail
prefix=$1
work=$2
here=$(cd "$(dirname "$0")" && pwd)
jobs=${KORVAT_JOBS:-$(nproc)}

build() {  # <name> <source> <cmake option...>
  local name=$1 source=$2
  shift 2
  cmake -G Ninja -S "$source" -B "$work/build-$name" \
    -DCMAKE_TOOLCHAIN_FILE="$KORVAT_MINGW_TOOLCHAIN" \
    -DCMAKE_INSTALL_PREFIX="$prefix" -DCMAKE_PREFIX_PATH="$prefix" \
    -DCMAKE_BUILD_TYPE=Release "$@" \
    >"$work/configure-$name.log" 2>&1 || { tail -n 30 "$work/configure-$name.log" >&2; exit 1; }
  cmake --build "$work/build-$name" --parallel "$jobs" >"$work/build-$name.log" 2>&1 \
    || { tail -n 40 "$work/build-$name.log" >&2; exit 1; }
  cmake --install "$work/build-$name" >"$work/install-$name.log" 2>&1 \
    || { tail -n 20 "$work/install-$name.log" >&2; exit 1; }
}

zlib_tree=$(bash "$here/debian-source.sh" zlib "$work/source")
# Debian's tree lacks zlib's win32/ folder, whose version resource the DLL's
# build compiles: a plain one is written in its place.
mkdir -p "$zlib_tree/win32"
cat >"$zlib_tree/win32/zlib1.rc" <<'RC'
#include <winver.h>
#include "../zlib.h"
VS_VERSION_INFO VERSIONINFO
FILEVERSION ZLIB_VER_MAJOR, ZLIB_VER_MINOR, ZLIB_VER_REVISION, 0
PRODUCTVERSION ZLIB_VER_MAJOR, ZLIB_VER_MINOR, ZLIB_VER_REVISION, 0
BEGIN
  BLOCK "StringFileInfo"
  BEGIN
    BLOCK "040904E4"
    BEGIN
      VALUE "FileDescription", "zlib data compression library\0"
      VALUE "FileVersion", ZLIB_VERSION "\0"
      VALUE "ProductName", "zlib\0"
    END
  END
  BLOCK "VarFileInfo"
  BEGIN
    VALUE "Translation", 0x0409, 1252
  END
END
RC
build zlib "$zlib_tree"
xlsxwriter_tree=$(bash "$here/debian-source.sh" libxlsxwriter "$work/source")
build xlsxwriter "$xlsxwriter_tree" -DBUILD_SHARED_LIBS=ON -DBUILD_TESTS=OFF -DBUILD_EXAMPLES=OFF \
  -DUSE_SYSTEM_MINIZIP=OFF -DZLIB_ROOT="$prefix"
# zlib's static library and the like are of no use beside the DLLs.
rm -f "$prefix/lib/libzlibstatic.a"

# Their licences travel with them.
mkdir -p "$prefix/share/licenses/libxlsxwriter" "$prefix/share/licenses/zlib"
cp "$xlsxwriter_tree/debian/copyright" "$prefix/share/licenses/libxlsxwriter/copyright"
cp "$zlib_tree/debian/copyright" "$prefix/share/licenses/zlib/copyright"
