#!/usr/bin/env bash
# Times the process program (build/baja-procesos) against one process of
# another account (nobody) with N threads (8000 by default), each with a
# descriptor table of its own that holds one descriptor: the three calls that
# scripts/baja.sh makes for a leaving, over a temporary folder of one file as
# the office. It prints each call's time and their sum. A measurement, not a
# test: nothing is judged. Root only (exit status 77 otherwise).
#   scripts/medir-baja-hilos.sh [N]
# QUENDA_BAJA_PROCESOS names the program (build/baja-procesos by default).
set -euo pipefail
cd "$(dirname "$0")/.."
if [ "$(id -u)" != 0 ]; then
  echo "medir-baja-hilos: se corre como root (actúa como otra cuenta y lee los procesos de todas)" >&2
  exit 77
fi
hilos=${1:-8000}
[[ $hilos =~ ^[1-9][0-9]*$ ]] || { echo "uso: scripts/medir-baja-hilos.sh [HILOS]" >&2; exit 2; }
ayudante=${QUENDA_BAJA_PROCESOS:-build/baja-procesos}
[ -x "$ayudante" ] || { echo "medir-baja-hilos: falta $ayudante (scripts/build.sh baja-procesos)" >&2; exit 1; }
# The system's Python: one of root's own (pyenv, under /root) is out of nobody's reach.
python=$(command -v /usr/bin/python3 || command -v python3)

tmp=$(mktemp -d /tmp/quenda-hilos.XXXXXX)
chmod 755 "$tmp"
mkdir "$tmp/oficina"
echo dato >"$tmp/oficina/archivo"
pid=
limpiar() {
  if [ -n "$pid" ]; then
    kill -KILL "$pid" 2>/dev/null || true
    wait "$pid" 2>/dev/null || true
  fi
  rm -rf "$tmp"
}
trap limpiar EXIT
trap 'exit 130' INT TERM HUP

# Each thread takes a table of its own (unshare(CLONE_FILES)), opens /dev/null
# in it and sleeps; "listo" once every thread has.
cat >"$tmp/hilos.py" <<'EOF'
import ctypes, os, sys, threading, time
n = int(sys.argv[1])
libc = ctypes.CDLL(None, use_errno=True)
threading.stack_size(64 * 1024)
listos = threading.Semaphore(0)
def hilo():
    if libc.unshare(0x400) != 0:
        os._exit(1)
    os.open("/dev/null", os.O_RDONLY)
    listos.release()
    while True:
        time.sleep(3600)
for _ in range(n):
    threading.Thread(target=hilo, daemon=True).start()
for _ in range(n):
    listos.acquire()
print("listo", flush=True)
while True:
    time.sleep(3600)
EOF
chmod 644 "$tmp/hilos.py"
setpriv --reuid=nobody --regid=nogroup --clear-groups "$python" "$tmp/hilos.py" "$hilos" >"$tmp/listo" &
pid=$!
until grep -q listo "$tmp/listo"; do
  kill -0 "$pid" 2>/dev/null || { echo "medir-baja-hilos: el proceso de $hilos hilos no arrancó" >&2; exit 1; }
  sleep 0.2
done
echo "proceso $pid de nobody: $(grep '^Threads:' "/proc/$pid/status" | cut -f2) hilos"

# A number that no account has, as the leaving account's.
cuenta=59999
while getent passwd "$cuenta" >/dev/null; do cuenta=$((cuenta - 1)); done

total=0
medir() { # NAME ARGS...
  local nombre=$1 inicio fin t
  shift
  inicio=$(date +%s.%N)
  "$ayudante" "$@" >/dev/null
  fin=$(date +%s.%N)
  t=$(awk -v a="$inicio" -v b="$fin" 'BEGIN { printf "%.3f", b - a }')
  total=$(awk -v a="$total" -v b="$t" 'BEGIN { printf "%.3f", a + b }')
  printf '%-11s %7.2f s\n' "$nombre" "$t"
}
medir programa programa --programa /nonexistent --socios 1 --grupos 1 -- "$tmp/oficina"
medir terminar terminar --cuenta "$cuenta" --socios 1 --grupos 1 -- "$tmp/oficina"
medir escritores escritores -- "$tmp/oficina/archivo"
printf '%-11s %7.2f s\n' total "$total"
