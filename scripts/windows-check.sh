#!/usr/bin/env bash
# Builds the Windows release (scripts/windows.sh) and checks it under Wine:
# first the cross-built test suite, then the release as an operator meets
# it. The installer is installed into a fresh Wine prefix under a Turkish
# locale, the demo databases are made on its C: drive, the window is started
# under a private X server and the demo's three transfers pressed (groups,
# stock with balances, accounts) at the window's fixed control positions;
# Korvat_Kontrol.exe then finds the pair matching and writes its PDF and
# workbook. Screenshots of each step, and the report's first page, are kept
# in build-windows/check/ to be looked at.
#   bash scripts/windows-check.sh [--no-suite]
set -euo pipefail
cd "$(dirname "$0")/.."
root=$PWD
build=$root/build-windows

if [[ -z ${KORVAT_UNDER_XVFB:-} ]]; then
  bash scripts/install-packages.sh >&2 xvfb xauth xdotool imagemagick poppler-utils
  bash scripts/windows.sh >/dev/null
  # The X server and its tools run under plain case rules; Wine's programs
  # under the Turkish locale (wine.sh).
  KORVAT_UNDER_XVFB=1 LANG=C.UTF-8 LC_ALL=C.UTF-8 \
    exec xvfb-run -a -n $((100 + RANDOM % 800)) -s "-screen 0 1280x1024x24 -noreset" bash "$0" "$@"
fi
source scripts/wine.sh
prefixes=$(bash scripts/windows-deps.sh 2>/dev/null | tail -n 1)
IFS=';' read -r -a prefix_list <<<"$prefixes"

shots=$build/check
rm -rf "$shots"
mkdir -p "$shots"
work=$(mktemp -d)
# The suite's servers run on this host; one a crashed test left is ended here.
end_servers() {
  local pid_file
  for pid_file in "$work"/*/drive_c/users/*/Temp/korvat-fbserver-*/server.log.pid; do
    [[ -f $pid_file ]] && kill -KILL "$(cat "$pid_file")" 2>/dev/null || true
  done
}
trap 'wine_end; end_servers; rm -rf "$work"' EXIT
fail() { echo "FAIL: $*" >&2; exit 1; }
shot() { import -window root "$shots/$1.png"; }
windows_path() { local path; path=$(readlink -f "$1"); echo "Z:${path//\//\\}"; }

# --- The cross-built suite ------------------------------------------------
if [[ ${1:-} != --no-suite ]]; then
  wine_prefix "$work/suite"
  # The Firebird root the tests' client reads: the client and, over it, the
  # engine (whose firebird.conf names the embedded provider).
  firebird=$build/firebird
  rm -rf "$firebird"
  mkdir -p "$firebird"
  search=()
  for prefix in "${prefix_list[@]}"; do
    if [[ -f $prefix/bin/fbclient.dll || -d $prefix/bin/plugins ]]; then
      cp -r "$prefix/bin/." "$firebird/"
    else
      search+=("$(windows_path "$prefix/bin")")
    fi
    [[ -d $prefix/plugins ]] && export QT_PLUGIN_PATH=$(windows_path "$prefix/plugins")
  done
  search+=("$(windows_path "$firebird")" "$(windows_path /usr/lib/gcc/x86_64-w64-mingw32/12-posix)"
    "$(windows_path /usr/x86_64-w64-mingw32/lib)")
  WINEPATH=$(IFS=';'; echo "${search[*]}") FIREBIRD=$(windows_path "$firebird") \
    LANG=tr_TR.UTF-8 LC_ALL=tr_TR.UTF-8 ctest --test-dir "$build" --output-on-failure
  wine_end
fi

