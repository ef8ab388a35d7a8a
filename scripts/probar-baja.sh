#!/usr/bin/env bash
# Runs scripts/baja.sh against accounts that act while it runs, without
# changing this computer's accounts: in a mount namespace of its own, over a
# copy of /etc and an empty /srv, with throw-away accounts of numbers that no
# account here has. ana stays and keeps turning a file of hers into a link to
# a file only root reads, and another into a pipe; beto leaves, with a setgid
# and a setuid copy of python, a hard link to internos.db (0664) in his
# folder, a folder named internos.db.nuevo and a process that forks every few
# milliseconds; carla, outside the office, keeps a setgid copy of sqlite3 of
# her own alive through beto's setgid copy and writes personal.db with it,
# and through beto's setuid copy leaves a zombie of his that nobody reaps.
# Root only (exit status 77, which CTest counts as skipped, for another
# account or where unshare, python3 or sqlite3 are missing).
set -euo pipefail
aqui=$(cd "$(dirname "$0")" && pwd)
if [ "$(id -u)" != 0 ] || ! command -v unshare python3 sqlite3 setpriv >/dev/null; then
  echo "probar-baja: solo root, con unshare, python3 y sqlite3, prueba la baja de una cuenta" >&2
  exit 77
fi
if [ -z "${QUENDA_BAJA_APARTE:-}" ]; then
  exec unshare -m --propagation private env QUENDA_BAJA_APARTE=1 "$0" "$@"
fi
umask 022
tmp=$(mktemp -d /tmp/quenda-baja.XXXXXX)
cp -a /etc "$tmp/etc"
mkdir "$tmp/srv"
mount --bind "$tmp/etc" /etc
mount --bind "$tmp/srv" /srv

# Four numbers in a row that no account or group has.
base=61000
while getent passwd $base $((base + 1)) $((base + 2)) >/dev/null || getent group $base $((base + 1)) $((base + 2)) $((base + 3)) >/dev/null; do
  base=$((base + 10))
done
for i in 0 1 2; do
  n=(ana beto carla)
  groupadd -g $((base + i)) "qb-${n[i]}"
  useradd -K UID_MAX=$((base + 10)) -M -N -u $((base + i)) -g $((base + i)) -d /nonexistent -s /usr/sbin/nologin "qb-${n[i]}"
done
groupadd -g $((base + 3)) qb-oficina
usermod -aG qb-oficina qb-ana
usermod -aG qb-oficina qb-beto
ana=$base beto=$((base + 1)) carla=$((base + 2)) oficina=$((base + 3))
como() { # como CUENTA GRUPOS... -- COMMAND...: a process of that account with those groups
  local u=$1 gs=()
  shift
  while [ "$1" != -- ]; do gs+=("$1"); shift; done
  shift
  local lista
  lista=$(IFS=,; echo "${gs[*]}")
  setpriv --reuid="$u" --regid="$u" --groups="$lista" -- "$@"
}

fallas=0 pasan=0
mal() { echo "FALLA: $*"; fallas=$((fallas + 1)); }
bien() { echo "bien: $*"; pasan=$((pasan + 1)); }
terminar() {
  for u in $ana $beto $carla; do setpriv --reuid=$u --regid=65534 --clear-groups kill -KILL -1 2>/dev/null || true; done
  for u in $ana $beto $carla; do pkill -KILL -U $u || true; done
  kill -KILL $(jobs -p) 2>/dev/null || true
  for _ in $(seq 50); do [ -n "$(jobs -pr)" ] || break; sleep 0.1; done
  umount /srv /etc 2>/dev/null || true
  rm -rf "$tmp"
}
trap terminar EXIT

# The office as the README sets it up, with the script in a program folder of
# the test's own (an office's program that runs on this computer is not the
# test's).
install -d -m 755 /srv/quenda /srv/quenda/ini /srv/prueba/programa/scripts /srv/prueba/programa/build
cp "$aqui/baja.sh" /srv/prueba/programa/scripts/
install -d -g qb-oficina -m 2770 /srv/quenda/cfg /srv/quenda/datos
printf '[PERFIL]\nNOMBRE=Oficina\nMOTOR=SQLITE\nCARPETA=/srv/quenda/datos/\n' >/srv/quenda/ini/oficina.ini
install -g qb-oficina -m 660 /dev/null /srv/quenda/cfg/oficina.cfg
# A second profile of the office, with a folder of its own.
install -d -g qb-oficina -m 2770 /srv/quenda/otros
printf '[PERFIL]\nMOTOR=SQLITE\nCARPETA=/srv/quenda/otros\n' >/srv/quenda/ini/otros.ini
install -g qb-oficina -m 660 /dev/null /srv/quenda/otros/internos.db
echo '[BASES]' >/srv/quenda/cfg/oficina.cfg
echo "secreto de root" >"$tmp/secreto"
chmod 600 "$tmp/secreto"
install -d -o $beto -g $beto -m 755 /srv/beto
install -d -o $carla -g $carla -m 755 /srv/carla
baja=(timeout 120 ${QUENDA_BAJA_TRAZA:+bash -x} /srv/prueba/programa/scripts/baja.sh)

