#!/usr/bin/env bash
# Builds the Debian package of Korvat Devir into build-deb/ (or
# $KORVAT_PACKAGE_BUILD_DIR) and checks it: its files, its menu entry and
# AppStream data, its dependencies, and that the program unpacked from it
# opens its main window on a default target in a fresh home folder, and
# then the same in a minimal Debian 13 made with debootstrap, the package
# installed there with apt. Quiet unless something fails. Assumes
# scripts/setup.sh has run; Debian 13 needs root and the Debian mirror.
set -euo pipefail
cd "$(dirname "$0")/.."
build=${KORVAT_PACKAGE_BUILD_DIR:-build-deb}
app_id=tr.com.korvat.Devir

work=$(mktemp -d)
log=$work/log
trixie=$work/trixie
trixie_pid=
cleanup() {
  if [[ -n $trixie_pid ]]; then
    kill -- "-$trixie_pid" 2>/dev/null || true
    wait "$trixie_pid" 2>/dev/null || true
  fi
  # Whatever is mounted in the Debian 13 tree (its /proc and /dev) goes
  # before the tree does; the removal never crosses into another file system.
  awk -v root="$trixie/" 'index($2, root) == 1 {print $2}' /proc/mounts | sort -r | while read -r mount; do
    umount -l "$mount" || true
  done
  rm -rf --one-file-system "$work"
}
trap cleanup EXIT

# Debian 13 ("trixie") is made while the package builds, most of its time
# being the download: from the machine's own Debian mirror (or
# $KORVAT_DEBIAN_MIRROR), with the packages the Korvat package is expected to
# pull fetched ahead (apt still installs whatever the package really
# declares). In a session of its own, so that it can be ended whole.
trixie_packages=(libfbclient2 firebird3.0-server-core firebird4.0-server-core libqt6widgets6
  qt6-translations-l10n libminizip1t64 libssl3t64 locales)
mirror=$(bash scripts/debian-mirror.sh)
trixie_skip=
if [[ $(id -u) -ne 0 ]]; then
  trixie_skip="not root"
elif ! command -v debootstrap >/dev/null; then
  trixie_skip="no debootstrap (scripts/setup.sh installs it)"
elif [[ -z $mirror ]]; then
  trixie_skip="no Debian mirror in /etc/apt/sources.list*"
else
  setsid bash -c 'debootstrap --variant=minbase trixie "$1" "$2" || exit
    chroot "$1" env DEBIAN_FRONTEND=noninteractive apt-get install -y -q --download-only \
      --no-install-recommends "${@:3}" || true' _ "$trixie" "$mirror" "${trixie_packages[@]}" \
    >"$work/trixie.log" 2>&1 </dev/null &
  trixie_pid=$!
fi

fail() {
  echo "package-check: $*" >&2
  exit 1
}

# Runs a step with its output kept back, shown only when it fails.
quietly() {
  "$@" >"$log" 2>&1 || { cat "$log" >&2; fail "failed: $*"; }
}

if [[ -f $build/CMakeCache.txt ]] && ! grep -q '^CMAKE_GENERATOR:INTERNAL=Ninja$' "$build/CMakeCache.txt"; then
  rm -rf "$build"
fi
# The product builds without the test tree and as if GoogleTest were not
# installed: no target of it may find, link or include it.
quietly cmake --preset package -B "$build"
quietly cmake --build "$build"
if ninja -C "$build" -t deps | grep -q 'gtest/'; then
  fail "a product source includes GoogleTest"
fi
if grep -q 'tests/' "$build/build.ninja"; then
  fail "the product build reaches into tests/"
fi
rm -f "$build"/*.deb
quietly cpack -G DEB --config "$build/CPackConfig.cmake" -B "$build"
debs=("$build"/*.deb)
[[ ${#debs[@]} -eq 1 && -f ${debs[0]} ]] || fail "expected one .deb in $build, found: ${debs[*]}"
deb=${debs[0]}

# The files a desktop program needs, where the desktop looks for them.
contents=$(dpkg-deb -c "$deb" | awk '{print $NF}')
expected=(
  ./usr/bin/Korvat_Devir
  "./usr/share/applications/$app_id.desktop"
  "./usr/share/metainfo/$app_id.metainfo.xml"
  "./usr/share/icons/hicolor/scalable/apps/$app_id.svg"
)
# The command-line checker goes along wherever the project builds it.
if [[ -x $build/project/Korvat_Kontrol ]]; then
  expected+=(./usr/bin/Korvat_Kontrol)
fi
for size in 16 22 24 32 48 64 128 256; do
  expected+=("./usr/share/icons/hicolor/${size}x$size/apps/$app_id.png")
done
for file in "${expected[@]}"; do
  grep -qxF "$file" <<<"$contents" || fail "$deb lacks $file"
done

root=$work/root
dpkg-deb -x "$deb" "$root"
quietly desktop-file-validate "$root/usr/share/applications/$app_id.desktop"
quietly appstreamcli validate --no-net "$root/usr/share/metainfo/$app_id.metainfo.xml"
exec_name=$(sed -n 's/^Exec=\([^ ]*\).*/\1/p' "$root/usr/share/applications/$app_id.desktop")
[[ -x $root/usr/bin/$exec_name ]] || fail "the menu entry starts '$exec_name', which the package does not install in /usr/bin"

