#!/usr/bin/env bash
# Runs the writers' tests of the configuration file on a network file system:
# a local folder mounted through sshfs, which talks to a local sftp-server
# (no ssh daemon, no network). Skipped, with a note, where sshfs, the sftp
# server or FUSE are missing, or the mount is refused to this account (exit
# status 77, which CTest counts as skipped). Usage:
# scripts/escritores-en-red.sh [gtest filter]; QUENDA_PRUEBA_PLATAFORMA names
# the test program (build/tests/test_platform by default).
set -euo pipefail
cd "$(dirname "$0")/.."
# What the script and the sftp server make gets the modes the tests mean,
# whatever the runner's umask: run by root, a folder that its group may write
# is refused by the program's rules.
umask 022
filtro=${1:-'IniFileTest.Escritores*'}
servidor=$(ls /usr/lib/openssh/sftp-server /usr/lib/sftp-server 2>/dev/null | head -n 1 || true)
if ! command -v sshfs >/dev/null || [ -z "$servidor" ] || [ ! -c /dev/fuse ]; then
  echo "escritores-en-red: sin sshfs, sftp-server o /dev/fuse; no se prueba en una carpeta de red" >&2
  exit 77
fi
prueba=${QUENDA_PRUEBA_PLATAFORMA:-build/tests/test_platform}
[ -x "$prueba" ] || QUENDA_ERRORES_AVISOS=ON scripts/build.sh test_platform
tmp=$(mktemp -d /tmp/quenda-red.XXXXXX)
mkdir "$tmp/origen" "$tmp/montado"
mkfifo "$tmp/pedidos" "$tmp/respuestas"
pids=()
parar() {
  fusermount3 -u "$tmp/montado" 2>/dev/null || fusermount -u "$tmp/montado" 2>/dev/null || true
  kill "${pids[@]}" 2>/dev/null || true
  wait "${pids[@]}" 2>/dev/null || true
  rm -rf "$tmp"
}
trap parar EXIT
"$servidor" <"$tmp/pedidos" >"$tmp/respuestas" &
pids+=($!)
sshfs -f -o passive :"$tmp/origen" "$tmp/montado" >"$tmp/pedidos" <"$tmp/respuestas" 2>"$tmp/sshfs.log" &
pids+=($!)
for _ in $(seq 100); do
  mountpoint -q "$tmp/montado" && break
  sleep 0.1
done
if ! mountpoint -q "$tmp/montado"; then
  cat "$tmp/sshfs.log" >&2
  echo "escritores-en-red: no se pudo montar la carpeta de red; no se prueba en ella" >&2
  exit 77
fi
QUENDA_CARPETA_DE_PRUEBA="$tmp/montado" QT_QPA_PLATFORM=offscreen \
  "$prueba" --gtest_filter="$filtro" "${@:2}"