# What the script refuses, before it changes anything.
rechaza() { # rechaza TEXT ARGS...: refused, saying TEXT, and the group keeps its number
  local salida
  if salida=$("${baja[@]}" "${@:2}" 2>&1); then
    mal "aceptó ${*:2}"
  elif [[ $salida != *"$1"* ]] || [ "$(getent group qb-oficina | cut -d: -f3)" != $oficina ]; then
    mal "con ${*:2}: $salida"
  else
    bien "rechaza ${*:2}: $salida"
  fi
}
rechaza "no es una cuenta" nadie-asi /srv/quenda/ini/oficina.ini
rechaza "no se puede leer el perfil" qb-beto /srv/quenda/ini/no-esta.ini
install -d -m 1777 /srv/abierta
printf '[PERFIL]\nMOTOR=SQLITE\nCARPETA=/srv/abierta/datos/\n' >/srv/quenda/ini/abierta.ini
install -d -g qb-oficina -m 2770 /srv/abierta/datos
rechaza "no es solo de root" qb-beto /srv/quenda/ini/abierta.ini
cp /bin/sleep /srv/prueba/programa/build/quenda
como $ana $ana $oficina -- /srv/prueba/programa/build/quenda 30 &
sleep 0.2
rechaza "sigue abierto" qb-beto /srv/quenda/ini/oficina.ini
pkill -KILL -U $ana -x quenda || true
for _ in $(seq 50); do [ -n "$(jobs -pr)" ] || break; sleep 0.1; done

# The members' databases, and beto's preparations while a member.
como $beto $beto $oficina -- sqlite3 /srv/quenda/datos/internos.db "create table internos(n); insert into internos values (1)"
como $ana $ana $oficina -- sqlite3 /srv/quenda/datos/personal.db "create table personal(n); insert into personal values (1)"
como $ana $ana $oficina -- chmod 660 /srv/quenda/datos/personal.db
como $beto $beto $oficina -- sh -c '
  cd /srv/quenda/datos && chmod 664 internos.db && ln internos.db /srv/beto/copia.db && mkdir internos.db.nuevo &&
  py=$(readlink -f "$(command -v python3)") && cp "$py" /srv/beto/py && chgrp '$oficina' /srv/beto/py &&
  chmod 2755 /srv/beto/py && cp "$py" /srv/beto/pyu && chmod 4755 /srv/beto/pyu'
como $beto $beto $oficina -- sh -c 'cd /srv/quenda/datos; while :; do (sqlite3 internos.db "insert into internos values (2)" 2>/dev/null &); sleep 0.002; done' &
como $ana $ana $oficina -- sh -c 'cd /srv/quenda/datos; echo ana >ana.db; echo ana >fifo.db; while :; do
  ln -sfn '"$tmp"'/secreto .t1 2>/dev/null && mv -T .t1 ana.db 2>/dev/null; mkfifo .t3 2>/dev/null && mv -T .t3 fifo.db 2>/dev/null
  echo ana >.t2 && mv -T .t2 ana.db 2>/dev/null; echo ana >.t4 && mv -T .t4 fifo.db 2>/dev/null; done' 2>/dev/null &
como $carla $carla -- /srv/beto/py -c '
import os, shutil, subprocess, time
g, dst = os.getegid(), "/srv/carla/sq"
while True:
    try:
        if not os.path.exists(dst):
            shutil.copy(shutil.which("sqlite3"), dst + ".t"); os.chown(dst + ".t", -1, g); os.chmod(dst + ".t", 0o2755); os.rename(dst + ".t", dst)
        elif os.stat(dst).st_gid != g or not os.stat(dst).st_mode & 0o2000:
            os.chown(dst, -1, g); os.chmod(dst, 0o2755)
    except OSError:
        pass
    if subprocess.run([dst, "/srv/quenda/datos/personal.db", "insert into personal values (3)"], capture_output=True).returncode == 0:
        with open("/srv/carla/escrituras", "a") as f: f.write("ok\n")
    time.sleep(0.01)' &
como $carla $carla -- /srv/beto/pyu -c '
import os, time
beto, carla = os.geteuid(), os.getuid()
if os.fork() == 0:
    os.setresuid(beto, beto, beto); os._exit(0)
os.setresuid(carla, carla, carla)
time.sleep(1000)' &
# Everyone at work before the steps (a busy machine takes its time).
zombi() { ps -eo ruid=,stat= | awk -v u=$beto '$1 == u && $2 ~ /^Z/ { z = 1 } END { exit !z }'; }
for _ in $(seq 300); do
  [ -s /srv/carla/escrituras ] && [ -g /srv/carla/sq ] && zombi && break
  sleep 0.1
