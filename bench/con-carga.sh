#!/usr/bin/env bash
# Runs a command on a busy machine: two busy loops per core and four
# processes that write 64 MB with fsync over and over, stopped when the
# command ends. Usage: bench/con-carga.sh command [args...]
# Example: bench/con-carga.sh bench/arranque-concurrente.sh 100
set -euo pipefail
cd "$(dirname "$0")/.."
[ $# -gt 0 ] || { echo "usage: $0 command [args...]" >&2; exit 2; }
carpeta=$(mktemp -d /tmp/quenda-carga.XXXXXX)
pids=()
parar() {
  kill "${pids[@]}" 2>/dev/null || true
  wait "${pids[@]}" 2>/dev/null || true
  rm -rf "$carpeta"
}
trap parar EXIT
for _ in $(seq $((2 * $(nproc)))); do
  (while :; do :; done) &
  pids+=($!)
done
for i in 1 2 3 4; do
  (while :; do dd if=/dev/zero of="$carpeta/disco-$i" bs=1M count=64 conv=fsync status=none; done) &
  pids+=($!)
done
"$@"