# Qt is found by dpkg-shlibdeps; the client library and the engine plugin are
# loaded with dlopen, so the packages that hold them must be named outright.
depends=$(dpkg-deb -f "$deb" Depends)
depends_on() {
  grep -qE "(^|, )$1( |,|$)" <<<"$depends" || fail "Depends lacks $1: $depends"
}
# Names that Debian 12 and 13 share or that 13 provides (libqt6core6t64
# provides libqt6core6); Engine12 comes with firebird3.0-server-core on both.
for package in libqt6core6 libqt6gui6 libqt6widgets6 libfbclient2 firebird3.0-server-core; do
  depends_on "$package"
done
# The check's Excel workbook is written by the libxlsxwriter the package
# carries (Debian 12 and 13 ship it under different sonames), which the
# programs find through their RUNPATH; no libxlsxwriter package is named.
if grep -q 'libxlsxwriter' <<<"$depends"; then
  fail "Depends names a libxlsxwriter package, which Debian 12 and 13 name apart: $depends"
fi
grep -qE '^\./usr/lib/korvat-devir/libxlsxwriter\.so\.[0-9]+$' <<<"$contents" \
  || fail "$deb lacks its libxlsxwriter in /usr/lib/korvat-devir"
# Korvat_Kontrol --pdf paints on Qt's offscreen platform where there is no
# display: the package holding that plugin must be a dependency.
offscreen=$(dpkg -S "$(qtpaths6 --query QT_INSTALL_PLUGINS 2>/dev/null || echo /usr/lib/x86_64-linux-gnu/qt6/plugins)/platforms/libqoffscreen.so" 2>/dev/null | cut -d: -f1)
[[ -n $offscreen ]] || fail "no installed package holds Qt's offscreen platform plugin"
depends_on "$offscreen"
# The name the program opens must resolve through the loader's cache, and
# the package holding it, like the one holding the engine, must be a dependency
# (the Linux name: the header also gives the Windows one).
client=$(sed -n 's/.*defaultFileName = "\(lib[^"]*\.so[^"]*\)".*/\1/p' data/client/ClientLibrary.h)
[[ -n $client ]] || fail "no defaultFileName in data/client/ClientLibrary.h"
client_path=$(ldconfig -p | awk -v name="$client" '$1 == name && /x86-64/ && !found {print $NF; found = 1}')
[[ -n $client_path ]] || fail "$client is not in the dynamic loader's cache"
for file in "$(readlink -f "$client_path")" "$(dpkg -L firebird3.0-server-core | grep '/libEngine12\.so$')"; do
  owner=$(dpkg -S "$file" | cut -d: -f1)
  depends_on "$owner"
done

# The toolkit's own buttons and dialogs speak Turkish only with Qt's Turkish
# catalogue, which the package must pull in.
catalogue=$(dpkg -S "/usr/share/qt6/translations/qtbase_tr.qm" 2>/dev/null | cut -d: -f1)
[[ -n $catalogue ]] || fail "no installed package holds Qt's Turkish catalogue qtbase_tr.qm"
depends_on "$catalogue"
# The report's PDF is set in Liberation Sans, which the package does not carry.
depends_on fonts-liberation2

# The unpacked programs, with the system's Qt and Firebird, on a Turkish
# desktop: the window must open on the default target of a fresh home folder
# and the check must read the demo databases.
locale -a | grep -ixE 'tr_TR\.utf-?8' >/dev/null || fail "the tr_TR.UTF-8 locale is not installed (scripts/setup.sh makes it)"
export LANG=tr_TR.UTF-8 LC_ALL=tr_TR.UTF-8
home=$work/home
quietly "$build/tools/korvat_demo_databases" "$home/Korvat/KORVAT.FDB" "$home/Korvat/KAYNAK.FDB"
HOME=$home bash scripts/await-window.sh 30 "$root/usr/bin/Korvat_Devir" >"$log" 2>&1 \
  || { cat "$log" >&2; fail "the packaged program did not open its window"; }
