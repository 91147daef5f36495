#!/usr/bin/env bash
# Builds the Windows release of Korvat Devir: the Windows libraries from
# Debian's sources (cached, scripts/windows-deps.sh), the programs and tests
# cross-built into build-windows/, and in build-windows/release/ a zip and
# an installer holding everything the programs need.
#   bash scripts/windows.sh
set -euo pipefail
cd "$(dirname "$0")/.."
build=build-windows
export LC_ALL=C.UTF-8

# What the cross build takes from the host beyond the libraries' recipes:
# the fonts the report carries, googletest's source, the Qt host tools.
bash scripts/install-packages.sh fonts-liberation2 fonts-dejavu-core libgtest-dev qt6-base-dev
prefixes=$(bash scripts/windows-deps.sh | tail -n 1)
export KORVAT_WINDOWS_PREFIXES=$prefixes
# Paths found in the dependencies stay in CMake's cache: a rebuilt
# dependency (another prefix) needs a fresh configuration.
fresh=()
if [[ ! -f $build/.prefixes || $(cat "$build/.prefixes") != "$prefixes" ]]; then
  fresh=(--fresh)
fi
cmake --preset windows "${fresh[@]}" >/dev/null
echo "$prefixes" >"$build/.prefixes"
cmake --build "$build"

version=$(sed -n 's/^project(KorvatDevir VERSION \([0-9.]*\).*/\1/p' CMakeLists.txt)
release=$build/release
name=KorvatDevir-$version-win64
stage=$release/KorvatDevir
rm -rf "$release"
mkdir -p "$release"
bash packaging/windows/stage.sh "$build" "$prefixes" "$stage"

# The icon, drawn from the same picture as the Linux menu's.
icon_work=$release/icon
mkdir -p "$icon_work"
for size in 16 24 32 48 64 128 256; do
  rsvg-convert -w "$size" -h "$size" packaging/tr.com.korvat.Devir.svg -o "$icon_work/$size.png"
done
icotool -c -o "$release/korvat.ico" "$icon_work"/*.png
rm -rf "$icon_work"

# The installer's file lists, so that the uninstaller removes exactly what
# was installed.
files=$release/files.nsh
unfiles=$release/unfiles.nsh
: >"$files"
: >"$unfiles"
(cd "$stage" && find . -type d | LC_ALL=C sort) | while read -r dir; do
  windows_dir=${dir#.}
  windows_dir=${windows_dir//\//\\}
  echo "SetOutPath \"\$INSTDIR$windows_dir\"" >>"$files"
  (cd "$stage/$dir" && find . -maxdepth 1 -type f | LC_ALL=C sort) | while read -r file; do
    file=${file#./}
    echo "File \"$PWD/$stage/${dir#./}/$file\"" >>"$files"
    echo "Delete \"\$INSTDIR$windows_dir\\$file\"" >>"$unfiles"
  done
done
(cd "$stage" && find . -mindepth 1 -type d | LC_ALL=C sort -r) | while read -r dir; do
  windows_dir=${dir#.}
  echo "RMDir \"\$INSTDIR${windows_dir//\//\\}\"" >>"$unfiles"
done
sed -i 's|/\./|/|; s|//|/|g' "$files"

makensis -V2 -DVERSION="$version" -DSTAGE="$stage" -DFILES="$PWD/$files" -DUNFILES="$PWD/$unfiles" \
  -DICON="$PWD/$release/korvat.ico" -DOUTFILE="$PWD/$release/$name-kurulum.exe" packaging/windows/installer.nsi
(cd "$release" && rm -f "$name.zip" && cp korvat.ico KorvatDevir/ && zip -qr "$name.zip" KorvatDevir)
echo "windows: $release/$name.zip"
echo "windows: $release/$name-kurulum.exe"
