#!/usr/bin/env bash
# Lays out the Windows release in <out>: the two programs, every DLL they
# import (found in the dependency prefixes and MinGW's runtime, walked
# recursively; Windows' own DLLs are left to Windows), Qt's plugins and
# Turkish texts, the Firebird client with its messages and configuration
# (and the embedded engine where it was built), and the licences.
#   packaging/windows/stage.sh <build-dir> <prefixes ';'-separated> <out>
set -euo pipefail
build=$1
IFS=';' read -r -a prefixes <<<"$2"
out=$3
objdump=x86_64-w64-mingw32-objdump

rm -rf "$out"
mkdir -p "$out"
cp "$build/project/Korvat_Devir.exe" "$build/project/Korvat_Kontrol.exe" "$out/"

qt=
for prefix in "${prefixes[@]}"; do
  [[ -f $prefix/bin/Qt6Core.dll ]] && qt=$prefix
done
[[ -n $qt ]] || { echo "stage: no Qt prefix among ${prefixes[*]}" >&2; exit 1; }

# Qt's plugins lie beside the programs, as qt.conf says.
# Korvat_Kontrol draws its PDF on the offscreen platform, having no window.
for plugin in platforms/qwindows.dll platforms/qoffscreen.dll styles/qwindowsvistastyle.dll \
  imageformats/qgif.dll imageformats/qico.dll; do
  mkdir -p "$out/$(dirname "$plugin")"
  cp "$qt/plugins/$plugin" "$out/$plugin"
done
mkdir -p "$out/translations"
cp "$qt/translations/qtbase_tr.qm" "$out/translations/"
printf '[Paths]\r\nPrefix = .\r\nPlugins = .\r\nTranslations = translations\r\n' >"$out/qt.conf"

# The Firebird client, loaded at run time rather than imported: its whole
# bin/ (fbclient.dll, firebird.msg, firebird.conf, and the engine's plugins/
# and intl/ where that recipe was built).
for prefix in "${prefixes[@]}"; do
  if [[ -f $prefix/bin/fbclient.dll || -d $prefix/bin/plugins ]]; then
    cp -r "$prefix/bin/." "$out/"
  fi
done

search=()
for prefix in "${prefixes[@]}"; do
  search+=("$prefix/bin")
done
search+=(/usr/lib/gcc/x86_64-w64-mingw32/12-posix /usr/x86_64-w64-mingw32/lib)

# Every imported DLL that is not Windows' own, until none is missing.
declare -A placed=()
pending=("$out"/*.exe "$out"/*/*.dll "$out"/*.dll)
while ((${#pending[@]} > 0)); do
  file=${pending[0]}
  pending=("${pending[@]:1}")
  [[ -f $file ]] || continue
  while read -r dll; do
    key=${dll,,}
    [[ -z ${placed[$key]:-} ]] || continue
    placed[$key]=1
    [[ -f $out/$dll ]] && continue
    for dir in "${search[@]}"; do
      if [[ -f $dir/$dll ]]; then
        cp "$dir/$dll" "$out/$dll"
        pending+=("$out/$dll")
        break
      fi
    done
  done < <("$objdump" -p "$file" | sed -n 's/^\s*DLL Name: //p')
done

# Debug symbols stay with the build (MinGW's own runtime comes with them).
find "$out" -name '*.exe' -o -name '*.dll' | while read -r binary; do
  x86_64-w64-mingw32-strip --strip-unneeded "$binary"
done

mkdir -p "$out/licenses"
for prefix in "${prefixes[@]}"; do
  [[ -d $prefix/share/licenses ]] && cp -r "$prefix/share/licenses/." "$out/licenses/"
done
mkdir -p "$out/licenses/mingw-w64-runtime"
cp /usr/share/doc/gcc-mingw-w64-x86-64-posix-runtime/copyright "$out/licenses/mingw-w64-runtime/gcc-runtime"
cp /usr/share/doc/mingw-w64-x86-64-dev/copyright "$out/licenses/mingw-w64-runtime/winpthreads"
# The report's fonts, carried inside the programs.
mkdir -p "$out/licenses/fonts-liberation2"
cp /usr/share/doc/fonts-liberation2/copyright "$out/licenses/fonts-liberation2/copyright"
mkdir -p "$out/licenses/fonts-dejavu-core"
cp /usr/share/doc/fonts-dejavu-core/copyright "$out/licenses/fonts-dejavu-core/copyright"
