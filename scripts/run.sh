#!/usr/bin/env bash
# Builds QUENDA (only the program and what goes beside it: no tests or
# benchmarks) and starts it on the embedded database (created with demo
# reference data in build/db/ on first run). Without a display it runs
# under a virtual X server.
set -euo pipefail
cd "$(dirname "$0")/.."
# A wrong QUENDA_TRABAJOS stops the run before anything is installed.
. scripts/trabajos.sh
scripts/deps.sh
scripts/build.sh quenda quenda_configuracion
if [ -z "${DISPLAY:-}" ] && [ -z "${WAYLAND_DISPLAY:-}" ]; then
  exec xvfb-run -a -s "-screen 0 1280x1024x24" build/quenda "$@"
fi
exec build/quenda "$@"