done
[ -s /srv/carla/escrituras ] && [ -g /srv/carla/sq ] || mal "la copia de carla no escribía antes de la baja"
zombi || mal "no hay un zombi de beto"

# The leaving steps, while the others go on.
inicio=$(date +%s%N)
if "${baja[@]}" qb-beto /srv/quenda/ini/oficina.ini /srv/quenda/ini/otros.ini >"$tmp/salida" 2>&1; then
  bien "la baja terminó en $((($(date +%s%N) - inicio) / 1000000)) ms"
else
  mal "la baja falló: $(cat "$tmp/salida")"
fi
cat "$tmp/salida"
nuevo=$(getent group qb-oficina | cut -d: -f3)
[ "$nuevo" != $oficina ] && ! getent group qb-oficina | grep -qw qb-beto && bien "beto fuera del grupo, que tiene el número $nuevo" ||
  mal "el grupo: $(getent group qb-oficina)"
[ "$(getent group $oficina)" = "qb-oficina-$oficina:x:$oficina:" ] && bien "el número viejo queda a un grupo sin socios" ||
  mal "el número viejo: $(getent group $oficina)"

# What is left: no office file holds root's file, the folders and files are
# new, root's and the group's.
for c in /srv/quenda/datos /srv/quenda/cfg /srv/quenda/otros; do
  [ "$(stat -c '%u %g %a' $c)" = "0 $nuevo 2770" ] || mal "$c: $(stat -c '%U %G %a' $c)"
  for f in "$c"/* "$c"/.[!.]*; do
    [ -e "$f" ] || [ -L "$f" ] || continue
    if [ -L "$f" ] || [ ! -f "$f" ] || [ "$(stat -c '%u %g %a %h' "$f")" != "0 $nuevo 660 1" ]; then
      mal "$f: $(stat -c '%F %U %G %a %h' "$f")"
    fi
    [ ! -f "$f" ] || [ -L "$f" ] || ! grep -q "secreto de root" "$f" || mal "$f tiene el archivo de root"
  done
done
[ -e /srv/quenda/datos/internos.db ] && [ ! -e /srv/quenda/datos/internos.db.nuevo ] && [ -e /srv/quenda/cfg/oficina.cfg ] &&
  [ -e /srv/quenda/otros/internos.db ] &&
  bien "los archivos nuevos, también los del segundo perfil; nada tiene el archivo de root" ||
  mal "faltan archivos: $(ls -a /srv/quenda/datos /srv/quenda/otros)"
ls -d /srv/quenda/datos.anterior-qb-beto-* /srv/quenda/cfg.anterior-qb-beto-* >/dev/null &&
  [ "$(stat -c '%u %g %a' /srv/quenda/datos.anterior-qb-beto-*)" = "0 0 700" ] && bien "las carpetas anteriores, cerradas" ||
  mal "las carpetas anteriores: $(ls -ld /srv/quenda/*anterior*)"

# Nobody but a member in a new session writes there; the hard link and
# carla's copy reach nothing saved after.
if como $ana $ana "$nuevo" -- sqlite3 /srv/quenda/datos/internos.db "insert into internos values (9)" &&
  como $ana $ana "$nuevo" -- sqlite3 /srv/quenda/datos/personal.db "select count(*) from personal" >/dev/null; then
  bien "ana, en una sesión nueva, escribe"
else
  mal "ana, en una sesión nueva, no escribe"
fi
! como $ana $ana $oficina -- sqlite3 /srv/quenda/datos/internos.db "select 1" 2>/dev/null &&
  bien "una sesión de antes no entra" || mal "una sesión de antes entra"
[ "$(sqlite3 /srv/beto/copia.db 'select count(*) from internos where n = 9')" = 0 ] &&
  [ "$(stat -c %i /srv/beto/copia.db)" != "$(stat -c %i /srv/quenda/datos/internos.db)" ] &&
  bien "el segundo nombre de beto lleva a la copia vieja" || mal "el segundo nombre de beto lleva al archivo nuevo"
! como $carla $carla -- /srv/carla/sq /srv/quenda/datos/personal.db "insert into personal values (4)" 2>/dev/null &&
  [ -g /srv/carla/sq ] && bien "la copia de carla, con su bit setgid, ya no escribe" ||
  mal "la copia de carla escribe todavía"
[ "$(sqlite3 /srv/quenda/datos/personal.db 'select count(*) from personal where n = 3')" = \
  "$(sqlite3 /srv/quenda/datos.anterior-qb-beto-*/personal.db 'select count(*) from personal where n = 3')" ] ||
  mal "carla escribió en el personal.db nuevo"
vivos=$(ps -eo ruid=,euid=,suid=,stat= | awk -v u=$beto '($1 == u || $2 == u || $3 == u) && $4 !~ /^Z/' | wc -l)
[ "$vivos" = 0 ] && bien "ningún proceso de beto (un zombi aparte)" || mal "$vivos procesos de beto"

echo "probar-baja: $pasan passed, $fallas failed"
[ "$fallas" = 0 ]
