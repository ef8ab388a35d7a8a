#!/usr/bin/env bash
# Builds QUENDA into build/. Without arguments it builds everything (program,
# tests and benchmarks); with arguments only the named targets and what they
# need. build/ is configured only when it is new (or was made with another
# generator, or QUENDA_ERRORES_AVISOS asks for another value); after that Ninja
# configures again by itself when a CMakeLists.txt, a source folder's file list
# or the compile batches change.
#   QUENDA_ERRORES_AVISOS=ON|OFF  compiler warnings are errors (scripts/test.sh: ON)
#   QUENDA_TRABAJOS=N             compile jobs at a time (default: one per core)
set -euo pipefail
cd "$(dirname "$0")/.."
. scripts/trabajos.sh
cache=build/CMakeCache.txt
opciones=()
configurar=0
# A build folder made by an earlier build with another generator is configured
# anew (its cache only: the program's databases and configuration stay).
if [ -f "$cache" ] && ! grep -q '^CMAKE_GENERATOR:INTERNAL=Ninja$' "$cache"; then
  rm -rf "$cache" build/CMakeFiles
fi
[ -f build/build.ninja ] && [ -f "$cache" ] || configurar=1
if [ -n "${QUENDA_ERRORES_AVISOS:-}" ]; then
  opciones+=("-DQUENDA_ERRORES_AVISOS=$QUENDA_ERRORES_AVISOS")
  grep -qx "QUENDA_ERRORES_AVISOS:BOOL=$QUENDA_ERRORES_AVISOS" "$cache" 2>/dev/null || configurar=1
fi
if [ "$configurar" = 1 ]; then
  cmake -G Ninja -S . -B build -DCMAKE_BUILD_TYPE=RelWithDebInfo "${opciones[@]}" >/dev/null
elif [ -f build/lotes/objetivos.txt ]; then
  # The batches as the sources now stand: the plan changes (and Ninja then
  # configures again) only when a file gained a name that its batch clashes with.
  python=$(sed -n 's/^QUENDA_PYTHON:FILEPATH=//p' "$cache")
  "${python:-python3}" scripts/lotes.py build/lotes
fi
objetivos=()
for t in "$@"; do objetivos+=(--target "$t"); done
cmake --build build -j"$trabajos" "${objetivos[@]}"
