#!/usr/bin/env bash
# Times the carry-over report at scale: Korvat_Kontrol writing the Excel
# workbook and, separately, the PDF of a whole carry-over of N cards and N
# accounts (default 100,000), each in a fresh process, with the process's
# peak resident memory:
#   bash bench/report.sh [N]
# The source is generated once into $KORVAT_BENCH_DIR (default
# /tmp/korvat-bench) and carried once by the window ("Grubu Aktar", "Stok
# Aktar" with balances, "Cari Aktar"); both are reused by later runs. The
# programs are taken from $KORVAT_BUILD_DIR (default build/).
set -euo pipefail
cd "$(dirname "$0")/.."

n=${1:-100000}
build=${KORVAT_BUILD_DIR:-build}
bench=$build/bench/korvat_transfer_bench
kontrol=$build/project/Korvat_Kontrol
dir=${KORVAT_BENCH_DIR:-/tmp/korvat-bench}
for exe in "$bench" "$kontrol"; do
  [ -x "$exe" ] || { echo "no $exe: build the project first (cmake --build $build)" >&2; exit 1; }
done
mkdir -p "$dir"
export QT_QPA_PLATFORM=offscreen

source="$dir/source-$n.fdb"
target="$dir/carried-$n.fdb"
[ -f "$source" ] || "$bench" generate "$n" "$source"
if [ ! -f "$target" ]; then
  "$bench" carry "$source" "$target.partial" 2>>"$dir/bench.log" | grep '^CARRIED'
  mv "$target.partial" "$target"
fi

# One form a run: the check is part of each, as the operator waits for it.
printf '%-8s %8s %10s %10s %8s\n' "form" "N" "seconds" "peak MiB" "exit"
for form in xlsx pdf; do
  out="$dir/report-$n.$form"
  rm -f "$out"
  code=0
  /usr/bin/time -f '%e %M' -o "$dir/time.out" \
    "$kontrol" --firma "Benchmark Market" "--$form" "$out" "$source" "$target" >"$dir/kontrol.out" 2>&1 || code=$?
  read -r seconds kib <"$dir/time.out"
  [ -s "$out" ] || { echo "no $out written:" >&2; tail -5 "$dir/kontrol.out" >&2; exit 1; }
  printf '%-8s %8d %10.2f %10.1f %8d\n' "$form" "$n" "$seconds" "$(awk -v k="$kib" 'BEGIN { print k / 1024 }')" "$code"
done