# --- The release, installed and used ----------------------------------------
wine_prefix "$work/shop"
release=$(ls "$build"/release/KorvatDevir-*-win64-kurulum.exe)
wine_run "$release" /S
/usr/lib/wine/wineserver -w
installed="C:\\Program Files\\Korvat Devir"
installed_unix=$(wine_unix_path "$installed")
[[ -f $installed_unix/Korvat_Devir.exe && -f $installed_unix/fbclient.dll ]] || fail "the installer put no program in $installed_unix"
start_menu=$WINEPREFIX/drive_c/ProgramData/Microsoft/Windows/Start\ Menu/Programs/Korvat\ Devir
[[ -f $start_menu/Korvat\ Devir.lnk && -f $installed_unix/korvat.ico ]] ||
  fail "the installer made no Start menu entry or put its icon elsewhere"

# The demo databases on C:, made by the cross-built maker with the installed
# client and engine.
mkdir -p "$WINEPREFIX/drive_c/Korvat"
WINEPATH="$installed" FIREBIRD="$installed" wine_run "$(windows_path "$build/tools/korvat_demo_databases.exe")" \
  'C:\Korvat\KORVAT.FDB' 'C:\Korvat\KAYNAK.FDB' >"$work/demo.log" 2>&1 || { cat "$work/demo.log"; fail "demo databases"; }

# The window's controls, at their fixed places in its client area. Under
# Wine without a window manager the boxes are top-level windows with the
# box's caption as their name; the file dialog (Wine's own) has none, and
# its name field is reached at its place over the window.
boxes() {  # the named windows other than the main one and the input method's
  xdotool search --onlyvisible --name '.' 2>/dev/null | while read -r id; do
    name=$(xdotool getwindowname "$id" 2>/dev/null) || continue
    [[ $id == "$main" || $name == "Default IME" || $name == Korvat_Devir ]] || echo "$id"
  done
}
new_box() {
  local i id
  for i in $(seq 150); do
    id=$(boxes | head -1)
    [[ -n $id ]] && { echo "$id"; return 0; }
    sleep 0.2
  done
  return 1
}
answer() {  # presses Return, and again only if the box is still there after a while
  local box=$1 i j
  for i in 1 2 3 4 5; do
    xdotool key Return
    for j in $(seq 20); do
      sleep 0.2
      boxes | grep -qx "$box" || return 0
    done
  done
  fail "box $box ($(xdotool getwindowname "$box")) did not close"
}
click() { xdotool mousemove --window "$main" "$1" "$2" click 1; sleep 0.3; }
choose() {  # the "?" button's height, the path
  click 658 "$1"
  sleep 2
  click 381 408                                 # the dialog's "Dosya adı"
  xdotool key End shift+Home Delete
  xdotool type --delay 20 "$2"
  xdotool key Return
  sleep 3
}

start_window() {
  wine_run "$installed\\Korvat_Devir.exe" >"$work/window.log" 2>&1 &
  window_pid=$!
  local i
  main=
  for i in $(seq 150); do
    main=$(xdotool search --onlyvisible --name '^Korvat Devir Programı' 2>/dev/null | head -1) && [[ -n $main ]] && break
    sleep 0.2
  done
  [[ -n $main ]] || { shot failed-start; fail "no main window (see $shots/failed-start.png)"; }
  sleep 1
}
end_window() {
  wine_run taskkill /IM Korvat_Devir.exe >/dev/null 2>&1 || true
  local i
  for i in $(seq 100); do
    kill -0 "$window_pid" 2>/dev/null || break
    sleep 0.1
  done
  kill -0 "$window_pid" 2>/dev/null && fail "the window did not close"
  wait "$window_pid" || fail "the window ended with $?"
}
start_window
shot 1-started
choose 31 'C:\Korvat\KAYNAK.FDB'
choose 59 'C:\Korvat\KORVAT.FDB'
shot 2-chosen
click 61 94                                   # "Grubu Aktar"
box=$(new_box) || fail "no confirmation"; shot 3-groups; answer "$box"
box=$(new_box) || fail "no closing message"; answer "$box"
click 30 121                                  # "Stok bakiyesini aktar"
click 142 94                                  # "Stok Aktar"
box=$(new_box) || fail "no confirmation"; answer "$box"
box=$(new_box) || fail "no closing message"; shot 4-stock; answer "$box"
click 223 94                                  # "Cari Aktar"
box=$(new_box) || fail "no confirmation"; answer "$box"
box=$(new_box) || fail "no closing message"; shot 5-accounts; answer "$box"
shot 6-carried
end_window

