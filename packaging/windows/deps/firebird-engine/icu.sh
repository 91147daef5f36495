#!/usr/bin/env bash
# ICU for Windows from Debian 12's source, as Firebird's engine loads it
# (icuuc<major>.dll, icuin<major>.dll and the data library icudt<major>.dll):
# its build tools built for this machine first, then the libraries with MinGW
# against them. Only common, i18n and the data, no tools, tests or samples.
#   icu.sh <icu-tree> <prefix> <work-dir> <jobs>
set -euo pipefail
tree=$1
prefix=$2
work=$3
jobs=$4
options=(--disable-tests --disable-samples --disable-extras --disable-icuio --disable-layoutex
  --disable-static --enable-shared)

mkdir -p "$work/native" "$work/mingw"
(cd "$work/native" && CFLAGS=-O1 CXXFLAGS=-O1 "$tree/source/configure" "${options[@]}") \
  >"$work/native-configure.log" 2>&1 || { tail -n 20 "$work/native-configure.log" >&2; exit 1; }
nice -n 10 make -C "$work/native" -j"$jobs" >"$work/native-build.log" 2>&1 ||
  { tail -n 30 "$work/native-build.log" >&2; exit 1; }

# The C and C++ runtimes linked in; MinGW's thread library (libwinpthread-1.dll)
# is the one it needs beside it.
(cd "$work/mingw" && CC=x86_64-w64-mingw32-gcc-posix CXX=x86_64-w64-mingw32-g++-posix \
  CFLAGS=-O2 CXXFLAGS=-O2 LDFLAGS="-static-libgcc -static-libstdc++ -s -Wl,--exclude-libs,ALL" \
  "$tree/source/configure" --host=x86_64-w64-mingw32 --with-cross-build="$work/native" \
  "${options[@]}" --disable-tools --prefix=/) \
  >"$work/mingw-configure.log" 2>&1 || { tail -n 20 "$work/mingw-configure.log" >&2; exit 1; }
nice -n 10 make -C "$work/mingw" -j"$jobs" >"$work/mingw-build.log" 2>&1 ||
  { tail -n 30 "$work/mingw-build.log" >&2; exit 1; }
mkdir -p "$prefix/bin"
for library in uc in dt; do
  found=$(find "$work/mingw/lib" "$work/mingw/bin" -name "icu$library[0-9]*.dll" 2>/dev/null | head -1)
  [[ -n $found ]] || { echo "icu.sh: icu$library*.dll was not built" >&2; exit 1; }
  install -m 755 "$found" "$prefix/bin/"
done
install -m 755 /usr/x86_64-w64-mingw32/lib/libwinpthread-1.dll "$prefix/bin/"
