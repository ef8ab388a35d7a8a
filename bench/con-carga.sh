#!/usr/bin/env bash
# Runs a command on a busy machine: two busy loops per core (QUENDA_CARGA
# per core, when set) and four processes that write 64 MB with fsync over and
# over, stopped when the command ends. Usage: bench/con-carga.sh command [args...]
# Example: bench/con-carga.sh bench/arranque-concurrente.sh 100
set -euo pipefail
cd "$(dirname "$0")/.."
[ $# -gt 0 ] || { echo "usage: $0 command [args...]" >&2; exit 2; }
por_nucleo=${QUENDA_CARGA:-2}
[[ $por_nucleo =~ ^[1-9][0-9]?$ ]] || { echo "QUENDA_CARGA must be a number of busy loops per core, not '$por_nucleo'" >&2; exit 2; }
carpeta=$(mktemp -d /tmp/quenda-carga.XXXXXX)
pids=()
parar() {
  kill "${pids[@]}" 2>/dev/null || true
  wait "${pids[@]}" 2>/dev/null || true
  rm -rf "$carpeta"
}
trap parar EXIT
for _ in $(seq $((por_nucleo * $(nproc)))); do
  (while :; do :; done) &
  pids+=($!)
done
for i in 1 2 3 4; do
  (while :; do dd if=/dev/zero of="$carpeta/disco-$i" bs=1M count=64 conv=fsync status=none; done) &
  pids+=($!)
done
"$@"
