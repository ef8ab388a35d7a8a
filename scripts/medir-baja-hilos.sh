#!/usr/bin/env bash
# Times the process program (build/baja-procesos) against one process of
# another account (nobody) with N threads (8000 by default), each with a
# descriptor table of its own that holds one descriptor: the three calls that
# scripts/baja.sh makes for a leaving, over a temporary folder of one file as
# the office. It prints each call's time and their sum.
# With "tenedores", times the whole leaving line of a member whose setgid
# copy N processes of an outsider run (1500 by default): each holds the
# office's group, so the line ends every one and names twenty. It runs in a
# mount namespace of its own over a copy of /etc and an empty /srv and
# /var/lib, with throw-away accounts (the computer's stay as they are), and
# prints the line's time and what it said of them.
# A measurement, not a test: nothing is judged. Root only (exit status 77
# otherwise).
#   scripts/medir-baja-hilos.sh [N]
#   scripts/medir-baja-hilos.sh tenedores [N]
# QUENDA_BAJA_PROCESOS names the program (build/baja-procesos by default).
set -euo pipefail
yo=$(realpath -- "$0")
cd "$(dirname "$yo")/.."
if [ "$(id -u)" != 0 ]; then
  echo "medir-baja-hilos: se corre como root (actúa como otra cuenta y lee los procesos de todas)" >&2
  exit 77
fi
modo=hilos
[ "${1:-}" != tenedores ] || { modo=tenedores; shift; }
cuantos=${1:-$([ "$modo" = hilos ] && echo 8000 || echo 1500)}
[[ $cuantos =~ ^[1-9][0-9]*$ ]] || { echo "uso: scripts/medir-baja-hilos.sh [tenedores] [CUANTOS]" >&2; exit 2; }
ayudante=$(realpath -e -- "${QUENDA_BAJA_PROCESOS:-build/baja-procesos}" 2>/dev/null) && [ -x "$ayudante" ] ||
  { echo "medir-baja-hilos: falta ${QUENDA_BAJA_PROCESOS:-build/baja-procesos} (scripts/build.sh baja-procesos)" >&2; exit 1; }

if [ "$modo" = tenedores ]; then
  [ -n "${QUENDA_MEDIR_APARTE:-}" ] ||
    exec unshare -m --propagation private env QUENDA_MEDIR_APARTE=1 QUENDA_BAJA_PROCESOS="$ayudante" "$yo" tenedores "$cuantos"
  tmp=$(mktemp -d /tmp/quenda-tenedores.XXXXXX)
  limpiar() {
    pkill -KILL -U "${fuera:-nadie}" 2>/dev/null || true
    umount -l /srv /etc /var/lib 2>/dev/null || true
    rm -rf "$tmp"
  }
  trap limpiar EXIT
  trap 'exit 130' INT TERM HUP
  . scripts/aparte.sh
  montar_aparte "$tmp"
  # Four numbers in a row that no account or group has: the member who
  # leaves, the one who stays, the outsider, the office's group (apart from
  # the leaving test's, which may run meanwhile).
  base=$(numeros_libres 62000 4)
  groupadd -g $((base + 3)) mh-oficina
  for c in 0:sale 1:queda 2:fuera; do
    groupadd -g $((base + ${c%%:*})) "mh-${c#*:}"
    useradd -K UID_MAX=$((base + 10)) -M -N -u $((base + ${c%%:*})) -g $((base + ${c%%:*})) -d /nonexistent \
      -s /usr/sbin/nologin "mh-${c#*:}"
  done
  usermod -aG mh-oficina mh-sale
  usermod -aG mh-oficina mh-queda
  fuera=$((base + 2))
  # The office as the README sets it up, and the program's folder of root's.
  install -d -m 755 /srv/mh /srv/mh/ini /srv/mh/programa /srv/mh/programa/scripts /srv/mh/programa/build
  install -d -g mh-oficina -m 2770 /srv/mh/cfg /srv/mh/datos
  printf '[PERFIL]\nNOMBRE=Oficina\nMOTOR=SQLITE\nCARPETA=/srv/mh/datos/\n' >/srv/mh/ini/oficina.ini
  echo '[BASES]' >/srv/mh/cfg/oficina.cfg
  chmod 660 /srv/mh/cfg/oficina.cfg
  install -o mh-queda -g mh-oficina -m 660 /dev/null /srv/mh/datos/personal.db
  cp scripts/baja.sh /srv/mh/programa/scripts/
  cp "$ayudante" /srv/mh/programa/build/baja-procesos
  cp /bin/sleep /srv/mh/programa/build/quenda
  cp resources/QUENDA.ini /srv/mh/programa/build/
  # The leaving member's setgid copy, which the outsider runs N times.
  install -d -o mh-sale -g mh-sale -m 755 /srv/mh/sale
  install -o mh-sale -g mh-oficina -m 2755 /bin/sleep /srv/mh/sale/sleep
  setpriv --reuid=mh-fuera --regid=mh-fuera --clear-groups -- sh -c \
    'i=0; while [ $i -lt "$1" ]; do /srv/mh/sale/sleep 1000 & i=$((i + 1)); done; wait' sh "$cuantos" &
  arranca=$!
  disown
  until [ "$(ps -o egid= -u "$fuera" | awk -v g=$((base + 3)) '$1 == g' | wc -l)" -ge "$cuantos" ]; do
    kill -0 "$arranca" 2>/dev/null || { echo "medir-baja-hilos: los procesos del que no es socio no arrancaron" >&2; exit 1; }
    sleep 0.2
  done
  echo "$cuantos procesos de mh-fuera con el grupo de la oficina, por la copia setgid de mh-sale"
  inicio=${EPOCHREALTIME/./}
  rc=0
  QUENDA_BAJA_ESPERA=3 /srv/mh/programa/scripts/baja.sh mh-sale /srv/mh/ini/oficina.ini </dev/null >"$tmp/salida" 2>&1 || rc=$?
  fin=${EPOCHREALTIME/./}
  grep -E '^  y [0-9]+ más$|terminados también|^baja: (listo|.*falló)' "$tmp/salida" || true
  [ "$rc" = 0 ] || { cat "$tmp/salida" >&2; echo "medir-baja-hilos: la baja terminó con $rc" >&2; exit 1; }
  printf 'la línea de la baja: %d.%02d s\n' $(((fin - inicio) / 1000000)) $(((fin - inicio) / 10000 % 100))
  exit 0
fi

hilos=$cuantos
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
