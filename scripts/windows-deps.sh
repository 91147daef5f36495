#!/usr/bin/env bash
# Builds the libraries the Windows release ships, each from Debian 12's own
# source package with MinGW-w64 (packaging/windows/deps/<name>.sh), and keeps
# each under ~/.cache/korvat/windows/<name>-<key>/, the key a digest of its
# recipe (the recipe, its folder, the shared source fetcher and toolchain
# file, and the cross compiler's version). A prefix whose key matches is used
# as it is; a changed recipe builds anew and the older prefix is removed.
# Prints the prefixes, ';'-separated, on its last line (CMAKE_PREFIX_PATH).
#   bash scripts/windows-deps.sh [name...]   (default: every recipe)
# Concurrent callers wait for each other; logs stay in the work folder of a
# recipe that fails.
set -euo pipefail
cd "$(dirname "$0")/.."
export LC_ALL=C.UTF-8

recipes=("$@")
if ((${#recipes[@]} == 0)); then
  recipes=(xlsxwriter firebird-client firebird-engine qt)
fi

# The recipes also run host tools: Firebird's isql-fb and gpre on an empty
# database, Qt's host tools and translations, CMake and Ninja. CI starts this
# beside the Linux set-up, so they are named here too.
bash scripts/install-packages.sh >&2 g++-mingw-w64-x86-64-posix mingw-w64-tools libz-mingw-w64-dev \
  wine64 nsis btyacc m4 dpkg-dev zip unzip librsvg2-bin icoutils \
  g++ cmake ninja-build firebird3.0-utils firebird3.0-server-core firebird3.0-common \
  qt6-base-dev qt6-translations-l10n

cache=${XDG_CACHE_HOME:-$HOME/.cache}/korvat/windows
mkdir -p "$cache"
exec 9>"$cache/.lock"
flock 9

deps=packaging/windows/deps
export KORVAT_MINGW_TOOLCHAIN=$PWD/packaging/windows/mingw-toolchain.cmake
compiler=$(x86_64-w64-mingw32-g++-posix --version | head -1)

recipe_key() {
  local name=$1
  {
    echo "$compiler"
    for file in "$deps/$name.sh" "$deps/debian-source.sh" "$KORVAT_MINGW_TOOLCHAIN"; do
      sha256sum <"$file"
    done
    # The recipe's folder, and those of other recipes it reuses, named on
    # a line "# Reuses: <name>..." of the recipe.
    local folder
    for folder in "$name" $(sed -n 's/^# Reuses: //p' "$deps/$name.sh"); do
      if [[ -d $deps/$folder ]]; then
        (cd "$deps/$folder" && find . -type f -print0 | LC_ALL=C sort -z | xargs -0 sha256sum)
      fi
    done
  } | sha256sum | cut -c1-16
}

prefixes=()
for name in "${recipes[@]}"; do
  [[ -f $deps/$name.sh ]] || { echo "windows-deps: no recipe $deps/$name.sh" >&2; exit 1; }
  key=$(recipe_key "$name")
  prefix=$cache/$name-$key
  if [[ ! -f $prefix/.complete ]]; then
    echo "windows-deps: building $name ($key)" >&2
    started=$SECONDS
    work=$cache/work/$name
    rm -rf "$work" "$prefix.partial" "$prefix"
    mkdir -p "$work"
    bash "$deps/$name.sh" "$prefix.partial" "$work"
    echo "$key" >"$prefix.partial/.complete"
    mv "$prefix.partial" "$prefix"
    rm -rf "$work"
    echo "windows-deps: $name built in $((SECONDS - started)) s" >&2
  fi
  # Prefixes of the same recipe made by an older version of it.
  for old in "$cache/$name"-*; do
    [[ $old == "$prefix" || ! -d $old ]] || rm -rf "$old"
  done
  prefixes+=("$prefix")
done
(IFS=';'; echo "${prefixes[*]}")
