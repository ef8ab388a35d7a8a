#!/usr/bin/env bash
# Runs the writers' tests of the configuration file on a network file system:
# a local folder mounted through sshfs, which talks to a local sftp-server
# (no ssh daemon, no network). Run by root, the mount lets other accounts in
# (allow_other), and there, as on an office's mount, every file that a writer
# makes shows the account of the sftp server (root) as its owner: the tests
# also run their writers as two accounts of a group. Where the mount cannot
# let other accounts in (a plain account, whose mount is its own alone), that
# part is skipped with a note. Skipped whole, with a note, where sshfs, the
# sftp server or FUSE are missing, or the mount is refused to this account
# (exit status 77, which CTest counts as skipped). The judgement of an
# office's folder on such a mount runs there too: refused while the folder
# above the mount lets every account in, used once only the office enters it;
# and so does the turn that starts of one account take to replace the lock
# file of their settings (a home on sshfs).
# Usage:
# scripts/escritores-en-red.sh [gtest filter]; QUENDA_PRUEBA_PLATAFORMA names
# the test program (build/tests/test_platform by default).
set -euo pipefail
cd "$(dirname "$0")/.."
# What the script and the sftp server make gets the modes the tests mean,
# whatever the runner's umask: run by root, a folder that its group may write
# is refused by the program's rules.
umask 022
filtro=${1:-'IniFileTest.Escritores*:IniFileTest.ColaQuitadaPorOtroEscritorNoHaceFallarLaEscritura:QuienEscribeTest.MontajeSinControles*:UserSettingsTest.TurnoDeReemplazoSeEspera'}
servidor=$(ls /usr/lib/openssh/sftp-server /usr/lib/sftp-server 2>/dev/null | head -n 1 || true)
if ! command -v sshfs >/dev/null || [ -z "$servidor" ] || [ ! -c /dev/fuse ]; then
  echo "escritores-en-red: sin sshfs, sftp-server o /dev/fuse; no se prueba en una carpeta de red" >&2
  exit 77
fi
prueba=${QUENDA_PRUEBA_PLATAFORMA:-build/tests/test_platform}
[ -x "$prueba" ] || QUENDA_ERRORES_AVISOS=ON scripts/build.sh test_platform
tmp=$(mktemp -d /tmp/quenda-red.XXXXXX)
# The mount lets every account in that reaches it and checks no rights there
# (allow_other without default_permissions), so the folder above it is what
# keeps the others out: root's and the tests' office group's (4242) alone, as
# an office's mount point lies in a 0750 root:quenda folder.
if [ "$(id -u)" = 0 ]; then
  chown root:4242 "$tmp"
  chmod 750 "$tmp"
fi
mkdir "$tmp/origen" "$tmp/montado"
pids=()
parar() {
  fusermount3 -u "$tmp/montado" 2>/dev/null || fusermount -u "$tmp/montado" 2>/dev/null || true
  kill "${pids[@]}" 2>/dev/null || true
  wait "${pids[@]}" 2>/dev/null || true
  pids=()
}
trap 'parar; rm -rf "$tmp"' EXIT
# Mounts the folder with the sshfs options $1; false when the mount is refused.
montar() {
  rm -f "$tmp/pedidos" "$tmp/respuestas"
  mkfifo "$tmp/pedidos" "$tmp/respuestas"
  "$servidor" <"$tmp/pedidos" >"$tmp/respuestas" &
  pids+=($!)
  sshfs -f -o "$1" :"$tmp/origen" "$tmp/montado" >"$tmp/pedidos" <"$tmp/respuestas" 2>"$tmp/sshfs.log" &
  pids+=($!)
  for _ in $(seq 100); do
    mountpoint -q "$tmp/montado" && return 0
    kill -0 "${pids[-1]}" 2>/dev/null || break
    sleep 0.1
  done
  mountpoint -q "$tmp/montado" || { parar; return 1; }
}
if [ "$(id -u)" = 0 ] && montar passive,allow_other; then
  unset QUENDA_SIN_OTRAS_CUENTAS
else
  export QUENDA_SIN_OTRAS_CUENTAS=1
  if [ "$(id -u)" = 0 ]; then
    echo "escritores-en-red: el montaje no deja entrar a otras cuentas; no se prueba con dos cuentas de un grupo" >&2
  else
    echo "escritores-en-red: solo root puede ser otras cuentas; no se prueba con dos cuentas de un grupo" >&2
  fi
  if ! montar passive; then
    cat "$tmp/sshfs.log" >&2
    echo "escritores-en-red: no se pudo montar la carpeta de red; no se prueba en ella" >&2
    exit 77
  fi
fi
QUENDA_CARPETA_DE_PRUEBA="$tmp/montado" QT_QPA_PLATFORM=offscreen \
  "$prueba" --gtest_filter="$filtro" "${@:2}"
