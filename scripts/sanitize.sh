#!/usr/bin/env bash
# Builds the whole test suite with AddressSanitizer and UndefinedBehaviorSanitizer
# into build-asan/ and runs it, under the machine's own locale. Assumes
# scripts/setup.sh has run.
set -euo pipefail
cd "$(dirname "$0")/.."

if [[ -f build-asan/CMakeCache.txt ]] && ! grep -q '^CMAKE_GENERATOR:INTERNAL=Ninja$' build-asan/CMakeCache.txt; then
  rm -rf build-asan
fi
# The asan presets (CMakePresets.json): the build's flags and the sanitizers'
# options. The client library is not ours and keeps some memory to the end
# on purpose; leaks are not checked, every other fault stops the run.
cmake --preset asan
cmake --build --preset asan
ctest --preset asan
