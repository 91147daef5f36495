#!/usr/bin/env bash
# Qt 6 for Windows from Debian 12's qt6-base source (the host's own Qt
# version, whose moc, rcc and uic the cross build uses): Core, Gui, Widgets
# and Test as shared libraries, with the Windows, offscreen and minimal
# platform plugins, the Windows styles and the GIF and ICO image formats.
# Modules and features the programs do not use are left out to keep the
# first build short (a quarter of the sources): among them the Direct2D
# platform (a second copy of the Windows one), HarfBuzz (Turkish needs no
# shaping) and JPEG. FreeType stays: the offscreen platform is built on it;
# so does the calendar widget, on which the date edit of the carry-over date
# depends.
#   qt.sh <prefix> <work-dir>     (KORVAT_MINGW_TOOLCHAIN: the toolchain file)
set -euo pipefail
prefix=$1
work=$2
here=$(cd "$(dirname "$0")" && pwd)
jobs=${KORVAT_JOBS:-$(nproc)}

source_tree=$(bash "$here/debian-source.sh" qt6-base "$work/source")
# Debian's tree lacks the Windows tablet code; with OpenGL off the Windows
# platform plugin's OpenGL context helper must not be compiled either.
cmake -G Ninja -S "$source_tree" -B "$work/build" \
  -DCMAKE_TOOLCHAIN_FILE="$KORVAT_MINGW_TOOLCHAIN" \
  -DCMAKE_INSTALL_PREFIX="$prefix" \
  -DCMAKE_BUILD_TYPE=Release \
  -DBUILD_SHARED_LIBS=ON \
  -DQT_HOST_PATH=/usr \
  -DQT_HOST_PATH_CMAKE_DIR=/usr/lib/x86_64-linux-gnu/cmake \
  -DQT_BUILD_EXAMPLES=OFF -DQT_BUILD_TESTS=OFF -DQT_BUILD_BENCHMARKS=OFF \
  -DFEATURE_tabletevent=OFF \
  -DFEATURE_opengl=OFF -DFEATURE_dynamicgl=OFF -DFEATURE_vulkan=OFF \
  -DFEATURE_sql=OFF -DFEATURE_network=OFF -DFEATURE_dbus=OFF \
  -DFEATURE_concurrent=OFF -DFEATURE_xml=OFF -DFEATURE_printsupport=OFF \
  -DFEATURE_icu=OFF -DFEATURE_zstd=OFF -DFEATURE_pkg_config=OFF \
  -DFEATURE_system_zlib=OFF -DFEATURE_system_pcre2=OFF -DFEATURE_system_png=OFF \
  -DFEATURE_system_jpeg=OFF -DFEATURE_system_freetype=OFF -DFEATURE_system_harfbuzz=OFF \
  -DFEATURE_system_doubleconversion=OFF -DFEATURE_system_libb2=OFF \
  -DFEATURE_direct2d=OFF -DFEATURE_directwrite3=OFF -DFEATURE_harfbuzz=OFF \
  -DFEATURE_jpeg=OFF -DFEATURE_movie=OFF -DFEATURE_graphicsview=OFF -DFEATURE_textodfwriter=OFF \
  -DFEATURE_textmarkdownreader=OFF -DFEATURE_textmarkdownwriter=OFF -DFEATURE_mdiarea=OFF \
  -DFEATURE_dockwidget=OFF -DFEATURE_undocommand=OFF -DFEATURE_undostack=OFF \
  -DFEATURE_undogroup=OFF -DFEATURE_undoview=OFF -DFEATURE_wizard=OFF -DFEATURE_colordialog=OFF \
  -DFEATURE_fontdialog=OFF -DFEATURE_lcdnumber=OFF -DFEATURE_dial=OFF -DFEATURE_systemtrayicon=OFF \
  >"$work/configure.log" 2>&1 || { tail -n 40 "$work/configure.log" >&2; exit 1; }
cmake --build "$work/build" --parallel "$jobs" >"$work/build.log" 2>&1 || { grep -m 20 -B 3 -A 12 'error' "$work/build.log" >&2 || tail -n 40 "$work/build.log" >&2; exit 1; }
cmake --install "$work/build" >"$work/install.log" 2>&1 || { tail -n 20 "$work/install.log" >&2; exit 1; }
# The Turkish translation of Qt's own texts (buttons of the standard boxes):
# a .qm file is the same on every platform.
mkdir -p "$prefix/translations"
cp /usr/share/qt6/translations/qtbase_tr.qm "$prefix/translations/"
mkdir -p "$prefix/share/licenses/qt6-base"
cp "$source_tree/debian/copyright" "$prefix/share/licenses/qt6-base/copyright"