if [[ -x $root/usr/bin/Korvat_Kontrol ]]; then
  # The empty target lacks the demo's rows: exit code 1, where 2 would mean it could not check.
  code=0
  "$root/usr/bin/Korvat_Kontrol" "$home/Korvat/KAYNAK.FDB" "$home/Korvat/KORVAT.FDB" >"$log" 2>&1 || code=$?
  [[ $code -eq 1 ]] || { cat "$log" >&2; fail "the packaged Korvat_Kontrol ended with $code, expected 1"; }
  # Its PDF report, on a terminal without a display.
  code=0
  env -u DISPLAY -u WAYLAND_DISPLAY -u QT_QPA_PLATFORM "$root/usr/bin/Korvat_Kontrol" --pdf "$work/rapor.pdf" \
    "$home/Korvat/KAYNAK.FDB" "$home/Korvat/KORVAT.FDB" >"$log" 2>&1 || code=$?
  [[ $code -eq 1 && -s $work/rapor.pdf ]] || { cat "$log" >&2; fail "the packaged Korvat_Kontrol --pdf ended with $code"; }
fi

# A pair that the window's three transfers carried, which the check must
# find matching (exit code 0), here and in Debian 13.
carried=$work/carried
quietly "$build/tools/korvat_demo_databases" "$carried/KORVAT.FDB" "$carried/KAYNAK.FDB"
quietly "$build/bench/korvat_transfer_bench" carry "$carried/KAYNAK.FDB" "$carried/KORVAT.FDB"
if [[ -x $root/usr/bin/Korvat_Kontrol ]]; then
  code=0
  "$root/usr/bin/Korvat_Kontrol" "$carried/KAYNAK.FDB" "$carried/KORVAT.FDB" >"$log" 2>&1 || code=$?
  [[ $code -eq 0 ]] || { cat "$log" >&2; fail "the packaged Korvat_Kontrol ended with $code on a carried pair, expected 0"; }
fi

# Debian 13: the package installed with apt, its declared dependencies only,
# besides locales for the Turkish locale and the Firebird 4 engine, which a
# desktop's install of recommended packages brings. There the client is
# Firebird 4's, whose Engine13 turns the demo's ODS 12 files away: the
# programs must arrange for Engine12 to open them. Skipped, with a line
# saying why, only where Debian 13 cannot be had.
skip_trixie() {
  echo "package-check: Debian 13 atlandı/skipped: $*" >&2
  exit 0
}
if [[ -n $trixie_skip ]]; then
  skip_trixie "$trixie_skip"
fi
code=0
wait "$trixie_pid" || code=$?
trixie_pid=
if ((code != 0)); then
  skip_trixie "debootstrap trixie from $mirror failed: $(grep -E '^E:|^W:' "$work/trixie.log" | tail -1)"
fi
mount -t proc proc "$trixie/proc"
mount --bind /dev "$trixie/dev"
cp "$deb" "$trixie/tmp/"
quietly chroot "$trixie" env DEBIAN_FRONTEND=noninteractive apt-get install -y -q --no-install-recommends \
  "/tmp/$(basename "$deb")" locales firebird4.0-server-core
echo 'tr_TR.UTF-8 UTF-8' >"$trixie/etc/locale.gen"
quietly chroot "$trixie" locale-gen
in_trixie=(chroot "$trixie" /usr/bin/env -i PATH=/usr/sbin:/usr/bin:/sbin:/bin HOME=/root
  LANG=tr_TR.UTF-8 LC_ALL=tr_TR.UTF-8)
quietly "$build/tools/korvat_demo_databases" "$trixie/root/Korvat/KORVAT.FDB" "$trixie/root/Korvat/KAYNAK.FDB"
# The private X server is the host's; its cookie is handed into the tree, and
# the program reaches the server through its abstract socket, which a chroot
# shares.
bash scripts/await-window.sh 30 bash -c 'cp "$XAUTHORITY" "$1/tmp/xauthority" && exec "${@:2}" \
  DISPLAY="$DISPLAY" XAUTHORITY=/tmp/xauthority /usr/bin/Korvat_Devir' _ "$trixie" "${in_trixie[@]}" \
  >"$log" 2>&1 || { cat "$log" >&2; fail "the program did not open its window in Debian 13"; }
mkdir -p "$trixie/root/devir"
cp "$carried/KAYNAK.FDB" "$carried/KORVAT.FDB" "$trixie/root/devir/"
code=0
"${in_trixie[@]}" /usr/bin/Korvat_Kontrol --xlsx /root/devir/rapor.xlsx --pdf /root/devir/rapor.pdf \
  /root/devir/KAYNAK.FDB /root/devir/KORVAT.FDB >"$log" 2>&1 || code=$?
[[ $code -eq 0 ]] || { cat "$log" >&2; fail "Korvat_Kontrol ended with $code on a carried pair in Debian 13, expected 0"; }
[[ $(head -c 2 "$trixie/root/devir/rapor.xlsx" 2>/dev/null) == PK ]] \
  || fail "Korvat_Kontrol wrote no workbook in Debian 13"
[[ $(head -c 4 "$trixie/root/devir/rapor.pdf" 2>/dev/null) == %PDF ]] \
  || fail "Korvat_Kontrol wrote no PDF in Debian 13"
