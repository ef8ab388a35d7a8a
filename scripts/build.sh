#!/usr/bin/env bash
# Configures and builds QUENDA into build/. Without arguments it builds
# everything (program, tests and benchmarks); with arguments only the named
# targets and what they need.
set -euo pipefail
cd "$(dirname "$0")/.."
cmake -S . -B build -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
objetivos=()
for t in "$@"; do objetivos+=(--target "$t"); done
cmake --build build -j"$(nproc)" "${objetivos[@]}"