# The check of the pair and its two reports.
kontrol_log=$work/kontrol.log
wine_run "$installed\\Korvat_Kontrol.exe" --stok-bakiyesi --pdf 'C:\Korvat\rapor.pdf' --xlsx 'C:\Korvat\rapor.xlsx' \
  'C:\Korvat\KAYNAK.FDB' 'C:\Korvat\KORVAT.FDB' >"$kontrol_log" 2>&1 || { cat "$kontrol_log"; fail "Korvat_Kontrol found the pair differing"; }
cp "$kontrol_log" "$shots/kontrol.txt"
for report in rapor.pdf rapor.xlsx; do
  [[ -s $WINEPREFIX/drive_c/Korvat/$report ]] || fail "Korvat_Kontrol wrote no $report"
done
cp "$WINEPREFIX"/drive_c/Korvat/rapor.{pdf,xlsx} "$shots/"
pdf=$shots/rapor.pdf
# The text is set in the font the programs carry, embedded, and reads back.
grep -q '^LiberationSans.* yes ' <<<"$(pdffonts "$pdf")" || fail "the report embeds no Liberation Sans: $(pdffonts "$pdf")"
grep -q 'Devir Raporu' <<<"$(pdftotext "$pdf" -)" || fail "the report's text does not read back"
pdftoppm -png -r 60 -f 1 -l 1 "$pdf" "$shots/7-report"

# "Geri yükle" in a new session: the target goes back to the backup taken
# before the session's first transfer wrote into it, so the check then finds
# every group, card and account of the source missing again.
start_window
choose 31 'C:\Korvat\KAYNAK.FDB'
choose 59 'C:\Korvat\KORVAT.FDB'
shot 8-backed-up
click 803 575                                 # "Geri yükle", beside the status line
box=$(new_box) || fail "no list of backups"; sleep 1; shot 9-backups; answer "$box"
# The question's default is "Vazgeç": going back takes the other button.
box=$(new_box) || fail "no question before restoring"
for attempt in 1 2 3; do
  xdotool key shift+Tab Return
  sleep 4
  boxes | grep -qx "$box" || break
done
box=$(new_box) || fail "no closing message of the restore"; shot 10-restored; answer "$box"
end_window
status=0
wine_run "$installed\\Korvat_Kontrol.exe" 'C:\Korvat\KAYNAK.FDB' 'C:\Korvat\KORVAT.FDB' >"$kontrol_log" 2>&1 || status=$?
cp "$kontrol_log" "$shots/kontrol-restored.txt"
[[ $status == 1 ]] || fail "after the restore Korvat_Kontrol ended with $status, not 1 (differs)"
for missing in 'Gruplar +12 +0 +12' 'Stok kartları +22 +0 +22' 'Cari hesaplar +13 +0 +13'; do
  grep -qE "^$missing +0"$'\r'"?\$" "$kontrol_log" || fail "after the restore not all is missing ($missing): $(cat "$kontrol_log")"
done

# The uninstaller removes the programs and their Start menu entry, and leaves
# the operator's databases and backups.
# It copies itself away and goes on from there, after the first has ended.
wine_run "$installed\\Kaldir.exe" /S
for i in $(seq 100); do
  [[ -e $installed_unix ]] || break
  sleep 0.3
done
[[ ! -e $installed_unix ]] || fail "the uninstaller left $(ls "$installed_unix")"
[[ ! -e $start_menu ]] || fail "the uninstaller left the Start menu entry"
[[ -f $WINEPREFIX/drive_c/Korvat/KORVAT.FDB && -n $(ls "$WINEPREFIX/drive_c/Korvat/Yedek") ]] ||
  fail "the uninstaller removed the operator's database or backups"
echo "windows-check: passed; screenshots in $shots"
