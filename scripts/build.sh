#!/usr/bin/env bash
# Configures and builds QUENDA into build/. Without arguments it builds
# everything (program, tests and benchmarks); with arguments only the named
# targets and what they need.
set -euo pipefail
cd "$(dirname "$0")/.."
# A build folder made by an earlier build with another generator is configured
# anew (its cache only: the program's databases and configuration stay).
if [ -f build/CMakeCache.txt ] && ! grep -q '^CMAKE_GENERATOR:INTERNAL=Ninja$' build/CMakeCache.txt; then
  rm -rf build/CMakeCache.txt build/CMakeFiles
fi
cmake -G Ninja -S . -B build -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
objetivos=()
for t in "$@"; do objetivos+=(--target "$t"); done
cmake --build build -j"$(nproc)" "${objetivos[@]}"
