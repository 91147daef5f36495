#!/usr/bin/env bash
# Fetches Debian 12's Firebird 3, libtommath and ICU sources into <work>/source
# and makes on this machine the inputs that upstream's Windows build makes
# with its own tools: ids.h (m4), the SQL parser (btyacc, built from the
# tree), the interface header (cloop, built from the tree), the embedded-SQL
# sources (Debian's gpre against an empty Firebird 3 database), and the few
# source fixes MinGW needs (patches/, and ../firebird-engine/patches/ for the
# engine). Prints the Firebird tree's path and writes the three trees' paths
# for CMake into <work>/source/trees.cmake (cmake -C). Shared by the client
# and engine recipes.
#   generate.sh <work-dir> [engine]     (engine: the engine's sources too)
set -euo pipefail
shopt -s nullglob
work=$1
part=${2:-client}
here=$(cd "$(dirname "$0")" && pwd)
deps=$(cd "$here/.." && pwd)
log=$work/generate.log
mkdir -p "$work"
: >"$log"

fail() {
  echo "firebird generate: $1" >&2
  tail -n 30 "$log" >&2
  exit 1
}

tree=$(bash "$deps/debian-source.sh" firebird3.0 "$work/source") || exit 1
tommath=$(bash "$deps/debian-source.sh" libtommath "$work/source") || exit 1
# ICU's headers: Firebird compiles against them and loads ICU only when a
# collation asks for it.
icu=$(bash "$deps/debian-source.sh" icu "$work/source") || exit 1
printf 'set(FB_TREE "%s" CACHE PATH "")\nset(TOMMATH_TREE "%s" CACHE PATH "")\nset(ICU_TREE "%s" CACHE PATH "")\n' \
  "$tree" "$tommath" "$icu" >"$work/source/trees.cmake"

apply_patches() { # <folder>
  local patch
  for patch in "$1"/*.patch; do
    patch -d "$tree" -p1 -N <"$patch" >>"$log" 2>&1 || fail "cannot apply $(basename "$patch")"
  done
}

# The DSQL parser, as builds/win32/parse.bat makes it, by the tree's btyacc
# (its skeleton is written for that one).
make_parser() {
  local parse=$work/parse
  mkdir -p "$parse"
  gcc -O1 -w -o "$parse/btyacc" "$tree"/extern/btyacc/*.c >>"$log" 2>&1 || fail "cannot build btyacc"
  sed -n '/%type .*/p' <"$tree/src/dsql/parse.y" >"$parse/types.y"
  sed 's/%type .*//' <"$tree/src/dsql/parse.y" >"$parse/y.y"
  (cd "$parse" && ./btyacc -l -d -S "$tree/src/dsql/btyacc_fb.ske" y.y) >>"$log" 2>&1 || fail "btyacc failed"
  cp "$parse/y_tab.h" "$tree/src/include/gen/parse.h"
  cp "$parse/y_tab.c" "$tree/src/dsql/parse.cpp"
}

# Embedded SQL, preprocessed by Debian's gpre. The sources name their
# metadata database "yachts.lnk" or "ODS.RDB"; an empty Firebird 3 database in
# dialect 1 (where "..." is a string, as the sources take it) holds every
# system table they read. Made with the embedded engine under a private lock
# folder, under plain locale rules (Firebird reads its configuration with
# the C library's case rules).
dbs=$work/dbs
make_metadata() {
  rm -rf "$dbs"
  mkdir -p "$dbs/lock"
  echo "set sql dialect 1; create database '$dbs/yachts.lnk'; commit;" |
    LC_ALL=C.UTF-8 FIREBIRD_LOCK=$dbs/lock isql-fb -q -user SYSDBA >>"$log" 2>&1 ||
    fail "cannot create the metadata database with isql-fb"
  cp "$dbs/yachts.lnk" "$dbs/ODS.RDB"
}
preprocess() { # <module> <name> [gpre switches]
  local module=$1 name=$2
  shift 2
  mkdir -p "$tree/gen/$module"
  LC_ALL=C.UTF-8 FIREBIRD_LOCK=$dbs/lock ISC_USER=SYSDBA ISC_PASSWORD='' \
    gpre -n "$@" "$tree/src/$module/$name.epp" "$tree/gen/$module/$name.cpp" -b "$dbs/" >>"$log" 2>&1 ||
    fail "gpre $module/$name.epp failed"
}

if [[ ! -f $tree/.korvat-generated-client ]]; then
  apply_patches "$here/patches"
  # System relation and field ids.
  (cd "$tree/src" && m4 misc/ids.m) >"$tree/src/include/gen/ids.h" 2>>"$log" || fail "m4 ids.m failed"
  make_parser
  # The C++ interface header, by cloop built from the tree's own source.
  g++ -O1 -o "$work/cloop" "$tree"/extern/cloop/src/cloop/*.cpp >>"$log" 2>&1 || fail "cannot build cloop"
  "$work/cloop" "$tree/src/include/firebird/FirebirdInterface.idl" c++ \
    "$tree/src/include/firebird/IdlFbInterfaces.h" IDL_FB_INTERFACES_H Firebird I >>"$log" 2>&1 ||
    fail "cloop failed"
  make_metadata
  for name in array blob; do preprocess yvalve "$name" -m; done
  touch "$tree/.korvat-generated-client"
fi
if [[ $part == engine && ! -f $tree/.korvat-generated-engine ]]; then
  apply_patches "$deps/firebird-engine/patches"
  make_parser
  make_metadata
  for name in metd DdlNodes PackageNodes; do preprocess dsql "$name" -ids -gds_cxx; done
  for name in dfw dpm dyn_util fun grant ini met scl Function; do preprocess jrd "$name" -ids -gds_cxx; done
  preprocess utilities/gstat dba -m
  for name in backup restore OdsDetection; do preprocess burp "$name" -m; done
  preprocess alice alice_meta -m
  touch "$tree/.korvat-generated-engine"
fi
rm -rf "$dbs"
echo "$tree"
