#!/usr/bin/env bash
# Builds the fuzz targets with clang's libFuzzer (address and undefined
# behaviour sanitizers on) and runs each for a bounded time on its corpus.
#   bash scripts/fuzz.sh [seconds per target, default 30]
set -euo pipefail
cd "$(dirname "$0")/.."
seconds=${1:-30}

if ! command -v clang++ >/dev/null \
   || ! ls /usr/lib/llvm-*/lib/clang/*/lib/linux/libclang_rt.fuzzer-x86_64.a >/dev/null 2>&1; then
  sudo=(); [[ $(id -u) -ne 0 ]] && sudo=(sudo)
  "${sudo[@]}" env DEBIAN_FRONTEND=noninteractive apt-get install -y clang libclang-rt-14-dev
fi

# The fuzz presets (CMakePresets.json): clang, the sanitizers, the two targets.
out=build-fuzz
if [[ -f $out/CMakeCache.txt ]] && ! grep -q '^CMAKE_GENERATOR:INTERNAL=Ninja$' "$out/CMakeCache.txt"; then
  rm -rf "$out"
fi
cmake --preset fuzz >/dev/null
cmake --build --preset fuzz

for target in field_text parameter_scanner; do
  corpus="$out/corpus-$target"
  mkdir -p "$corpus"
  cp -n tests/fuzz/corpus/$target/* "$corpus/" 2>/dev/null || true
  echo "fuzz: $target for ${seconds}s"
  "$out/tests/fuzz/${target}_fuzz" -max_total_time="$seconds" -print_final_stats=0 "$corpus" 2>&1 | tail -n 3
done
echo "fuzz: no failure found"
