#!/usr/bin/env bash
# Runs scripts/baja.sh against accounts that act while it runs, without
# changing this computer's accounts: in a mount namespace of its own, over a
# copy of /etc, an empty /srv and an empty /var/lib, with throw-away accounts
# of numbers that no account here has. ana and dora stay, beto leaves, carla
# is outside the office. The office has a database folder, a second profile's
# folder, and a network folder that the copy of /etc/fstab names, inside a
# 0750 folder of the group: an sshfs mount, as an office's, of a local sftp
# server (a bind mount where FUSE or sshfs are missing). The runs go through
# a terminal that closes when they end, as root's ssh session does.
#  - The main run: ana keeps turning a database file into a link to a file
#    only root reads and another into a pipe, and the configuration file into
#    a link to the network folder or away and back; beto has a setgid and a
#    setuid copy of python, a hard link to internos.db (0664), a folder named
#    internos.db.nuevo, a process that forks every few milliseconds and one
#    that stops every new process it can; carla keeps a setgid sqlite3 of her
#    own alive through beto's setgid copy, leaves a zombie of his through his
#    setuid copy and, through it too, a process that stops every new process
#    it can with his id and her own saved one; members made, in advance, the
#    folder names of the next minute on the network folder; carla keeps a
#    program of the office's executable open.
#  - A second leaving on the network folder, after the file server's step.
#  - The run killed at each of its points, then run again.
#  - A file written through a held descriptor after the close, once and
#    without end.
# Each ends with the office working: folders on the members' group, every
# file, a member in a new login writes, nothing of the outsiders'.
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
# The script's process program, as the build made it.
procesos=${QUENDA_BAJA_PROCESOS:-$aqui/../build/baja-procesos}
[ -x "$procesos" ] || { echo "probar-baja: falta $procesos (scripts/build.sh baja-procesos)" >&2; exit 1; }
# The accounts' python: the system's, which every account reaches (root's own
# may lie in its home).
py3=$(PATH=/usr/bin:/bin command -v python3) || { echo "probar-baja: sin /usr/bin/python3" >&2; exit 77; }
. "$aqui/aparte.sh"
tmp=$(mktemp -d /tmp/quenda-baja.XXXXXX)
montar_aparte "$tmp"
# Seven numbers in a row that no account or group has.
base=$(numeros_libres 61000 7)
cuenta_nueva() { # cuenta_nueva NAME NUMBER: an account with a group of its own
  groupadd -g "$2" "$1"
  useradd -K UID_MAX=$((base + 10)) -M -N -u "$2" -g "$2" -d /nonexistent -s /usr/sbin/nologin "$1"
}
n=(ana beto carla dora)
for i in 0 1 2 3; do cuenta_nueva "qb-${n[i]}" $((base + i)); done
# resp, a backup account outside the office, reads what ACL entries let it.
cuenta_nueva qb-resp $((base + 5))
groupadd -g $((base + 4)) qb-oficina
for c in ana beto dora; do usermod -aG qb-oficina "qb-$c"; done
ana=$base beto=$((base + 1)) carla=$((base + 2)) dora=$((base + 3)) oficina=$((base + 4)) resp=$((base + 5))
como() { # como CUENTA GRUPOS... -- COMMAND...: a process of that account with those groups
  local u=$1 gs=()
  shift
  while [ "$1" != -- ]; do gs+=("$1"); shift; done
  shift
  local lista
  lista=$(IFS=,; echo "${gs[*]}")
  setpriv --reuid="$u" --regid="$u" --groups="$lista" -- "$@"
}
numero() { getent group "$1" | cut -d: -f3; }

fallas=0 pasan=0
mal() { echo "FALLA: $*"; fallas=$((fallas + 1)); }
bien() { echo "bien ($SECONDS s): $*"; pasan=$((pasan + 1)); }
# A row's checks, each on its own: "no TEXT" notes one that failed, saying
# what it checked; "hubo_fallas" fails the row naming every one noted (and
# is false when none was), "veredicto" passes it otherwise.
fallidas=()
no() { fallidas+=("$*"); }
hubo_fallas() { # hubo_fallas TEXT [DETAIL]
  [ ${#fallidas[@]} != 0 ] || return 1
  local t
  t=$(printf '%s; ' "${fallidas[@]}")
  fallidas=()
  mal "$1 (falló: ${t%; })${2:+: $2}"
}
veredicto() { hubo_fallas "$2" "${3:-}" || bien "$1"; } # veredicto PASSED FAILED [DETAIL]
# Waits until CONDITION (shell text, run here, so that it may set variables)
# holds: only a hang takes five minutes, however busy the machine.
esperar() { # esperar CONDITION
  local hasta=$((SECONDS + 300))
  until eval "$1"; do
    [ "$SECONDS" -lt "$hasta" ] || return 1
    sleep 0.05
  done
}
# A run paused at a point (QUENDA_BAJA_CORTE=POINT:PAUSA) waits while the
# file of the point's name is in the folder QUENDA_BAJA_PAUSA, which the run
# puts there at that point: the row acts in the pause, then takes it away.
export QUENDA_BAJA_PAUSA=$tmp/pausas
mkdir "$QUENDA_BAJA_PAUSA"
en_pausa() { esperar "[ -e $QUENDA_BAJA_PAUSA/$1 ] || ! kill -0 ${2:-$$} 2>/dev/null"; } # POINT [RUN]
seguir() { rm -f "$QUENDA_BAJA_PAUSA/$1"; } # POINT
terminar_de() { for u in "$@"; do pkill -KILL -U "$u" || true; pkill -KILL --euid "$u" || true; done; }
terminar() {
  terminar_de $ana $beto $carla $dora $resp $((base + 6))
  mapfile -t trabajos < <(jobs -p)
  kill -KILL "${trabajos[@]}" 2>/dev/null || true
  for _ in $(seq 50); do [ -n "$(jobs -pr)" ] || break; sleep 0.1; done
  pkill -KILL -f "ssh_command=/srv/prueba/sftp" || true
  umount -l /srv /etc /var/lib 2>/dev/null || true
  rm -rf "$tmp"
}
trap terminar EXIT

# The script in a program folder of the test's own (an office's program that
# runs on this computer is not the test's).
install -d -m 755 /srv/prueba/programa/scripts /srv/prueba/programa/build /srv/servidor
cp "$aqui/baja.sh" /srv/prueba/programa/scripts/
cp "$procesos" /srv/prueba/programa/build/baja-procesos
cp /bin/sleep /srv/prueba/programa/build/quenda
cp "$aqui/../resources/QUENDA.ini" /srv/prueba/programa/build/
echo "secreto de root" >"$tmp/secreto"
chmod 600 "$tmp/secreto"
# The network folder's "file server": an sftp server of this computer that
# sshfs starts in place of ssh.
servidor=$(ls /usr/lib/openssh/sftp-server /usr/lib/sftp-server 2>/dev/null | head -n 1 || true)
if command -v sshfs >/dev/null && [ -n "$servidor" ] && [ -c /dev/fuse ]; then
  printf '#!/bin/sh\nexec %s\n' "$servidor" >/srv/prueba/sftp
  chmod 755 /srv/prueba/sftp
  red() { echo "localhost:/srv/servidor/$1 $2 fuse.sshfs allow_other,idmap=user,ssh_command=/srv/prueba/sftp 0 0"; }
else
  echo "probar-baja: sin sshfs, sftp-server o /dev/fuse, la carpeta de red es un montaje --bind" >&2
  red() { echo "/srv/servidor/$1 $2 none bind 0 0"; }
fi
# Each run through a terminal of its own that closes when it ends, within a
# bound that grows with what it reads: two minutes, and a minute for each
# second that one listing of every process takes now (a busy machine, many
# processes). "delante" may put a command in front (a limit of open files).
delante=()
# One listing of every process, in microseconds.
una_lista() {
  local t0=${EPOCHREALTIME/./}
  "$procesos" escritores -- /nonexistent >/dev/null 2>&1 || true
  echo $((${EPOCHREALTIME/./} - t0))
}
limite_de_la_corrida() { echo $((120 + $(una_lista) * 60 / 1000000)); }
# The terminal ends its lines with a carriage return, which the checks do without.
baja() {
  "${delante[@]}" timeout "$(limite_de_la_corrida)" script -qec \
    "$(printf '%q ' ${QUENDA_BAJA_TRAZA:+bash -x} /srv/prueba/programa/scripts/baja.sh "$@")" /dev/null | tr -d '\r'
}
# What a row that failed may leave (a leaving written down, its marks, a stop
# written down) is cleared before the next, so that only that row fails.
despejar() {
  rm -f /var/lib/quenda/baja/cuenta-* /var/lib/quenda/baja/terminados-* /var/lib/quenda/baja/detenidas
  find /srv -maxdepth 3 -name '*.baja-*' -delete 2>/dev/null || true
  rm -f "$QUENDA_BAJA_PAUSA"/*
  for u in $ana $beto $carla $dora $resp; do pkill -CONT -U "$u" 2>/dev/null || true; done
}

# An office as the README sets it up, under /srv/RAIZ, for the group GRUPO:
# the configuration folder, the database folder and, on the file server's
# folder /srv/servidor/RAIZ, the network folder /srv/RAIZ-red/datos. Its
# profiles: oficina.ini (database folder) and red.ini (network folder).
oficina() { # oficina RAIZ GRUPO
  local r=/srv/$1 gr=$2
  install -d -m 755 "$r" "$r/ini"
  install -d -g "$gr" -m 2770 "$r/cfg" "$r/datos" "/srv/servidor/$1"
  install -d -g "$gr" -m 0750 "$r-red"
  install -d "$r-red/datos"
  printf '[PERFIL]\nNOMBRE=Oficina\nMOTOR=SQLITE\nCARPETA=%s/datos/\n' "$r" >"$r/ini/oficina.ini"
  printf '[PERFIL]\nMOTOR=SQLITE\nCARPETA=%s-red/datos/\n' "$r" >"$r/ini/red.ini"
  echo '[BASES]' >"$r/cfg/oficina.cfg"
  chmod 660 "$r/cfg/oficina.cfg"
  red "$1" "$r-red/datos" >>/etc/fstab
  mount "$r-red/datos"
}
# A database of the office with one row, made by a member.
base_de() { # base_de CUENTA GRUPO ARCHIVO
  como "$1" "$1" "$(numero "$2")" -- sqlite3 "$3" "create table t(n); insert into t values (1)"
  como "$1" "$1" "$(numero "$2")" -- chmod 660 "$3"
}
# The file server's step after a leaving: the folder and its files get the
# group's new number.
paso_del_servidor() { chgrp -R "$2" "/srv/servidor/$1"; }

# After a leaving: the office RAIZ of group GRUPO, whose old number was VIEJO,
# works for the member CUENTA in a new session, with every database BASES;
# its configuration folder keeps root's mode (modo_cfg, as the set-up makes it
# unless a row says otherwise).
modo_cfg=2770
trabaja() { # trabaja ETIQUETA RAIZ GRUPO VIEJO CUENTA BASES...
  local et=$1 r=/srv/$2 gr=$3 viejo=$4 u=$5 nuevo c f ok=1
  shift 5
  nuevo=$(numero "$gr")
  [ "$nuevo" != "$viejo" ] || { mal "$et: el grupo sigue con el número $viejo"; ok=0; }
  [ -z "$(getent group "$viejo" | cut -d: -f4)" ] || { mal "$et: el número viejo tiene socios: $(getent group "$viejo")"; ok=0; }
  [ "$(getent group "$viejo" | cut -d: -f1)" != "$gr" ] || { mal "$et: el número viejo es del grupo $gr"; ok=0; }
  for c in "$r/cfg" "$r/datos"; do
    [ "$(stat -c '%u %g %a' "$c")" = "0 $nuevo $([ "$c" = "$r/cfg" ] && echo "$modo_cfg" || echo 2770)" ] ||
      { mal "$et: $c: $(stat -c '%U %G %a' "$c")"; ok=0; }
  done
  [ "$(stat -c '%u %g %a' "$r-red")" = "0 $nuevo 750" ] || { mal "$et: la carpeta de red: $(stat -c '%U %G %a' "$r-red")"; ok=0; }
  mountpoint -q "$r-red/datos" || { mal "$et: nada montado en la carpeta de red"; ok=0; }
  for f in "$@"; do
    como "$u" "$u" "$nuevo" -- sqlite3 "$f" "insert into t values (9)" 2>/dev/null ||
      { mal "$et: $u no escribe en $f"; ok=0; }
  done
  [ -z "$(find /var/lib/quenda/baja -name 'cuenta-*')" ] || { mal "$et: quedó la anotación $(ls /var/lib/quenda/baja)"; ok=0; }
  [ -z "$(find /srv "$r" "$r-red" -maxdepth 1 -name '*.baja-*')" ] ||
    { mal "$et: quedaron marcas de la baja: $(find /srv "$r" "$r-red" -maxdepth 1 -name '*.baja-*')"; ok=0; }
  [ "$ok" = 0 ] || bien "$et: la oficina trabaja en el grupo $gr ($nuevo)"
}

# The end of a row on a fresh office: the file server's step, and the office
# working for dora.
al_final() { # ETIQUETA
  paso_del_servidor "$r" "$grp"
  trabaja "$1" "$r" "$grp" "$viejo" $dora "/srv/$r/datos/personal.db" "/srv/$r-red/datos/red.db"
}
# A fresh office of ana, beto and dora, named PREFIX and the case's number,
# with a database in each folder that account CUENTA made; its profiles in p.
mi_oficina() { # mi_oficina PREFIX CUENTA
  despejar
  i=$((i + 1))
  r=$1$i grp=qb-$1$i
  groupadd "$grp"
  for c in ana beto dora; do usermod -aG "$grp" "qb-$c"; done
  viejo=$(numero "$grp")
  oficina "$r" "$grp"
  base_de "$2" "$grp" "/srv/$r/datos/personal.db"
  base_de "$2" "$grp" "/srv/$r-red/datos/red.db"
  p=("/srv/$r/ini/oficina.ini" "/srv/$r/ini/red.ini")
}

oficina quenda qb-oficina
install -d -g qb-oficina -m 2770 /srv/quenda/otros
printf '[PERFIL]\nMOTOR=SQLITE\nCARPETA=/srv/quenda/otros\n' >/srv/quenda/ini/otros.ini
install -g qb-oficina -m 660 /dev/null /srv/quenda/otros/internos.db
perfiles=(/srv/quenda/ini/oficina.ini /srv/quenda/ini/otros.ini /srv/quenda/ini/red.ini)
install -d -o $beto -g $beto -m 755 /srv/beto
install -d -o $carla -g $carla -m 755 /srv/carla

# What the script refuses, before it changes anything.
rechaza() { # rechaza TEXT ARGS...: refused, saying TEXT, and the group keeps its number
  local salida
  salida=$(baja "${@:2}" 2>&1) && no "la aceptó"
  [[ $salida == *"$1"* ]] || no "no dice «$1»"
  [ "$(numero qb-oficina)" = $oficina ] || no "el grupo cambió de número"
  veredicto "rechaza ${*:2}: $salida" "con ${*:2}" "$salida"
}
rechaza "no es una cuenta" nadie-asi /srv/quenda/ini/oficina.ini
rechaza "no se puede leer el perfil" qb-beto /srv/quenda/ini/no-esta.ini
install -d -m 1777 /srv/abierta
printf '[PERFIL]\nMOTOR=SQLITE\nCARPETA=/srv/abierta/datos/\n' >/srv/quenda/ini/abierta.ini
install -d -g qb-oficina -m 2770 /srv/abierta/datos
rechaza "no es solo de root" qb-beto /srv/quenda/ini/abierta.ini
# A member's program refuses the run; an outsider's of the same executable,
# beside it, does not.
como $carla $carla -- /srv/prueba/programa/build/quenda 1000 &
suyo=$!
como $ana $ana $oficina -- /srv/prueba/programa/build/quenda 30 &
esperar 'abierto=$(pgrep -u $ana -x quenda)' || mal "el programa de ana no arrancó"
rechaza "proceso $abierto de qb-ana" qb-beto "${perfiles[@]}"
salida=$(baja qb-beto "${perfiles[@]}" 2>&1 || true)
[[ $salida != *"proceso $suyo "* ]] && bien "el programa de carla no cuenta" || mal "el programa de carla cuenta: $salida"
kill -KILL "$abierto" || true

# The members' databases, and beto's preparations while a member.
como $beto $beto $oficina -- sqlite3 /srv/quenda/datos/internos.db "create table internos(n); insert into internos values (1)"
base_de $ana qb-oficina /srv/quenda/datos/personal.db
base_de $ana qb-oficina /srv/quenda-red/datos/red.db
como $beto $beto $oficina -- sh -c '
  cd /srv/quenda/datos && chmod 664 internos.db && ln internos.db /srv/beto/copia.db && mkdir internos.db.nuevo &&
  py=$(readlink -f '"$py3"') && cp "$py" /srv/beto/py && chgrp '$oficina' /srv/beto/py &&
  chmod 2755 /srv/beto/py && cp "$py" /srv/beto/pyu && chmod 4755 /srv/beto/pyu'
# A loop that stops every new process it may signal, but the test's own
# actors: had root's steps taken his id, it would stop them.
cat >/srv/beto/parar.py <<'PY'
import os, signal, sys
if len(sys.argv) > 1:
    os.setresuid(-1, -1, os.getuid())
propios = {"sqlite3", "sh", "python3", "py", "pyu", "sq", "quenda", "sleep", "ln", "mv", "mkfifo", "cat"}
while True:
    n = int(open("/proc/sys/kernel/ns_last_pid").read())
    for p in range(n - 5, n + 40):
        try:
            with open("/proc/%d/comm" % p) as f:
                if f.read().strip() in propios:
                    continue
            os.kill(p, signal.SIGSTOP)
        except (OSError, ValueError):
            pass
PY
chmod 644 /srv/beto/parar.py
como $beto $beto $oficina -- sh -c 'cd /srv/quenda/datos; while :; do (sqlite3 internos.db "insert into internos values (2)" 2>/dev/null &); sleep 0.002; done' &
como $ana $ana $oficina -- sh -c 'cd /srv/quenda/datos; echo ana >ana.db; echo ana >fifo.db; while :; do
  ln -sfn '"$tmp"'/secreto .t1 2>/dev/null && mv -T .t1 ana.db 2>/dev/null; mkfifo .t3 2>/dev/null && mv -T .t3 fifo.db 2>/dev/null
  echo ana >.t2 && mv -T .t2 ana.db 2>/dev/null; echo ana >.t4 && mv -T .t4 fifo.db 2>/dev/null; done' 2>/dev/null &
# The configuration file renamed away and back, and turned into a link to
# the network folder.
como $ana $ana $oficina -- sh -c 'cd /srv/quenda/cfg; while :; do
  mv oficina.cfg .lejos 2>/dev/null; sleep 0.001; mv .lejos oficina.cfg 2>/dev/null
  cp oficina.cfg .copia 2>/dev/null && ln -sfn /srv/quenda-red/datos/ .enlace 2>/dev/null && mv -T .enlace oficina.cfg 2>/dev/null
  sleep 0.001; mv -T .copia oficina.cfg 2>/dev/null; done' 2>/dev/null &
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
    if subprocess.run([dst, "/srv/quenda/datos/personal.db", "insert into t values (3)"], capture_output=True).returncode == 0:
        with open("/srv/carla/escrituras", "a") as f: f.write("ok\n")
    time.sleep(0.01)' &
como $carla $carla -- /srv/beto/pyu -c '
import os, time
beto, carla = os.geteuid(), os.getuid()
if os.fork() == 0:
    os.setresuid(beto, beto, beto); os._exit(0)
os.setresuid(carla, carla, carla)
time.sleep(1000)' &
# carla starts the office's program again 50 ms after it ends: through
# beto's setgid copy, and with a descriptor of an office file that she opened
# through it, left inheritable, once she gave the group back.
como $carla $carla -- /srv/beto/py -c '
import subprocess, time
open("/srv/carla/reinicia-con-grupo", "w").close()
while True:
    subprocess.run(["/srv/prueba/programa/build/quenda", "0.2"]); time.sleep(0.05)' &
como $carla $carla -- /srv/beto/py -c '
import os, subprocess, time
fd = os.open("/srv/quenda/datos/internos.db", os.O_RDWR)
os.set_inheritable(fd, True)
g = os.getgid(); os.setresgid(g, g, g)
open("/srv/carla/reinicia-con-descriptor", "w").close()
while True:
    subprocess.run(["/srv/prueba/programa/build/quenda", "0.2"], pass_fds=[fd]); time.sleep(0.05)' &
# Folder names of the next minute made in advance on the network folder.
como $ana $ana $oficina -- sh -c 'for s in $(seq 0 60); do mkdir "/srv/quenda-red/datos/anterior-qb-beto-$(date -d "+$s seconds" +%Y%m%d-%H%M%S)"; done'
# Everyone at work before the steps (a busy machine takes its time).
zombi() { ps -eo ruid=,stat= | awk -v u=$beto '$1 == u && $2 ~ /^Z/ { z = 1 } END { exit !z }'; }
a_trabajo() {
  [ -s /srv/carla/escrituras ] && [ -g /srv/carla/sq ] && [ -e /srv/carla/reinicia-con-grupo ] &&
    [ -e /srv/carla/reinicia-con-descriptor ]
}
esperar 'a_trabajo && zombi' || true
[ -s /srv/carla/escrituras ] || no "carla no escribió con su sqlite3"
[ -g /srv/carla/sq ] || no "el sqlite3 de carla no es setgid"
[ -e /srv/carla/reinicia-con-grupo ] || no "carla no inicia el programa con el grupo"
[ -e /srv/carla/reinicia-con-descriptor ] || no "carla no inicia el programa con el descriptor"
zombi || no "no hay un zombi de beto"
hubo_fallas "los demás no estaban a trabajo antes de la baja" || true
como $beto $beto $oficina -- "$py3" /srv/beto/parar.py &
# A group already has the name that would keep the old number.
groupadd "qb-oficina-$oficina"
como $carla $carla -- /srv/beto/pyu /srv/beto/parar.py saved &

# The leaving steps, while the others go on.
inicio=$(date +%s%N)
if baja qb-beto "${perfiles[@]}" >"$tmp/salida" 2>&1; then
  bien "la baja terminó en $((($(date +%s%N) - inicio) / 1000000)) ms"
else
  mal "la baja falló: $(cat "$tmp/salida")"
fi
cat "$tmp/salida"
nuevo=$(numero qb-oficina)
! getent group qb-oficina | grep -qw qb-beto && bien "beto fuera del grupo" || mal "el grupo: $(getent group qb-oficina)"
[ "$(getent group $oficina | cut -d: -f1)" = "qb-oficina-$oficina-2" ] &&
  bien "el número viejo queda a un grupo de otro nombre cuando el primero ya existe" ||
  mal "el número viejo: $(getent group $oficina)"

# What is left: no office file holds root's file, the folders and files are
# new, root's and the group's; the configuration folder is renewed whatever
# its file was during the checks.
for c in /srv/quenda/datos /srv/quenda/cfg /srv/quenda/otros; do
  for f in "$c"/* "$c"/.[!.]*; do
    [ -e "$f" ] || [ -L "$f" ] || continue
    if [ -L "$f" ] || [ ! -f "$f" ] || [ "$(stat -c '%u %g %a %h' "$f")" != "0 $nuevo 660 1" ]; then
      mal "$f: $(stat -c '%F %U %G %a %h' "$f")"
    fi
    [ ! -f "$f" ] || [ -L "$f" ] || ! grep -q "secreto de root" "$f" || mal "$f tiene el archivo de root"
  done
done
[ -e /srv/quenda/datos/internos.db ] || no "falta datos/internos.db"
[ ! -e /srv/quenda/datos/internos.db.nuevo ] || no "la carpeta internos.db.nuevo pasó"
[ -e /srv/quenda/cfg/oficina.cfg ] || [ -e /srv/quenda/cfg/.lejos ] || [ -e /srv/quenda/cfg/.copia ] ||
  no "falta el archivo de configuración"
[ -e /srv/quenda/otros/internos.db ] || no "falta otros/internos.db"
[ -e /srv/quenda-red/datos/red.db ] || no "falta red.db en la carpeta de red"
veredicto "los archivos nuevos, también los del segundo perfil y de la carpeta de red; nada tiene el archivo de root" \
  "los archivos nuevos" "$(ls -a /srv/quenda/datos /srv/quenda/cfg /srv/quenda/otros /srv/quenda-red/datos)"
ls -d /srv/quenda/datos.anterior-qb-beto-* /srv/quenda/cfg.anterior-qb-beto-* >/dev/null || no "falta una carpeta anterior"
[ "$(stat -c '%u %g %a' /srv/quenda/cfg.anterior-qb-beto-* 2>&1)" = "0 0 700" ] || no "la carpeta anterior de cfg no está cerrada"
veredicto "las carpetas anteriores, cerradas" "las carpetas anteriores" "$(ls -ld /srv/quenda/*anterior*)"
[ "$(find /srv/quenda-red/datos/anterior-qb-beto-*.* -maxdepth 0 | wc -l)" = 1 ] || no "no hay una sola carpeta anterior"
[ -n "$(find /srv/quenda-red/datos/anterior-qb-beto-*.* -maxdepth 1 -name red.db)" ] || no "red.db no está en la carpeta anterior"
veredicto "en la carpeta de red, los nombres hechos de antemano no detienen nada" "la carpeta de red" \
  "$(ls -a /srv/quenda-red/datos)"
trabaja "la baja" quenda qb-oficina $oficina $ana /srv/quenda/datos/personal.db

# Nobody else writes there; the hard link and carla's copy reach nothing
# saved after.
! como $ana $ana $oficina -- sqlite3 /srv/quenda/datos/internos.db "select 1" 2>/dev/null &&
  bien "una sesión de antes no entra" || mal "una sesión de antes entra"
[ "$(sqlite3 /srv/beto/copia.db 'select count(*) from internos where n = 9')" = 0 ] || no "tiene lo escrito después"
[ "$(stat -c %i /srv/beto/copia.db)" != "$(stat -c %i /srv/quenda/datos/internos.db)" ] || no "es el archivo nuevo"
veredicto "el segundo nombre de beto lleva a la copia vieja" "el segundo nombre de beto lleva al archivo nuevo"
! como $carla $carla -- /srv/carla/sq /srv/quenda/datos/personal.db "insert into t values (4)" 2>/dev/null || no "escribe"
[ -g /srv/carla/sq ] || no "perdió su bit setgid"
veredicto "la copia de carla, con su bit setgid, ya no escribe" "la copia de carla"
[ "$(sqlite3 /srv/quenda/datos/personal.db 'select count(*) from t where n = 3')" = \
  "$(sqlite3 /srv/quenda/datos.anterior-qb-beto-*/personal.db 'select count(*) from t where n = 3')" ] ||
  mal "carla escribió en el personal.db nuevo"
vivos=$(ps -eo ruid=,euid=,suid=,stat= | awk -v u=$beto '($1 == u || $2 == u || $3 == u) && $4 !~ /^Z/' | wc -l)
[ "$vivos" = 0 ] && bien "ningún proceso de beto, tampoco los que detenían procesos (un zombi aparte)" ||
  mal "$vivos procesos de beto"
kill -0 $suyo 2>/dev/null && bien "el programa de carla sigue abierto" || mal "el programa de carla terminó"
# What beto left to carla (his setgid copy, a descriptor) did not hold the
# leaving up: her processes that had them, and those that started them
# again, were named and ended.
grep -q "terminados también .*" "$tmp/salida" || no "no dice «terminados también»"
grep -q "proceso [0-9]* de qb-carla" "$tmp/salida" || no "no nombra un proceso de carla"
! pgrep -u $carla -f reinicia-con >/dev/null || no "siguen"
veredicto "los programas que carla iniciaba con lo de beto, terminados" "los programas de carla con lo de beto" \
  "$(pgrep -a -u $carla)"
terminar_de $ana $carla

# A folder that the line did not name kept the old number: a run refuses it
# with root's chgrp to the office's group, after which the second leaving
# renews it with the others.
install -d -g $oficina -m 2770 /srv/quenda/olvidada
printf '[PERFIL]\nMOTOR=SQLITE\nCARPETA=/srv/quenda/olvidada\n' >/srv/quenda/ini/olvidada.ini
baja qb-ana /srv/quenda/ini/olvidada.ini >"$tmp/salida" 2>&1 && no "la aceptó"
grep -q "olvidada: su grupo es el que guarda el número viejo de una baja anterior.*(chgrp -R qb-oficina -- /srv/quenda/olvidada)" "$tmp/salida" ||
  no "no lo dice, con el chgrp de root"
veredicto "la carpeta que quedó con el número viejo se rechaza, con el chgrp de root" \
  "la carpeta que quedó con el número viejo" "$(cat "$tmp/salida")"
chgrp -R qb-oficina /srv/quenda/olvidada

# A second leaving on the network folder: the file server's group got the
# new number (here the same group), its folder and files not yet; dora stays.
if baja qb-ana "${perfiles[@]}" /srv/quenda/ini/olvidada.ini >"$tmp/salida" 2>&1; then
  bien "la segunda baja en la carpeta de red corre"
else
  mal "la segunda baja falló: $(cat "$tmp/salida")"
fi
paso_del_servidor quenda qb-oficina
trabaja "la segunda baja" quenda qb-oficina "$nuevo" $dora /srv/quenda/datos/personal.db /srv/quenda-red/datos/red.db
[ "$(stat -c '%u %g %a' /srv/quenda/olvidada)" = "0 $(numero qb-oficina) 2770" ] ||
  mal "la carpeta olvidada tras la segunda baja: $(stat -c '%U %G %a' /srv/quenda/olvidada)"

# The run killed at each of its points, then the same line again. Each time a
# fresh office of ana and beto, beto leaving with a process of his at work.
i=0
for corte in anotada guardado fuera renumerado procesos cerrada arriba-cerrada remontada cerradas copiado copiadas abierta \
  anotada:TERM arriba-cerrada:TERM copiado:TERM; do
  i=$((i + 1))
  groupadd "qb-c$i"
  usermod -aG "qb-c$i" qb-ana
  usermod -aG "qb-c$i" qb-beto
  viejo=$(numero "qb-c$i")
  oficina "c$i" "qb-c$i"
  base_de $ana "qb-c$i" "/srv/c$i/datos/personal.db"
  base_de $ana "qb-c$i" "/srv/c$i-red/datos/red.db"
  como $beto $beto "$viejo" -- sleep 1000 &
  p=("/srv/c$i/ini/oficina.ini" "/srv/c$i/ini/red.ini")
  rc=0
  QUENDA_BAJA_CORTE=$corte baja qb-beto "${p[@]}" >"$tmp/salida" 2>&1 || rc=$?
  if [[ $corte == *:TERM ]]; then
    [ "$rc" = 143 ] || no "terminó con $rc"
    grep -q "quedó a medias" "$tmp/salida" || no "no dice que quedó a medias"
    grep -q "la misma línea la termina: .*baja.sh qb-beto" "$tmp/salida" || no "no da la línea que la termina"
  else
    [ "$rc" = 137 ] || no "terminó con $rc"
  fi
  if hubo_fallas "cortada en $corte" "$(cat "$tmp/salida")"; then
    :
  elif ! baja qb-beto "${p[@]}" >"$tmp/salida" 2>&1; then
    mal "cortada en $corte, la segunda vez falló: $(cat "$tmp/salida")"
  elif ! grep -q "se termina la baja de qb-beto" "$tmp/salida"; then
    mal "cortada en $corte, la segunda vez no siguió lo anotado: $(cat "$tmp/salida")"
  else
    paso_del_servidor "c$i" "qb-c$i"
    trabaja "cortada en $corte y corrida de nuevo" "c$i" "qb-c$i" "$viejo" $ana \
      "/srv/c$i/datos/personal.db" "/srv/c$i-red/datos/red.db"
    [ "$(sqlite3 "/srv/c$i/datos/personal.db" 'select count(*) from t')" = 2 ] || mal "cortada en $corte: faltan filas"
  fi
done

# A rerun finishes from what was written down: the run cut once its folders
# are closed, root makes both folders again by hand as the set-up does
# (install -d ... 2770), opens the folder around the mount, and a member's
# start makes a new database in one of them and on the mount. The same line
# puts those aside, closed, names them and what they held, and fills its own
# folders with the office's files.
mi_oficina c $ana
QUENDA_BAJA_CORTE=cerradas baja qb-beto "${p[@]}" >"$tmp/primera" 2>&1 || true
install -d -g "$grp" -m 2770 "/srv/$r/cfg" "/srv/$r/datos"
install -d -o root -g "$grp" -m 0750 "/srv/$r-red"
como $ana $ana "$(numero "$grp")" -- sh -c "echo nuevo >/srv/$r/datos/internos.db; echo nuevo >/srv/$r-red/datos/internos.db"
rc=0
baja qb-beto "${p[@]}" >"$tmp/salida" 2>&1 || rc=$?
final=$(sed -n '/baja: listo/,$p' "$tmp/salida")
[ "$rc" = 0 ] || no "terminó con $rc"
[ "$(sqlite3 "/srv/$r/datos/personal.db" 'select count(*) from t' 2>&1)" = 1 ] || no "personal.db no es el de la oficina"
[ "$(sqlite3 "/srv/$r-red/datos/red.db" 'select count(*) from t' 2>&1)" = 1 ] || no "red.db no es el de la oficina"
[ -f "/srv/$r/cfg/oficina.cfg" ] || no "falta oficina.cfg"
[ ! -e "/srv/$r/datos/internos.db" ] || no "quedó el internos.db de ana en datos"
[ ! -e "/srv/$r-red/datos/internos.db" ] || no "quedó el internos.db de ana en la carpeta de red"
porque="y no la hizo esta baja, o alguien le cambió el dueño, el grupo o el modo mientras esta baja la llenaba"
grep -q "/srv/$r/datos.ajena-qb-beto-[0-9-]*, cerrada: estaba en el lugar de /srv/$r/datos $porque; con internos.db" <<<"$final" ||
  no "las últimas líneas no nombran la carpeta de datos aparte"
grep -q "/srv/$r/cfg.ajena-qb-beto-[0-9-]*, cerrada: estaba en el lugar de /srv/$r/cfg $porque; vacía" <<<"$final" ||
  no "las últimas líneas no nombran la carpeta cfg aparte"
grep -q "/srv/$r-red/datos/ajena-qb-beto-.*: estaba en el lugar de /srv/$r-red/datos $porque; con internos.db" <<<"$final" ||
  no "las últimas líneas no nombran lo que quedó aparte en la carpeta de red"
[ "$(stat -c '%u %g %a' "/srv/$r"/datos.ajena-qb-beto-* 2>&1)" = "0 0 700" ] || no "la carpeta aparte no está cerrada"
veredicto "las carpetas que root hizo a mano no se toman por hechas: quedan aparte, nombradas, y la oficina tiene sus archivos" \
  "las carpetas que root hizo a mano" "$(ls -la "/srv/$r/datos" "/srv/$r-red/datos" 2>&1; ls -ld "/srv/$r"/*; cat "$tmp/salida")"
paso_del_servidor "$r" "$grp"
trabaja "las carpetas que root hizo a mano" "$r" "$grp" "$viejo" $ana "/srv/$r/datos/personal.db" "/srv/$r-red/datos/red.db"
terminar_de $ana

# The leaving's marks, and what a rerun says. Each case a fresh office, beto
# leaving, cut at a point and run again:
#  - cut once its folders are closed, root makes them again by hand (the
#    set-up's install -d ... 2770): beside each folder (for the mount, beside
#    the folder around it, and none inside) a mark of root's, named by the
#    account and the date of the folders put aside, holding the run's line;
#    one that was removed is made again by a rerun (cut again), and the rerun
#    that finishes removes them all;
#  - cut once the configuration folder is open: the rerun says only what it
#    does (no folder closed, filled or opened again);
#  - root gave beto's number a read entry on the database folder, and his
#    number became another account's (beto's account renamed qb-nuevo) after
#    the cut: the entry, dropped as his, is named as his, not as qb-nuevo's.
# (The other rows' "trabaja" checks that a finished leaving leaves no mark.)
marcas_de() { find /srv "/srv/$1" "/srv/$1-red" -maxdepth 1 -name '*.baja-*' | sort; }
marcas_bien() { # RAIZ: the three marks of beto's leaving, with the date of its folders put aside; "no" for each fault
  local m fecha
  fecha=$(ls -d "/srv/$1"/datos.anterior-qb-beto-* | sed 's/.*\.anterior-qb-beto-//')
  if [ "$(marcas_de "$1" | paste -sd' ')" != "/srv/$1-red.baja-qb-beto-$fecha /srv/$1/cfg.baja-qb-beto-$fecha /srv/$1/datos.baja-qb-beto-$fecha" ]; then
    no "las marcas no son las tres de la baja, con su fecha"
    return 1
  fi
  for m in $(marcas_de "$1"); do
    [ "$(stat -c '%F %u %g %a' "$m")" = "regular file 0 0 644" ] || { no "$m no es un archivo de root 0644"; return 1; }
    [ "$(wc -l <"$m")" = 1 ] &&
      [ "$(cat "$m")" = "/srv/prueba/programa/scripts/baja.sh qb-beto /srv/$1/ini/oficina.ini /srv/$1/ini/red.ini" ] ||
      { no "$m no tiene la línea de la baja"; return 1; }
  done
}
while read -r corte caso <&3; do
  mi_oficina c $ana
  et="la baja cortada en $corte ($caso)"
  [ "$caso" != numero ] || setfacl -m "u:$beto:r" "/srv/$r/datos"
  rc=0
  QUENDA_BAJA_CORTE=$corte baja qb-beto "${p[@]}" >"$tmp/primera" 2>&1 || rc=$?
  [ "$rc" = 137 ] || no "la primera terminó con $rc"
  [ "$caso" != a-mano ] || install -d -g "$grp" -m 2770 "/srv/$r/cfg" "/srv/$r/datos"
  marcas_bien "$r" || true
  hubo_fallas "$et: la primera" "$(marcas_de "$r" | xargs -r ls -l; cat "$tmp/primera")" || true
  case $caso in
    a-mano)
      rm -f "/srv/$r"/datos.baja-qb-beto-*
      rc=0
      QUENDA_BAJA_CORTE=cerradas baja qb-beto "${p[@]}" >"$tmp/primera" 2>&1 || rc=$?
      [ "$rc" = 137 ] || no "terminó con $rc"
      marcas_bien "$r" || true
      hubo_fallas "$et: la marca quitada no se hizo de nuevo" "$(marcas_de "$r"): $(cat "$tmp/primera")" || true ;;
    numero) usermod -l qb-nuevo qb-beto ;;
  esac
  rc=0
  baja qb-beto "${p[@]}" >"$tmp/salida" 2>&1 || rc=$?
  final=$(sed -n '/baja: listo/,$p' "$tmp/salida")
  [ "$caso" != numero ] || usermod -l qb-beto qb-nuevo
  [ "$rc" = 0 ] || no "terminó con $rc"
  [ -z "$(marcas_de "$r")" ] || no "quedaron las marcas $(marcas_de "$r")"
  if [ "$caso" = dice ]; then
    ! grep -q "cerrada; lo que tenía\|/cfg nueva, del grupo\|con los archivos copiados" "$tmp/salida" ||
      no "la segunda vez dice que cierra, abre o llena lo que ya estaba"
    grep -q "/srv/$r/datos nueva, del grupo" "$tmp/salida" || no "la segunda vez no dice que abre datos"
  fi
  if [ "$caso" = numero ]; then
    ! grep -q qb-nuevo <<<"$final" || no "las últimas líneas nombran a qb-nuevo"
    grep -q "no tiene ya estas entradas de ACL de lo anterior, .*: user:qb-beto:r--$" <<<"$final" ||
      no "las últimas líneas no nombran la entrada de beto como suya"
  fi
  veredicto "$et: la misma línea la termina$([ "$caso" != a-mano ] || echo ", con sus marcas al lado de cada carpeta hasta el final")" \
    "$et: la misma línea" "$(cat "$tmp/salida")"
  paso_del_servidor "$r" "$grp"
  trabaja "$et" "$r" "$grp" "$viejo" $ana "/srv/$r/datos/personal.db" "/srv/$r-red/datos/red.db"
done 3<<'CASOS'
cerradas a-mano
abierta dice
cerradas numero
CASOS

# A file written after the close through a descriptor held from before, the
# run cut once every folder is closed and then run again:
# A member's process that holds an office file for writing refuses the run
# (a row below), so ana opens her descriptors once the run has begun, while
# it waits at its first step.
#  - ana, a member, writes three times: the file and her process are named,
#    and it is copied as it stays;
#  - ana writes without end: after the wait root ends her process, named,
#    copies the file as it stands and says so in its last lines;
#  - carla, outside the office, with a descriptor that she got through beto's
#    setgid copy, writes without end and between writes keeps it only in
#    flight on a socket of her own, so that no process shows it: the run
#    copies the file as it stands all the same, and never names an empty list
#    of holders or a kill line without numbers;
#  - carla does so with four files: they share one wait, and the office is
#    closed for one wait, not four;
#  - ana writes one file without end, and another once, a few seconds after:
#    that one's copy, made before, is made again.
install -d -m 1777 /srv/marcas
escritora() { # escritora CUENTA VECES MODO ARCHIVO...: writes through descriptors held from before the close
  local por=(como "$ana" "$ana" "$viejo" -- "$py3")
  [ "$1" = ana ] || por=(como "$carla" "$carla" -- /srv/beto/py)
  "${por[@]}" -c '
import os, socket, sys, time
veces, vuelo = int(sys.argv[1]), sys.argv[2] == "vuelo"
while sys.argv[3] == "ana" and not os.path.exists("/srv/marcas/abrir"):
    time.sleep(0.01)
fds = [os.open(f, os.O_RDWR) for f in sys.argv[4:]]
if vuelo:
    g = os.getgid(); os.setresgid(g, g, g)
    a, b = socket.socketpair(socket.AF_UNIX, socket.SOCK_DGRAM)
    for fd in fds:
        socket.send_fds(a, [b"x"], [fd]); os.close(fd)
open("/srv/marcas/abierto", "w").close()
while not os.path.exists("/srv/marcas/escribir"):
    time.sleep(0.01)
tarde = sys.argv[2] == "tarde"
if tarde:
    ultimo, fds = fds[-1], fds[:-1]
    desde = time.time()
i = 0
while veces == 0 or i < veces:
    i += 1
    if tarde and desde and time.time() - desde > 3:
        os.pwrite(ultimo, b"tarde\n", 0); desde = None
    for k in range(len(fds)):
        fd = socket.recv_fds(b, 1, 1)[1][0] if vuelo else fds[k]
        os.pwrite(fd, b"renombrado %06d\n" % i, 0)
        if vuelo:
            socket.send_fds(a, [b"x"], [fd]); os.close(fd)
    time.sleep(0.3 if vuelo else 0.05)
open("/srv/marcas/escrito", "w").close()
time.sleep(1000)' "$2" "$3" "$1" "${@:4}" &
  escribe=$!
  [ "$1" = ana ] || esperar '[ -e /srv/marcas/abierto ]' || mal "carla no abrió sus descriptores"
}
# The run cut at POINT; ana's descriptors opened while it waits at its first
# step, until they are.
cortada_en() { # POINT ARGS...
  local corrida
  if [ "$quien" != ana ]; then
    QUENDA_BAJA_CORTE=$1 baja "${@:2}" >"$tmp/primera" 2>&1 || true
    return 0
  fi
  QUENDA_BAJA_CORTE=anotada:PAUSA${1:+,$1} baja "${@:2}" >"$tmp/primera" 2>&1 &
  corrida=$!
  en_pausa anotada $corrida || true
  touch /srv/marcas/abrir
  esperar '[ -e /srv/marcas/abierto ]' || true
  seguir anotada
  wait "$corrida" || true
  [ -e /srv/marcas/abierto ] || mal "ana no abrió sus descriptores mientras la baja esperaba: $(cat "$tmp/primera")"
}
# Each heading of a list of processes in the run's output SALIDA that has no
# process under it, and each kill line without a number.
listas_vacias() { # SALIDA
  awk 'falta && !/^  proceso [0-9]/ { print falta } { falta = "" }
    /(lo tienen abierto|lo tienen abierto para escribir|y no terminaron): *$/ { falta = $0 }
    END { if (falta) print falta }' "$1"
  grep -E '(^|[^[:alnum:]])kill( -[A-Z]+)? *($|\))' "$1" || true
}
# Files that change without end share one wait: once it is over each is
# said to go on changing before any is copied as it stands (a wait of its
# own would copy one before the next is said), however long a busy machine
# makes the run.
una_espera() { # SALIDA
  local ultima primera
  ultima=$(grep -n "clientes[0-9]*.txt sigue cambiando después de" "$1" | tail -n 1 | cut -d: -f1)
  primera=$(grep -n "clientes[0-9]*.txt se copió como estaba" "$1" | head -n 1 | cut -d: -f1)
  [ -z "$ultima" ] || [ -z "$primera" ] || [ "$ultima" -lt "$primera" ]
}
while read -r quien veces modo archivos espera <&3; do
  i=$((i + 1))
  rm -f /srv/marcas/abierto /srv/marcas/escribir /srv/marcas/escrito /srv/marcas/abrir
  r=c$i
  groupadd "qb-c$i"
  usermod -aG "qb-c$i" qb-ana
  usermod -aG "qb-c$i" qb-beto
  chgrp "qb-c$i" /srv/beto/py
  chmod 2755 /srv/beto/py
  viejo=$(numero "qb-c$i")
  oficina "c$i" "qb-c$i"
  base_de $ana "qb-c$i" "/srv/c$i/datos/personal.db"
  base_de $ana "qb-c$i" "/srv/c$i-red/datos/red.db"
  escritos=()
  for k in $(seq "$archivos"); do
    escritos+=("/srv/c$i/datos/clientes$k.txt")
    como $ana $ana "$viejo" -- sh -c "echo clientes >/srv/c$i/datos/clientes$k.txt; chmod 660 /srv/c$i/datos/clientes$k.txt"
  done
  escritora "$quien" "$veces" "$modo" "${escritos[@]}"
  et="$quien escribe $veces veces ($modo) en $archivos archivos después del cierre"
  p=("/srv/c$i/ini/oficina.ini" "/srv/c$i/ini/red.ini")
  cortada_en cerradas qb-beto "${p[@]}"
  touch /srv/marcas/escribir
  if [ "$veces" != 0 ]; then
    esperar '[ -e /srv/marcas/escrito ]' || mal "$et: ana no terminó de escribir"
  else
    # Writing without end into the old copy, moved aside by the cut run.
    esperar 'grep -qs renombrado "/srv/c$i"/datos.anterior-*/clientes1.txt' || mal "$et: no empezó a escribir"
  fi
  rc=0 inicio=$SECONDS
  QUENDA_BAJA_ESPERA=$espera baja qb-beto "${p[@]}" >"$tmp/salida" 2>&1 || rc=$?
  duro=$((SECONDS - inicio))
  final=$(sed -n '/baja: listo/,$p' "$tmp/salida")
  [ "$rc" = 0 ] || no "la baja terminó con $rc"
  vacias=$(listas_vacias "$tmp/salida")
  [ -z "$vacias" ] || no "una lista de procesos vacía: $vacias"
  case $quien-$veces in
    ana-3)
      grep -q "clientes1.txt cambió después de cerrar su carpeta" "$tmp/salida" || no "no dice que cambió después del cierre"
      grep -q "proceso [0-9]* de qb-ana" "$tmp/salida" || no "no nombra el proceso de ana"
      grep -q "clientes1.txt se copió como quedó cuando dejó de cambiar" "$tmp/salida" || no "no dice que se copió como quedó"
      grep -q "renombrado 000003" "/srv/c$i/datos/clientes1.txt" || no "la copia no tiene la tercera escritura"
      kill -0 $escribe || no "el proceso de ana terminó" ;;
    ana-0)
      grep -q "root termina los procesos que lo tienen abierto" "$tmp/salida" || no "no dice que root termina los procesos"
      grep -q "proceso [0-9]* de qb-ana" "$tmp/salida" || no "no nombra el proceso de ana"
      ! kill -0 $escribe 2>/dev/null || no "el proceso de ana sigue"
      grep -q "clientes1.txt se copió mientras cambiaba" <<<"$final" || no "las últimas líneas no dicen que se copió mientras cambiaba" ;;
    carla-0)
      # Ended with beto's processes when a pass saw it hold a descriptor,
      # which is as right; else every file is copied as it stands after
      # one wait.
      grep -q "proceso [0-9]* de qb-carla" "$tmp/salida" || {
        [ "$(grep -c "sigue cambiando después de .*ningún proceso lo tiene abierto para escribir (se vieron todos" "$tmp/salida")" = "$archivos" ] ||
          no "no dice de cada archivo que sigue cambiando y que ningún proceso lo tiene"
        [ "$(grep -c "clientes[0-9]*.txt se copió mientras cambiaba" <<<"$final")" = "$archivos" ] ||
          no "las últimas líneas no dicen de cada archivo que se copió mientras cambiaba"
      } ;;
  esac
  una_espera "$tmp/salida" || no "no comparten una espera: uno se copió antes de decirse que otro sigue cambiando"
  grep -q "renombrado" "${escritos[@]}" || no "una copia no tiene lo escrito"
  [ "$modo" != tarde ] || grep -q tarde "${escritos[-1]}" || no "la copia no tiene lo escrito tarde"
  veredicto "$et: se nombra y se copia, en $duro s con una espera de $espera s" "$et ($duro s)" \
    "$(cat "$tmp/primera" "$tmp/salida" "/srv/c$i/datos/clientes1.txt")"
  paso_del_servidor "c$i" "qb-c$i"
  trabaja "$et" "c$i" "qb-c$i" "$viejo" $ana "/srv/c$i/datos/personal.db" "/srv/c$i-red/datos/red.db"
  kill -KILL $escribe 2>/dev/null || true
  terminar_de $carla
done 3<<'CASOS'
ana 3 visible 1 3
ana 0 visible 1 3
carla 0 vuelo 1 3
carla 0 vuelo 4 8
ana 0 tarde 2 8
CASOS

# One office's leavings, one at a time. The first is cut short; the second,
# another member's, is refused meanwhile, naming the first's line; the first
# account, in a new login, writes while it is still in the group; an
# administrator may give the group another number meanwhile (with the
# folders), and the first account, still in the group, makes a setgid copy
# with it. The first line then finishes, the second runs, and the office
# works; nothing of the first account's reaches it.
sesion() { # sesion CUENTA COMMAND...: a process of that account's new login
  local u=$1
  shift
  setpriv --reuid="$u" --regid="$u" --init-groups -- "$@"
}
while read -r primera segunda corte admin <&3; do
  mi_oficina o $dora
  et="$primera cortada en $corte, $segunda entre medio${admin:+, el grupo con otro número}"
  rc=0
  QUENDA_BAJA_CORTE=$corte baja "$primera" "${p[@]}" >/dev/null 2>&1 || rc=$?
  [ "$rc" = 137 ] || mal "$et: la primera terminó con $rc"
  escribe=0
  sesion "$primera" sqlite3 "/srv/$r/datos/personal.db" "insert into t values (7)" 2>/dev/null && escribe=1
  [ "$escribe" = "$([ "$corte" = anotada ] && echo 1 || echo 0)" ] || mal "$et: $primera en una sesión nueva escribe: $escribe"
  antes=$(numero "$grp")
  rc=0
  baja "$segunda" "${p[@]}" >"$tmp/salida" 2>&1 || rc=$?
  [ "$rc" != 0 ] || no "la segunda corrió"
  [ "$(numero "$grp")" = "$antes" ] || no "el grupo cambió de número"
  grep -q "la baja de $primera, empezada el .*, no terminó" "$tmp/salida" || no "no dice que la primera no terminó"
  grep -q "baja.sh $primera /srv/$r/ini/oficina.ini /srv/$r/ini/red.ini" "$tmp/salida" || no "no da la línea de la primera"
  veredicto "$et: la segunda espera a la primera, que nombra" "$et: la segunda" "$rc $(cat "$tmp/salida")"
  if [ -n "$admin" ]; then
    otro=$((base + 100 + i))
    while getent group "$otro" >/dev/null; do otro=$((otro + 1)); done
    groupmod -g "$otro" "$grp"
    chgrp -R "$grp" "/srv/$r/cfg" "/srv/$r/datos" "/srv/$r-red" "/srv/servidor/$r"
    sesion "$primera" sh -c "cp \"\$(command -v sqlite3)\" /srv/marcas/sq$i && chgrp $otro /srv/marcas/sq$i && chmod 2755 /srv/marcas/sq$i" 2>/dev/null || true
  fi
  if ! baja "$primera" "${p[@]}" >"$tmp/salida" 2>&1; then
    mal "$et: la primera línea no terminó: $(cat "$tmp/salida")"
  else
    if [ -n "$admin" ] && [ "$corte" = fuera ]; then
      [ "$(numero "$grp")" = "$otro" ] || no "el grupo no siguió con el número que le dio el administrador"
    elif [ -n "$admin" ]; then
      [ "$(numero "$grp")" != "$otro" ] || no "el grupo sigue con el número que $primera tuvo siendo del grupo"
      ! getent group "$otro" | cut -d: -f4 | grep -q . || no "el grupo que guarda ese número tiene socios"
      grep -q "cuando $primera era todavía del grupo" "$tmp/salida" || no "no dice que $primera era todavía del grupo"
    fi
    [ ! -e "/srv/marcas/sq$i" ] || ! como $carla $carla -- "/srv/marcas/sq$i" "/srv/$r/datos/personal.db" "insert into t values (8)" 2>/dev/null ||
      no "la copia setgid de $primera escribe"
    [ "$(sqlite3 "/srv/$r/datos/personal.db" 'select count(*) from t where n = 7')" = "$escribe" ] ||
      no "lo que $primera escribió siendo del grupo no está"
    hubo_fallas "$et" "$(getent group "${otro:-}"), $(getent group "$grp"); $(cat "$tmp/salida")" ||
      if ! baja "$segunda" "${p[@]}" >"$tmp/salida" 2>&1; then
        mal "$et: la segunda no corrió después: $(cat "$tmp/salida")"
      else
        bien "$et: la primera terminó, y la segunda después"
      fi
  fi
  al_final "$et"
  terminar_de $ana $beto $dora
done 3<<'CASOS'
qb-beto qb-ana anotada si
qb-ana qb-beto renumerado
qb-beto qb-ana fuera si
CASOS

# What the run could not copy is said last: beto made the profile's
# configuration file a link to a copy of his while a member, and the members
# made 300 folder names in advance on the network folder. Root's line from
# those last lines puts a configuration file in place.
i=$((i + 1))
r=c$i grp=qb-c$i
groupadd "$grp"
usermod -aG "$grp" qb-ana
usermod -aG "$grp" qb-beto
oficina "$r" "$grp"
base_de $ana "$grp" "/srv/$r-red/datos/red.db"
como $beto $beto "$(numero "$grp")" -- sh -c "cp /srv/$r/cfg/oficina.cfg /srv/beto/mio.cfg && ln -sfn /srv/beto/mio.cfg /srv/$r/cfg/oficina.cfg"
como $ana $ana "$(numero "$grp")" -- sh -c "for s in \$(seq 0 299); do mkdir \"/srv/$r-red/datos/anterior-qb-beto-\$(date -d \"+\$s seconds\" +%Y%m%d-%H%M%S)\"; done"
baja qb-beto "/srv/$r/ini/oficina.ini" "/srv/$r/ini/red.ini" >"$tmp/salida" 2>&1 || mal "la baja con un enlace y 300 nombres: $(cat "$tmp/salida")"
final=$(sed -n '/baja: listo/,$p' "$tmp/salida")
lista=$(grep -o 'la lista en [^ ]*' <<<"$final" | head -n 1 | cut -d' ' -f4)
linea=$(grep -A1 "no se copió /srv/$r/cfg/oficina.cfg (un enlace, de qb-beto): el perfil /srv/$r/ini/oficina.ini queda sin archivo de configuración" <<<"$final" | tail -n 1)
[[ $linea == "    install -o root -g $grp -m 0660 "*" /srv/$r/cfg/oficina.cfg" ]] ||
  no "las últimas líneas no dan el install de root para el archivo de configuración"
grep -q "300 nombres más de /srv/$r-red/datos no se copiaron" <<<"$final" || no "no dice «300 nombres más»"
[ "$(grep -c "/srv/$r-red/datos/anterior-qb-beto-" "$tmp/salida")" -le 2 ] || no "nombra los nombres hechos de antemano uno por uno"
[ "$(grep -c "/srv/$r-red/datos/" "$lista")" = 300 ] || no "la lista no tiene los 300"
! grep "/srv/$r-red/datos/" "$lista" | grep -q ", de " || no "la lista dice dueños en la carpeta de red"
if ! hubo_fallas "lo que no se copió" "$(cat "$tmp/salida"; head -n 3 "$lista")"; then
  eval "$linea"
  [ "$(stat -c '%F %u %G %a' "/srv/$r/cfg/oficina.cfg")" = "regular file 0 $grp 660" ] &&
    bien "lo que no se copió se dice al final, y la línea de root pone el archivo de configuración" ||
    mal "la línea de root: $linea: $(stat -c '%F %U %G %a' "/srv/$r/cfg/oficina.cfg")"
fi

# The backup account keeps reading when the first member leaves: his start
# made every database (so the files are his), and root gave resp read access
# as the README's set-up does (the folder's entry, its default one, each
# database's), and carla one database alone (the folder lets her through,
# the file's entry reads). resp reads every copy, through what the folder's
# default entries give each new file (under a mask that a copy's mode leaves
# at read and write); carla's entry, which they do not give, is named last
# with root's line, which, run as printed, lets her read it again.
mi_oficina c $beto
base_de $beto "$grp" "/srv/$r/datos/internos.db"
# The README's set-up lines for resp, run again after the leaving as printed:
# the files stay 0660.
lineas_de_resp() {
  setfacl -m u:qb-resp:rx "/srv/$r/datos"
  setfacl -d -m u:qb-resp:r "/srv/$r/datos"
  setfacl -n -m u:qb-resp:r "/srv/$r"/datos/*.db
}
lineas_de_resp
setfacl -m u:qb-carla:x "/srv/$r/datos"
setfacl -m u:qb-carla:r "/srv/$r/datos/internos.db"
rc=0
baja qb-beto "${p[@]}" >"$tmp/salida" 2>&1 || rc=$?
final=$(sed -n '/baja: listo/,$p' "$tmp/salida")
linea=$(grep '^    setfacl ' <<<"$final" || true)
no_lee=()
for f in "/srv/$r"/datos/*.db; do
  [ "$(como $resp $resp -- sqlite3 -readonly "$f" 'select count(*) from t' 2>&1)" = 1 ] && [ "$(stat -c %a "$f")" = 660 ] ||
    no_lee+=("$f: $(stat -c %a "$f") $(getfacl -p "$f" 2>&1 | tr '\n' ' ')")
done
[ "$rc" = 0 ] || no "terminó con $rc"
[ ${#no_lee[@]} = 0 ] || no "resp no lee lo nuevo: ${no_lee[*]}"
[ "$linea" = "    setfacl -n -m u:qb-carla:r -- /srv/$r/datos/internos.db" ] || no "las últimas líneas no dan el setfacl de root para carla"
grep -q "datos no tiene ya las entradas de ACL puestas en archivos de qb-beto (1 archivos: user:qb-carla:r--): cualquiera de ellas la pudo poner qb-beto; de estas líneas, root corre solo las de las entradas que sabe que puso la oficina" <<<"$final" ||
  no "las últimas líneas no nombran la entrada de carla"
! como $carla $carla -- sqlite3 -readonly "/srv/$r/datos/internos.db" 'select count(*) from t' >/dev/null 2>&1 ||
  no "carla lee internos.db antes de la línea de root"
if ! hubo_fallas "la baja del que hizo las bases, con las entradas de resp" "$(cat "$tmp/salida")"; then
  eval "$linea"
  [ "$(como $carla $carla -- sqlite3 -readonly "/srv/$r/datos/internos.db" 'select count(*) from t' 2>&1)" = 1 ] ||
    no "carla no lee internos.db tras la línea de root"
  [ "$(stat -c %a "/srv/$r/datos/internos.db")" = 660 ] || no "internos.db no quedó 0660 tras la línea de root"
  lineas_de_resp || no "las líneas del README para resp fallan"
  [ "$(stat -c %a "/srv/$r"/datos/*.db | sort -u)" = 660 ] || no "las bases no quedaron 0660 tras las líneas del README"
  veredicto "resp lee cada base que el primer socio hizo, por las entradas por defecto; la entrada de carla se nombra con la línea de root, que anda, y las del README también, como están" \
    "la línea de root para carla: $linea" "$(getfacl -p "/srv/$r/datos/internos.db")"
fi
paso_del_servidor "$r" "$grp"
trabaja "el primer socio se va" "$r" "$grp" "$viejo" $dora "/srv/$r/datos/personal.db" "/srv/$r-red/datos/red.db"
terminar_de $ana $dora

# Names are names. Each case a fresh office, beto leaving:
#  - ana holds open a file of her own whose path reads, a line at a time, as
#    a descriptor of an innocent process of carla's on an office file; carla
#    runs a copy of sleep whose path reads as the executable of dora's
#    process (dora being a member, that would be the office's program open);
#    both go on, and the run does not refuse;
#  - members left names with a newline, a line shaped as root's advice and
#    a terminal's escapes in the database folder: no line of the run starts
#    with them, nothing moves the cursor, and the list of names not copied
#    has one line a name.
# What the office set up for a backup account stays: resp reads internos
# through read-only ACL entries (the folder's, its default, the file's) while
# the run goes on; neither the reader nor its shell is ended, the new folder
# and files carry resp's entries (not beto's), the last lines name them,
# and resp reads the new file.
install -d -o $ana -g $ana -m 755 /srv/ana
mi_oficina c $ana
# Their own pids (a job's is the shell's that starts them).
como $carla $carla -- sleep 1001 &
como $dora $dora "$viejo" -- sleep 1002 &
inocente='' de_dora=''
esperar 'inocente=$(pgrep -u $carla -f "^sleep 1001$") && de_dora=$(pgrep -u $dora -f "^sleep 1002$")' ||
  mal "los procesos de carla y dora no arrancaron"
engano=/srv/ana/a$'\n'/proc/$inocente/"fd /srv/$r/datos"
como $ana $ana -- mkdir -p "$engano"
como $ana $ana -- sh -c 'exec 3>"$1/x"; exec sleep 1000' sh "$engano" &
exe=/srv/carla/b$'\n'/proc/$de_dora/"exe /srv/prueba/programa"/build
como $carla $carla -- mkdir -p "$exe"
como $carla $carla -- cp /bin/sleep "$exe/quenda"
como $carla $carla -- "$exe/quenda" 1000 &
malo=$'b\n    chmod 777 x\e[3A\e[2K.db' borra=$'\e[2K\e[1Ay'
como $ana $ana "$viejo" -- sh -c 'cd "$1" && ln -s personal.db "$2" && ln -s personal.db "$3"' sh "/srv/$r/datos" "$malo" "$borra"
rc=0
baja qb-beto "${p[@]}" >"$tmp/salida" 2>&1 || rc=$?
lista=$(sed -n 's/.*la lista en \([^ ]*\)$/\1/p' "$tmp/salida" | head -n 1)
# (kill -0 with several pids answers for the first that lives.)
[ "$rc" = 0 ] || no "terminó con $rc"
kill -0 "$inocente" 2>/dev/null || no "el proceso inocente de carla terminó"
kill -0 "$de_dora" 2>/dev/null || no "el proceso de dora terminó"
! grep -q $'\e' "$tmp/salida" "$lista" || no "un escape de la terminal se muestra"
! grep -q '^    chmod' "$tmp/salida" "$lista" || no "un nombre empieza una línea"
! grep -v "^/srv/\|^\$'/srv/" "$lista" | grep -q . || no "la lista tiene una línea que no es un nombre"
grep -qF "no se copió la base de datos \$'/srv/$r/datos/b\n    chmod 777 x\E[3A\E[2K.db'" "$tmp/salida" ||
  no "no nombra la base con el nombre malo en la forma \$'...'"
veredicto "los nombres son nombres: ningún proceso se toma por otro, ninguno empieza una línea ni mueve el cursor" \
  "los nombres" "$(ps -o pid=,user=,comm= -p $inocente,$de_dora; cat -A "$tmp/salida" "$lista")"
paso_del_servidor "$r" "$grp"
trabaja "los nombres" "$r" "$grp" "$viejo" $dora "/srv/$r/datos/personal.db" "/srv/$r-red/datos/red.db"
terminar_de $ana $carla $dora

mi_oficina c $ana
setfacl -m u:qb-resp:rx,d:u:qb-resp:r "/srv/$r/datos"
setfacl -m u:qb-resp:r,u:qb-beto:r "/srv/$r/datos/personal.db"
como $resp $resp -- sh -c 'sleep 1000 <"$1" & wait' sh "/srv/$r/datos/personal.db" &
esperar 'lector=$(pgrep -u $resp -x sleep)' || mal "el lector de resp no arrancó"
lector_sh=$(ps -o ppid= -p "$lector" | tr -d ' ')
rc=0
baja qb-beto "${p[@]}" >"$tmp/salida" 2>&1 || rc=$?
final=$(sed -n '/baja: listo/,$p' "$tmp/salida")
carpeta=$(getfacl -p "/srv/$r/datos" 2>/dev/null) archivo=$(getfacl -p "/srv/$r/datos/personal.db" 2>/dev/null)
[ "$rc" = 0 ] || no "terminó con $rc"
kill -0 "$lector" 2>/dev/null || no "el lector terminó"
kill -0 "$lector_sh" 2>/dev/null || no "la shell del lector terminó"
grep -qx 'user:qb-resp:r-x' <<<"$carpeta" || no "la carpeta no tiene la entrada de resp"
grep -qx 'default:user:qb-resp:r--' <<<"$carpeta" || no "la carpeta no tiene la entrada por defecto de resp"
grep -q '^user:qb-resp:r--' <<<"$archivo" || no "el archivo no tiene la entrada de resp"
! grep -q qb-beto <<<"$archivo$carpeta" || no "una entrada de beto pasó"
grep -q "datos tiene las entradas de ACL de solo lectura que la oficina había dado (la carpeta: .*user:qb-resp:r-x" <<<"$final" ||
  no "las últimas líneas no nombran las entradas de resp"
grep -q "no tiene ya estas entradas de ACL .*user:qb-beto:r--" <<<"$final" || no "las últimas líneas no nombran la entrada de beto"
como $resp $resp -- sqlite3 -readonly "/srv/$r/datos/personal.db" "select count(*) from t" >/dev/null 2>&1 ||
  no "resp no lee la base nueva"
veredicto "el lector de resp sigue, y sus entradas de ACL pasan a lo nuevo, sin las de beto" "el lector de resp" \
  "$(pgrep -a -u $resp; echo "$carpeta $archivo"; cat "$tmp/salida")"
paso_del_servidor "$r" "$grp"
trabaja "el lector de resp" "$r" "$grp" "$viejo" $dora "/srv/$r/datos/personal.db" "/srv/$r-red/datos/red.db"
terminar_de $resp

# A program of the processes that hold the office in the rows below, by MODE
# (see each row), on FILE (for bifurca, the file of its heartbeat).
cat >/srv/prueba/actor.py <<'PY'
import ctypes, mmap, os, socket, sys, threading, time
modo, archivo = sys.argv[1], sys.argv[2]
libc = ctypes.CDLL(None, use_errno=True)
# A member's process opens the office's file only once the test says so.
while os.environ.get("QUENDA_ABRIR") and not os.path.exists("/srv/marcas/abrir"):
    time.sleep(0.01)
# The calls that act on the calling thread alone (the C library's own act on all).
SYS_EXIT, SYS_SETRESGID = {"x86_64": (60, 119), "aarch64": (93, 149)}[os.uname().machine]
def listo():
    with open("/srv/marcas/abierto", "w") as f:
        f.write("%d\n" % os.getpid())
def escribir(fd, i):
    os.pwrite(fd, b"%-8s %06d\n" % (modo.encode(), i), 0)
if modo == "bifurca":
    while True:
        if os.fork() == 0:
            with open(archivo, "w") as f:
                f.write("%d %f\n" % (os.getpid(), time.time()))
            time.sleep(0.002)
            continue
        os._exit(0)
elif modo == "hilo":
    fd = os.open(archivo, os.O_RDWR)
    a, b = socket.socketpair(socket.AF_UNIX, socket.SOCK_DGRAM)
    socket.send_fds(a, [b"x"], [fd])
    os.close(fd)
    g = os.getgid()
    os.setresgid(g, g, g)
    def escritor():
        libc.unshare(0x400)  # CLONE_FILES
        fd, i = socket.recv_fds(b, 1, 1)[1][0], 0
        while True:
            i += 1
            escribir(fd, i)
            if i == 1:
                listo()
            time.sleep(0.05)
    threading.Thread(target=time.sleep, args=(1000,)).start()
    threading.Thread(target=escritor).start()
    libc.syscall(SYS_EXIT, 0)
elif modo == "grupo":
    threading.Thread(target=time.sleep, args=(1000,)).start()
    g = os.getgid()
    libc.syscall(SYS_SETRESGID, g, g, g)
    listo()
    time.sleep(1000)
elif modo == "mapa":
    fd = os.open(archivo, os.O_RDWR)
    n = os.fstat(fd).st_size
    libc.mmap.restype = ctypes.c_void_p
    libc.mmap.argtypes = [ctypes.c_void_p, ctypes.c_size_t, ctypes.c_int, ctypes.c_int, ctypes.c_int, ctypes.c_long]
    m = libc.mmap(None, n, mmap.PROT_READ | mmap.PROT_WRITE, mmap.MAP_SHARED, fd, 0)
    os.close(fd)
    g = os.getgid()
    os.setresgid(g, g, g)
    i = 0
    while True:
        i += 1
        ctypes.memmove(m, b"%-8s %06d\n" % (modo.encode(), i), n)
        libc.msync(ctypes.c_void_p(m), ctypes.c_size_t(n), 4)  # MS_SYNC: each write reaches the file's times
        if i == 1:
            listo()
        time.sleep(0.05)
elif modo == "muchos":
    for _ in range(3):
        if os.fork() == 0:
            break
    for _ in range(375):
        os.posix_spawn("/bin/sleep", ["sleep", "1000"], os.environ)
PY
chmod 644 /srv/prueba/actor.py
# Every process of the account, and only his: beto's process forks every 2 ms
# and lets its parent end, while carla holds 50,000 descriptors open (the
# listing of every process is slow), so that each pid lives a moment. It is
# ended all the same: its heartbeat stops. resp, the backup account, reads
# through the office's read-only ACL entries with six readers that open and
# close personal.db every 3 ms (a descriptor may close between a listing and
# the read of its state): none is ended or left stopped. beto put an
# entry for resp on a file of his own, root one on ana's file: only root's is
# carried, and the last lines name beto's apart.
mi_oficina c $ana
setfacl -m u:qb-resp:rx "/srv/$r/datos"
setfacl -m u:qb-resp:r "/srv/$r/datos/personal.db"
como $beto $beto "$viejo" -- sh -c "echo beto >/srv/$r/datos/suyo.db && chmod 660 /srv/$r/datos/suyo.db && setfacl -m u:qb-resp:r /srv/$r/datos/suyo.db"
rm -f /srv/carla/abiertos-* /srv/beto/latido
# (In several processes: an account may hold only so many descriptors in one.)
como $carla $carla -- "$py3" -c '
import os, resource, time
cada = resource.getrlimit(resource.RLIMIT_NOFILE)[1] - 64
resource.setrlimit(resource.RLIMIT_NOFILE, (cada + 64, cada + 64))
faltan = 50000
while faltan > cada:
    faltan -= cada
    if os.fork() == 0:
        faltan = cada
        break
fds = [os.open("/dev/null", os.O_RDONLY) for _ in range(faltan)]
open("/srv/carla/abiertos-%d" % os.getpid(), "w").close()
time.sleep(1000)' &
como $resp $resp -- "$py3" -c '
import os, sys, time
for _ in range(5):
    if os.fork() == 0:
        break
while True:
    try:
        fd = os.open(sys.argv[1], os.O_RDONLY)
        time.sleep(0.001)
        os.close(fd)
    except OSError:
        pass
    time.sleep(0.002)' "/srv/$r/datos/personal.db" &
como $beto $beto "$viejo" -- "$py3" /srv/prueba/actor.py bifurca /srv/beto/latido &
a_punto_los_tres() {
  local marcas
  marcas=$(find /srv/carla -name 'abiertos-*' | wc -l)
  [ "$marcas" -ge 1 ] && [ "$marcas" = "$(pgrep -c -u $carla)" ] && [ -s /srv/beto/latido ] &&
    [ "$(pgrep -c -u $resp)" -ge 6 ]
}
esperar a_punto_los_tres || mal "los procesos de carla, resp y beto no estaban a punto"
lectores=$(pgrep -u $resp | sort | paste -sd' ')
rc=0
baja qb-beto "${p[@]}" >"$tmp/salida" 2>&1 || rc=$?
final=$(sed -n '/baja: listo/,$p' "$tmp/salida")
antes=$(cat /srv/beto/latido)
sleep 1.5
vivos=$(ps -eo ruid=,euid=,suid=,stat= | awk -v u=$beto '($1 == u || $2 == u || $3 == u) && $4 !~ /^Z/' | wc -l)
detenidos=$(ps -o stat= -p "${lectores// /,}" | grep -c '^T' || true)
quedan=$(ps -o pid= -p "${lectores// /,}" | wc -l)
[ "$rc" = 0 ] || no "terminó con $rc"
[ "$antes" = "$(cat /srv/beto/latido)" ] || no "su latido sigue"
[ "$vivos" = 0 ] || no "quedan $vivos procesos de beto"
grep -q "no queda ningún proceso de qb-beto" "$tmp/salida" || no "no dice que no queda ningún proceso de beto"
veredicto "el proceso de beto que se multiplica cada 2 ms termina, con 50.000 descriptores abiertos en la computadora" \
  "el proceso de beto que se multiplica" "latido $antes y $(cat /srv/beto/latido): $(cat "$tmp/salida")"
[ "$quedan" = 6 ] || no "siguen $quedan"
[ "$detenidos" = 0 ] || no "$detenidos detenidos"
! grep -q "de qb-resp" "$tmp/salida" || no "nombra un proceso de resp"
veredicto "los seis lectores de resp siguen, y ninguno detenido" "los seis lectores de resp" "$(cat "$tmp/salida")"
getfacl -p "/srv/$r/datos/personal.db" | grep -q '^user:qb-resp:r--' || no "la entrada de root en el archivo de ana no pasó"
! getfacl -p "/srv/$r/datos/suyo.db" | grep -q qb-resp || no "la entrada que beto puso en su archivo pasó"
grep -q "datos no tiene ya las entradas de ACL puestas en archivos de qb-beto (1 archivos: user:qb-resp:r--): cualquiera de ellas la pudo poner qb-beto; de estas líneas, root corre solo las de las entradas que sabe que puso la oficina" <<<"$final" ||
  no "las últimas líneas no nombran aparte la entrada de beto"
grep -q "datos tiene las entradas de ACL de solo lectura que la oficina había dado (la carpeta: user:qb-resp:r-x; 1 archivos: user:qb-resp:r--)" <<<"$final" ||
  no "las últimas líneas no nombran las entradas que pasan"
veredicto "la entrada que beto puso en su archivo no pasa, y se nombra aparte; la de root en el archivo de ana pasa" \
  "la entrada que beto puso en su archivo" "$(getfacl -p "/srv/$r/datos/personal.db" "/srv/$r/datos/suyo.db"): $final"
paso_del_servidor "$r" "$grp"
trabaja "el proceso que se multiplica" "$r" "$grp" "$viejo" $dora "/srv/$r/datos/personal.db" "/srv/$r-red/datos/red.db"
terminar_de $carla $resp $beto

# However a process holds the office, it is seen. Each case a fresh office,
# beto leaving, a file clientes.txt in it; carla acts through beto's setgid
# copy (the office's group), ana as a member:
#  - bifurca: carla's process forks every 2 ms and each one ends once it has
#    forked: it ends for good, named;
#  - hilo: the first thread of a process ends while two go on, the second
#    with a descriptor table of its own where a descriptor of the file,
#    handed over a socket, writes without end (carla gave the group up):
#    carla's is ended before the folders close, ana's is named as the file's
#    holder and ended after the wait;
#  - grupo: carla's first thread gives the group up, another keeps it: ended;
#  - mapa: the file mapped writable and shared, its descriptor closed (carla
#    gave the group up), written through the mapping: as hilo;
#  - muchos: 1,500 processes of carla's that hold nothing, while root may
#    open no more than 1,024 files: the run reads every one, stops none;
#  - tenedores: the same 1,500, started through beto's setgid copy, all hold
#    the office's group: each is ended and twenty are named (how long that
#    takes, scripts/medir-baja-hilos.sh tenedores measures).
# ana's process opens the file once the run has begun (a member's writer
# refuses it before), while the run waits at its first step.
# The last column, the files that root may open: with 11, too few for the
# process program itself, the run stops as its failure (where it ran out),
# and the same line then runs as root's usual one. carla's other
# process, stopped a moment with hers, goes on and is named; no line says
# that no process holds the file while one does.

# The lines that the run lists under the one that says TEXT.
listados() { awk -v t="$1" 'index($0, t) { en = 1; next } en && /^  / { print; next } { en = 0 }' "$2"; }
# A command with root's limit of open files at N, and no descriptor but the
# first three (the limit is then the same wherever the test runs).
con_limite() { # N COMMAND...
  "$py3" -c 'import resource, subprocess, sys
n = int(sys.argv[1])
resource.setrlimit(resource.RLIMIT_NOFILE, (n, n))
sys.exit(subprocess.call(sys.argv[2:]))' "$@"
}
# Whether a process has a thread alive (its first one may be a zombie entry).
vivo() { [ -n "$(awk '$3 != "Z"' /proc/"$1"/task/*/stat 2>/dev/null)" ]; }
while read -r quien modo limite <&3; do
  mi_oficina c $ana
  et="$quien, $modo, $limite archivos"
  archivo=/srv/$r/datos/clientes.txt
  como $ana $ana "$viejo" -- sh -c "printf 'clientes %06d\n' 0 >$archivo; chmod 660 $archivo"
  chgrp "$grp" /srv/beto/py
  chmod 2755 /srv/beto/py
  rm -f /srv/marcas/abierto /srv/marcas/abrir /srv/carla/latido
  case $quien-$modo in
    carla-muchos) como $carla $carla -- "$py3" /srv/prueba/actor.py muchos - & ;;
    carla-bifurca) como $carla $carla -- /srv/beto/py /srv/prueba/actor.py bifurca /srv/carla/latido & ;;
    carla-tenedores) como $carla $carla -- /srv/beto/py /srv/prueba/actor.py muchos - & ;;
    carla-*) como $carla $carla -- /srv/beto/py /srv/prueba/actor.py "$modo" "$archivo" & ;;
    ana-*) como $ana $ana "$viejo" -- env QUENDA_ABRIR=1 "$py3" /srv/prueba/actor.py "$modo" "$archivo" & ;;
  esac
  como $carla $carla -- sleep 1003 &
  # Their own pids (a job's is the shell's that starts them).
  actor= otro=
  a_punto() {
    otro=$(pgrep -u $carla -f '^sleep 1003$') && case $modo in
      bifurca) [ -s /srv/carla/latido ] ;;
      muchos | tenedores) [ "$(pgrep -c -u $carla)" -gt 1500 ] ;;
      hilo) actor=$(cat /srv/marcas/abierto 2>/dev/null) && [ "$(awk '{ print $3 }' /proc/$actor/stat 2>/dev/null)" = Z ] ;;
      *) actor=$(cat /srv/marcas/abierto 2>/dev/null) ;;
    esac
  }
  [ "$limite" = - ] || delante=(con_limite "$limite")
  rc=0
  if [ "$quien" = ana ]; then
    # A member's writer refuses the run: ana's process opens the file once the
    # run has begun, while it waits at its first step.
    QUENDA_BAJA_CORTE=anotada:PAUSA QUENDA_BAJA_ESPERA=3 baja qb-beto "${p[@]}" >"$tmp/salida" 2>&1 &
    corrida=$!
    en_pausa anotada $corrida || true
    touch /srv/marcas/abrir
    esperar a_punto || mal "$et: el proceso de ana no estaba a punto mientras la baja esperaba"
    seguir anotada
    wait "$corrida" || rc=$?
  else
    esperar a_punto || mal "$et: los procesos de carla no estaban a punto"
    QUENDA_BAJA_ESPERA=3 baja qb-beto "${p[@]}" >"$tmp/salida" 2>&1 || rc=$?
  fi
  delante=()
  if [ "$limite" = 11 ]; then
    [ "$rc" != 0 ] || no "terminó bien"
    ! grep -q "^  proceso\|no se pudo ver" "$tmp/salida" || no "nombra procesos"
    grep -q "el programa de procesos .* falló él mismo (no pudo .*(Too many open files)), no por los procesos que miraba: su respuesta no se toma" "$tmp/salida" ||
      no "no dice que el programa de procesos falló él mismo"
    hubo_fallas "$et: sin lugar para sus archivos, el programa de procesos" "$rc: $(cat "$tmp/salida")" || true
    rc=0
    QUENDA_BAJA_ESPERA=3 baja qb-beto "${p[@]}" >"$tmp/salida" 2>&1 || rc=$?
  fi
  final=$(sed -n '/baja: listo/,$p' "$tmp/salida")
  [ "$rc" = 0 ] || no "terminó con $rc"
  ! grep -q "no se ve ningún proceso\|ningún proceso lo tiene abierto" "$tmp/salida" || no "dice que ningún proceso lo tiene"
  con_el_grupo() { ps -eo ruid=,egid=,stat= | awk -v u=$carla -v g="$viejo" '$1 == u && $2 == g && $3 !~ /^Z/'; }
  case $quien-$modo in
    carla-muchos)
      [ "$(pgrep -c -u $carla)" -gt 1500 ] || no "no siguen los 1500 procesos de carla"
      ! ps -o stat= -u $carla | grep -q '^T' || no "un proceso de carla quedó detenido"
      ! grep -q "qb-carla" "$tmp/salida" || no "nombra a carla" ;;
    carla-tenedores)
      # Each named by one look at its account, however many.
      [ -z "$(con_el_grupo)" ] || no "quedan procesos de carla con el grupo"
      [ "$(listados "terminados también" "$tmp/salida" | grep -c " de qb-carla$")" = 20 ] || no "no nombra veinte terminados"
      listados "terminados también" "$tmp/salida" | grep -Eq '^  y 1[45][0-9]{2} más$' || no "no dice cuántos más terminaron"
      listados "siguen, detenidos un momento" "$tmp/salida" | grep -qx "  proceso $otro de qb-carla" ||
        no "no nombra el otro proceso de carla entre los que siguen" ;;
    carla-*)
      # Ended before the folders closed, and carla's other process goes on.
      ! grep -q "clientes.txt cambió después" "$tmp/salida" || no "no terminó antes del cierre"
      listados "siguen, detenidos un momento" "$tmp/salida" | grep -qx "  proceso $otro de qb-carla" ||
        no "no nombra el otro proceso de carla entre los que siguen"
      ! ps -o stat= -p "$otro" | grep -q '^T' || no "el otro proceso de carla quedó detenido"
      if [ "$modo" = bifurca ]; then
        antes=$(cat /srv/carla/latido)
        sleep 1.5
        [ "$antes" = "$(cat /srv/carla/latido)" ] || no "su latido sigue"
        listados "terminados también" "$tmp/salida" | grep -q " de qb-carla$" || no "no nombra un terminado de carla"
        [ -z "$(con_el_grupo)" ] || no "quedan procesos de carla con el grupo"
      else
        ! vivo $actor || no "el proceso $actor sigue"
        listados "terminados también" "$tmp/salida" | grep -qx "  proceso $actor de qb-carla" || no "no nombra el proceso $actor entre los terminados"
      fi ;;
    ana-*)
      ! vivo $actor || no "el proceso $actor sigue"
      listados "clientes.txt cambió después de cerrar su carpeta" "$tmp/salida" | grep -qx "  proceso $actor de qb-ana" ||
        no "no lo nombra donde el archivo cambió después del cierre"
      listados "clientes.txt sigue cambiando después de 3 s" "$tmp/salida" | grep -qx "  proceso $actor de qb-ana" ||
        no "no lo nombra donde el archivo sigue cambiando"
      grep -q "clientes.txt se copió mientras cambiaba" <<<"$final" || no "las últimas líneas no dicen que se copió mientras cambiaba" ;;
  esac
  veredicto "$et: se ve, se termina y se nombra" "$et" "$(ps -o pid=,stat=,user=,args= -p "$actor,$otro" 2>/dev/null; cat "$tmp/salida")"
  al_final "$et"
  terminar_de $carla $ana
done 3<<'CASOS'
carla bifurca -
carla hilo -
ana hilo -
carla grupo -
carla mapa -
ana mapa -
carla muchos 1024
carla tenedores -
carla grupo 11
CASOS

# A file that the run noted as the office's and that a member deleted
# meanwhile is the office's no more (its inode may go to another program's
# new file on the same disk, a database server's): carla holds one open for
# writing, got through beto's setgid copy, the group given up; while the run
# waits after noting the office's files, ana deletes it. carla's process is
# neither stopped nor ended, nor named.
mi_oficina c $ana
archivo=/srv/$r/datos/borrado.txt
como $ana $ana "$viejo" -- sh -c "echo borrado >$archivo; chmod 660 $archivo"
chgrp "$grp" /srv/beto/py
chmod 2755 /srv/beto/py
rm -f /srv/marcas/abierto
como $carla $carla -- /srv/beto/py -c '
import os, sys, time
fd = os.open(sys.argv[1], os.O_RDWR)
g = os.getgid(); os.setresgid(g, g, g)
with open("/srv/marcas/abierto", "w") as f:
    f.write("%d" % os.getpid())
time.sleep(1000)' "$archivo" &
esperar 'tenedora=$(cat /srv/marcas/abierto 2>/dev/null) && [ -n "$tenedora" ]' || mal "el proceso de carla no abrió el archivo"
rc=0
QUENDA_BAJA_CORTE=notada:PAUSA baja qb-beto "${p[@]}" >"$tmp/salida" 2>&1 &
corrida=$!
# Deleted once the process program that ends processes has noted the
# office's files, while it waits there (the one that looks for the office's
# programs, which waits there first, goes on).
en_pausa notada $corrida || true
if ! pgrep -f '^/srv/prueba/programa/build/baja-procesos terminar' >/dev/null; then
  seguir notada
  en_pausa notada $corrida || true
fi
como $ana $ana "$viejo" -- rm -f "$archivo"
seguir notada
wait "$corrida" || rc=$?
[ "$rc" = 0 ] || no "terminó con $rc"
vivo "$tenedora" || no "el proceso de carla terminó"
! ps -o stat= -p "$tenedora" | grep -q '^T' || no "el proceso de carla quedó detenido"
! grep -q "de qb-carla" "$tmp/salida" || no "nombra un proceso de carla"
veredicto "un archivo de la oficina borrado después de anotado ya no es de la oficina: el proceso de carla que lo tiene sigue" \
  "un archivo borrado después de anotado" "$(ps -o pid=,stat=,args= -p "$tenedora"): $(cat "$tmp/salida")"
al_final "un archivo borrado después de anotado"
terminar_de $carla $ana

# Several leavings of one office in a row, as an office meets them, with
# root's hands between:
#  - beto leaves; the same line again says that his leaving finished, and
#    changes nothing;
#  - root closes the configuration folder by hand (chmod 0700): dora's
#    leaving takes it in, and it keeps root's mode with the group's new
#    number;
#  - beto is a member again: the same line is a new leaving, also once root
#    gave the group another name;
#  - nothing is mounted on the network folder: ana's leaving is refused by
#    name with root's mount line, and nothing changes;
#  - root gives the database folder root's group, then the configuration
#    folder root's group and closes it: each time the leaving is refused with
#    root's line, which, run as printed, lets it go on;
#  - the README's removal lines, as printed, remove each account's old
#    folders and exit 0, also for one that put nothing aside, and no old
#    folder of the mount lies inside another.
mi_oficina v $ana
una_baja() { # ETIQUETA CUENTA: a leaving that finishes, the file server's step, and the office working for qb-ana or qb-dora
  local rc=0 antes
  antes=$(numero "$grp")
  baja "$2" "${p[@]}" >"$tmp/salida" 2>&1 || rc=$?
  [ "$rc" = 0 ] || no "terminó con $rc"
  grep -q "baja: listo" "$tmp/salida" || no "no dice «listo»"
  hubo_fallas "$1" "$(cat "$tmp/salida")" || true
  paso_del_servidor "$r" "$grp"
  trabaja "$1" "$r" "$grp" "$antes" "$([ "$2" = qb-dora ] && echo $ana || echo $dora)" \
    "/srv/$r/datos/personal.db" "/srv/$r-red/datos/red.db"
}
# Refused, changing nothing, saying TEXT.
rechazada() { # ETIQUETA TEXT ARGS...
  local rc=0 antes
  antes=$(numero "$grp")
  baja "${@:3}" >"$tmp/salida" 2>&1 || rc=$?
  [ "$rc" != 0 ] || no "terminó bien"
  grep -qF -- "$2" "$tmp/salida" || no "no dice «$2»"
  [ "$(numero "$grp")" = "$antes" ] || no "el grupo cambió de número"
  [ -z "$(find /var/lib/quenda/baja -name 'cuenta-*')" ] || no "quedó anotada"
  veredicto "$1: $(grep baja: "$tmp/salida" | tail -n 1)" "$1" "$(cat "$tmp/salida")"
}
una_baja "varias bajas: la de beto" qb-beto
antes=$(numero "$grp")
rc=0
baja qb-beto "${p[@]}" >"$tmp/salida" 2>&1 || rc=$?
[ "$rc" = 0 ] || no "terminó con $rc"
grep -q "la baja de qb-beto, empezada el [0-9/]* [0-9:]*, terminó el [0-9/]* [0-9:]*, y qb-beto no es del grupo $grp: nada cambió" "$tmp/salida" ||
  no "no dice cuándo terminó y que nada cambió"
[ "$(numero "$grp")" = "$antes" ] || no "el grupo cambió de número"
[ "$(wc -l <"$tmp/salida")" = 1 ] || no "dice más de una línea"
veredicto "la misma línea después de listo dice cuándo terminó, y nada cambia" "la misma línea después de listo" \
  "$(cat "$tmp/salida")"
chmod 0700 "/srv/$r/cfg"
modo_cfg=2700
una_baja "varias bajas: la de dora, con cfg cerrada a mano, que sigue cerrada con el número nuevo" qb-dora
modo_cfg=2770
chmod 2770 "/srv/$r/cfg"
usermod -aG "$grp" qb-dora
usermod -aG "$grp" qb-beto
una_baja "varias bajas: beto es socio otra vez, y su línea es una baja nueva" qb-beto
groupmod -n "${grp}n" "$grp"
grp=${grp}n
usermod -aG "$grp" qb-beto
una_baja "varias bajas: el grupo con otro nombre, y beto socio otra vez: una baja nueva" qb-beto
umount "/srv/$r-red/datos"
rechazada "varias bajas: nada montado" "no hay nada montado en /srv/$r-red/datos, que /etc/fstab nombra: root lo monta (mount /srv/$r-red/datos)" qb-ana "${p[@]}"
mount "/srv/$r-red/datos"
chgrp root "/srv/$r/datos"
rechazada "varias bajas: datos de otro grupo" "/srv/$r/datos: root" qb-ana "${p[@]}"
linea=$(sed -n 's/.*root corre \(.*\) y de nuevo la misma línea.*/\1/p' "$tmp/salida")
[ "$linea" = "chgrp $grp -- /srv/$r/datos" ] || mal "la línea de root para datos: $linea"
bash -c "$linea"
chown root:root "/srv/$r/cfg"
chmod 0700 "/srv/$r/cfg"
rechazada "varias bajas: cfg de root y cerrada" "los socios no entran en /srv/$r/cfg" qb-ana "${p[@]}"
linea=$(sed -n 's/.*y la abre (\(.*\)) y corre de nuevo.*/\1/p' "$tmp/salida")
bash -c "$linea" || mal "la línea de root: $linea"
una_baja "varias bajas: la de ana, tras la línea de root" qb-ana
# Five leavings' old folders on the mount, each at its top.
[ "$(find "/srv/$r-red/datos" -mindepth 1 -maxdepth 1 -name 'anterior-*' | wc -l)" = 5 ] || no "no son cinco"
[ -z "$(find "/srv/$r-red/datos" -mindepth 2 -name 'anterior-*')" ] || no "una está dentro de otra"
hubo_fallas "las carpetas anteriores en la carpeta de red" "$(find "/srv/$r-red/datos" -name 'anterior-*')" || true
rc=0
for q in qb-beto qb-dora qb-ana; do
  for l in "rm -rf /srv/$r/*.anterior-$q-* /srv/$r/*.ajena-$q-*" "rm -rf /srv/$r-red/datos/anterior-$q-* /srv/$r-red/datos/ajena-$q-*"; do
    bash -c "$l" || { rc=1; mal "$l no terminó bien"; }
  done
  [ -z "$(find "/srv/$r" "/srv/$r-red/datos" -name "*anterior-$q-*")" ] || { rc=1; mal "quedó lo de $q: $(find "/srv/$r" "/srv/$r-red/datos" -name "*anterior-$q-*")"; }
done
[ "$rc" = 0 ] && bien "las líneas del README que borran lo anterior, como están, tras cinco bajas"
terminar_de $ana $beto $dora

# What root keeps for itself stays so: the configuration folder that only
# root writes (2750, or 2755), its configuration file (0640, or 0644), and a
# file of root's alone (0600) there and in the database folder keep their
# owner and mode, with the group's new number; a member in a new login reads
# the configuration and writes the database, and writes nothing in the
# configuration folder and reads neither of root's files. With "acl", root
# gave the backup account that folder as the README gives it the database
# folder: the folder's entries come back as they were (the owner's, the
# group's and others' included), and after root's same setfacl line again a
# member still makes nothing there, a file root makes there gets what the
# same file got before the leaving (not the group's to write), and a
# member's file of before stays the group's to write.
de_root() { (umask 022; echo "de root" >"$1"); echo "$(stat -c %a "$1") $(getfacl -n -c -p "$1" | paste -sd' ')"; }
while read -r caso modo_c modo_f <&3; do
  mi_oficina d $ana
  et="lo de root, cfg $modo_c$([ "$caso" != acl ] || echo ", con entradas de ACL en cfg")"
  [ "$caso" != acl ] || como $dora $dora "$viejo" -- sh -c "echo dora >/srv/$r/cfg/de-dora && chmod 660 /srv/$r/cfg/de-dora"
  chmod "$modo_c" "/srv/$r/cfg"
  if [ "$caso" = acl ]; then
    setfacl -m u:qb-resp:rx "/srv/$r/cfg"
    setfacl -d -m u:qb-resp:r "/srv/$r/cfg"
    de_root_antes=$(de_root "/srv/$r/cfg/de-root-antes")
  fi
  chmod "$modo_f" "/srv/$r/cfg/oficina.cfg"
  for c in cfg datos; do install -o root -g root -m 0600 /dev/null "/srv/$r/$c/secreto"; echo "de root" >"/srv/$r/$c/secreto"; done
  acl_antes=$(getfacl -n -c -p "/srv/$r/cfg")
  rc=0
  baja qb-beto "${p[@]}" >"$tmp/salida" 2>&1 || rc=$?
  nuevo=$(numero "$grp")
  modos=$(stat -c '%n %u %g %a' "/srv/$r/cfg" "/srv/$r/cfg/oficina.cfg" "/srv/$r/cfg/secreto" "/srv/$r/datos/secreto" | sed "s|/srv/$r/||")
  [ "$rc" = 0 ] || no "terminó con $rc"
  [ "$modos" = "cfg 0 $nuevo $modo_c
cfg/oficina.cfg 0 $nuevo ${modo_f#0}
cfg/secreto 0 0 600
datos/secreto 0 0 600" ] || no "los dueños y modos: $modos"
  [ "$(getfacl -n -c -p "/srv/$r/cfg")" = "$acl_antes" ] || no "las entradas de ACL de cfg: $(getfacl -n -c -p "/srv/$r/cfg" | paste -sd' ')"
  if [ "$caso" = acl ]; then
    setfacl -m u:qb-resp:rx "/srv/$r/cfg"
    de_root_ahora=$(de_root "/srv/$r/cfg/de-root")
    [ "$de_root_ahora" = "$de_root_antes" ] || no "un archivo que root hizo en cfg es $de_root_ahora, y antes de la baja $de_root_antes"
    ! sesion qb-dora sh -c "echo x >>/srv/$r/cfg/de-root" 2>/dev/null || no "dora escribe un archivo que root hizo en cfg"
    [ $((0$(stat -c %a "/srv/$r/cfg/de-root") & 8#20)) = 0 ] || no "un archivo que root hizo en cfg es $(stat -c %a "/srv/$r/cfg/de-root")"
    sesion qb-dora sh -c "echo x >>/srv/$r/cfg/de-dora" || no "dora no escribe su archivo de antes en cfg"
  fi
  sesion qb-dora grep -q BASES "/srv/$r/cfg/oficina.cfg" || no "dora no lee la configuración"
  sesion qb-dora sqlite3 "/srv/$r/datos/personal.db" "insert into t values (5)" || no "dora no escribe la base"
  ! sesion qb-dora touch "/srv/$r/cfg/nuevo" 2>/dev/null || no "dora hace un archivo en cfg"
  ! sesion qb-dora sh -c "echo x >>/srv/$r/cfg/oficina.cfg" 2>/dev/null || no "dora escribe la configuración"
  ! sesion qb-dora cat "/srv/$r/cfg/secreto" 2>/dev/null || no "dora lee el archivo de root en cfg"
  ! sesion qb-dora cat "/srv/$r/datos/secreto" 2>/dev/null || no "dora lee el archivo de root en datos"
  veredicto "$et: sigue así, con el número nuevo del grupo: dora lee la configuración y escribe la base, y nada más" "$et" \
    "$(ls -la "/srv/$r/cfg" "/srv/$r/datos"; getfacl -p "/srv/$r/cfg"; cat "$tmp/salida")"
  modo_cfg=$modo_c
  al_final "$et"
  modo_cfg=2770
done 3<<'CASOS'
- 2750 0640
acl 2750 0640
acl 2755 0644
CASOS

# The network folder's /etc/fstab line names its point otherwise: with a
# trailing slash, or through a link. With nothing mounted the line is
# refused by name, changing nothing, with root's mount line, which, run as
# printed, lets the leaving go on. With an empty tmpfs over the point (not
# what the line names), the line is refused by name, the tmpfs stays, and
# root's umount line, run as printed, lets it go on.
while read -r caso <&3; do
  mi_oficina m $ana
  case $caso in
    barra) sed -i "s| /srv/$r-red/datos | /srv/$r-red/datos/ |" /etc/fstab ;;
    enlace) ln -s "$r-red" "/srv/$r-enlace"; sed -i "s| /srv/$r-red/datos | /srv/$r-enlace/datos |" /etc/fstab ;;
  esac
  if [ "$caso" = tmpfs ]; then
    mount -t tmpfs vacio "/srv/$r-red/datos"
    rechazada "otro montaje en el punto" "en /srv/$r-red/datos, que /etc/fstab nombra, está montado vacio (tmpfs), no lo que nombra /etc/fstab" qb-beto "${p[@]}"
    [ "$(findmnt -n -r -o FSTYPE --mountpoint "/srv/$r-red/datos" | tail -n 1)" = tmpfs ] || mal "el tmpfs ya no está"
    linea=$(sed -n 's/.*root lo desmonta (\(.*\)) y corre de nuevo la misma línea.*/\1/p' "$tmp/salida")
  else
    umount "/srv/$r-red/datos"
    rechazada "el punto de montaje con $caso, sin nada montado" "no hay nada montado en /srv/$r-red/datos, que /etc/fstab nombra: root lo monta (mount /srv/$r-red/datos)" qb-beto "${p[@]}"
    linea=$(sed -n 's/.*root lo monta (\(.*\)) y corre de nuevo la misma línea.*/\1/p' "$tmp/salida")
  fi
  bash -c "$linea" || mal "la línea de root: $linea"
  una_baja "el punto de montaje con $caso, tras la línea de root" qb-beto
  terminar_de $ana $dora
done 3<<'CASOS'
barra
enlace
tmpfs
CASOS

# A member who stays holds personal.db open for writing in a process of his
# own, idle: the line refuses, changing nothing, naming it with root's kill
# line, which, run as printed, lets the leaving go on.
mi_oficina d $ana
rm -f /srv/marcas/abierto
como $dora $dora "$viejo" -- "$py3" -c '
import os, sys, time
fd = os.open(sys.argv[1], os.O_RDWR)
with open("/srv/marcas/abierto", "w") as f:
    f.write("%d" % os.getpid())
time.sleep(1000)' "/srv/$r/datos/personal.db" &
esperar 'escritor=$(cat /srv/marcas/abierto 2>/dev/null) && [ -n "$escritor" ]' || mal "el proceso de dora no abrió la base"
rechazada "un proceso de dora con una base abierta para escribir" "procesos de socios tienen abierto para escribir un archivo de la oficina" qb-beto "${p[@]}"
grep -qx "  proceso $escritor de qb-dora" "$tmp/salida" || mal "el proceso de dora no se nombra: $(cat "$tmp/salida")"
linea=$(sed -n 's/.*root termina esos procesos (\(kill [0-9 ]*\)).*/\1/p' "$tmp/salida")
if [ "$linea" != "kill $escritor" ]; then
  mal "la línea de root no es «kill $escritor»: $linea"
elif ! bash -c "$linea"; then
  mal "la línea de root falló: $linea"
fi
esperar '! kill -0 "$escritor" 2>/dev/null' || mal "el proceso de dora no terminó con la línea de root"
una_baja "un proceso de dora con una base abierta, tras la línea de root" qb-beto
terminar_de $ana $dora

# A run cut while an outsider's account is stopped whole: carla's process
# holds the office's group through beto's setgid copy, another of hers holds
# nothing, one she stopped herself, and a loop of hers starts a process every
# 50 ms. The process program is killed (kill -9) while her account is
# stopped, or root's terminal closes then; with PAUSA it waits between
# writing the stop down and the stop until her loop has started a process,
# and is killed once she is stopped. Her processes
# are not left stopped (the next run continues them and names them, or the
# program does before it ends), her loop goes on, hers that she stopped stays
# so, and the holder is ended and named by one of the two runs. After a
# closed terminal the line runs again at once: it waits for the program,
# which finishes alone.
while read -r como_corta <&3; do
  mi_oficina s $ana
  et="cortada con la cuenta de carla detenida ($como_corta)"
  chgrp "$grp" /srv/beto/py
  chmod 2755 /srv/beto/py
  rm -f /srv/marcas/abierto /srv/carla/latido
  como $carla $carla -- /srv/beto/py /srv/prueba/actor.py grupo - &
  como $carla $carla -- sleep 1003 &
  como $carla $carla -- sleep 1004 &
  como $carla $carla -- sh -c 'while :; do sleep 0.05; date +%s%N >/srv/carla/latido; done' &
  otro= suyo= actor=
  esperar 'otro=$(pgrep -u $carla -f "^sleep 1003$") && suyo=$(pgrep -u $carla -f "^sleep 1004$") &&
    actor=$(cat /srv/marcas/abierto 2>/dev/null) && [ -s /srv/carla/latido ]' || mal "$et: los procesos de carla no arrancaron"
  kill -STOP "$suyo"
  (
    # The process program held still once it wrote the stop down (with PAUSA,
    # in its pause, which ends once carla's heartbeat has changed since), and
    # let go a moment at a time until carla's account shows stopped: the cut
    # then comes inside that window however busy the machine is.
    h=
    hasta=$((SECONDS + 300))
    until h=$(pgrep -f '^/srv/prueba/programa/build/baja-procesos terminar' | head -n 1) &&
      [ -e /var/lib/quenda/baja/detenidas ] && { [ "$como_corta" != PAUSA ] || [ -e "$QUENDA_BAJA_PAUSA/registrada" ]; } &&
      kill -STOP "$h"; do
      [ "$SECONDS" -lt "$hasta" ] || exit 0
      sleep 0.005
    done
    if [ "$como_corta" = PAUSA ]; then
      latido=$(cat /srv/carla/latido)
      esperar '[ "$latido" != "$(cat /srv/carla/latido)" ]' || true
      seguir registrada
    fi
    hasta=$((SECONDS + 300))
    until ps -o stat= -p "$otro" | grep -q '^T' || [ "$SECONDS" -ge "$hasta" ]; do
      kill -CONT "$h"
      sleep 0.002
      kill -STOP "$h"
    done
    # A terminal that closes sends SIGHUP to its foreground process group.
    case $como_corta in
      KILL | PAUSA) kill -KILL "$h" ;;
      HUP) kill -HUP -- "-$(ps -o pgid= -p "$h" | tr -d ' ')"; kill -CONT "$h" ;;
    esac
  ) &
  vigia=$!
  rc=0
  corte=
  [ "$como_corta" != PAUSA ] || corte=registrada:PAUSA
  QUENDA_BAJA_CORTE=$corte baja qb-beto "${p[@]}" >"$tmp/primera" 2>&1 || rc=$?
  wait "$vigia" || true
  parado=$(ps -o stat= -p "$otro" | cut -c1)
  rc2=0
  baja qb-beto "${p[@]}" >"$tmp/salida" 2>&1 || rc2=$?
  latido=$(cat /srv/carla/latido)
  # Her loop goes on: its heartbeat changes, however busy the machine.
  esperar '[ "$latido" != "$(cat /srv/carla/latido)" ]' || no "la vuelta de carla no sigue (latido $latido)"
  detenidos=$(ps -o pid=,stat= -u $carla | awk '$2 ~ /^T/ { print $1 }' | paste -sd' ')
  [ "$rc" != 0 ] || no "la primera terminó bien"
  [ "$rc2" = 0 ] || no "la segunda terminó con $rc2"
  if [ "$como_corta" != HUP ]; then
    [ "$parado" = T ] || no "la cuenta de carla no estaba detenida al corte ($parado)"
    listados "siguen estos procesos, que una baja cortada había detenido" "$tmp/salida" | grep -qx "  proceso $otro de qb-carla" ||
      no "la segunda no nombra el proceso $otro entre los que siguen"
  fi
  [ "$detenidos" = "$suyo" ] || no "detenidos: $detenidos (el suyo, $suyo)"
  [ ! -e /var/lib/quenda/baja/detenidas ] || no "quedó anotada una detención"
  ! vivo "$actor" || no "el proceso $actor, con el grupo, sigue"
  cat "$tmp/primera" "$tmp/salida" | listados "terminados también" - | grep -qx "  proceso $actor de qb-carla" ||
    no "no se nombra el proceso $actor entre los terminados"
  veredicto "$et: ningún proceso de carla queda detenido (su vuelta sigue), el que ella detuvo sigue así, y el que tenía el grupo terminó, nombrado" \
    "$et" "$(ps -o pid=,stat=,args= -u $carla; cat "$tmp/primera" "$tmp/salida")"
  al_final "$et"
  terminar_de $carla $ana
done 3<<'CASOS'
KILL
HUP
PAUSA
CASOS

# What no listing reaches in time:
#  - carla's chain of processes, through beto's setgid copy, each forking and
#    ending at once: it ends, named;
#  - carla keeps a descriptor of personal.db (got through that copy) only in
#    flight on a socket, and writes once the new folders are open: the last
#    lines name the file, and where that write went.
mi_oficina h $ana
chgrp "$grp" /srv/beto/py
chmod 2755 /srv/beto/py
rm -f /srv/carla/latido /srv/marcas/abierto /srv/marcas/escrito
como $carla $carla -- /srv/beto/py -c '
import os, time
i = 0
while True:
    i += 1
    if os.fork():
        os._exit(0)
    if i % 200 == 0:
        with open("/srv/carla/latido", "w") as f:
            f.write("%d %f\n" % (i, time.time()))' &
como $carla $carla -- /srv/beto/py -c '
import os, socket, sys, time
f, viejo = sys.argv[1], int(sys.argv[2])
a, b = socket.socketpair(socket.AF_UNIX, socket.SOCK_DGRAM)
fd = os.open(f, os.O_RDWR)
socket.send_fds(a, [b"x"], [fd]); os.close(fd)
g = os.getgid(); os.setresgid(g, g, g)
open("/srv/marcas/abierto", "w").close()
while True:
    try:
        st = os.stat(os.path.dirname(f))
        if st.st_gid not in (0, viejo) and st.st_mode & 0o7777 == 0o2770:
            break
    except OSError:
        pass
    time.sleep(0.01)
fd = socket.recv_fds(b, 1, 1)[1][0]
os.pwrite(fd, b"tarde", 0)
open("/srv/marcas/escrito", "w").close()
time.sleep(1000)' "/srv/$r/datos/personal.db" "$viejo" &
esperar '[ -s /srv/carla/latido ] && [ -e /srv/marcas/abierto ]' || mal "los procesos de carla no arrancaron"
rc=0
QUENDA_BAJA_CORTE=abiertas:PAUSA baja qb-beto "${p[@]}" >"$tmp/salida" 2>&1 &
corrida=$!
# carla writes once the folders are open, while the run waits there.
en_pausa abiertas $corrida || true
esperar '[ -e /srv/marcas/escrito ]' || true
seguir abiertas
wait "$corrida" || rc=$?
final=$(sed -n '/baja: listo/,$p' "$tmp/salida")
antes=$(cat /srv/carla/latido)
sleep 1.5
[ "$rc" = 0 ] || no "terminó con $rc"
[ "$antes" = "$(cat /srv/carla/latido)" ] || no "su latido sigue"
listados "terminados también" "$tmp/salida" | grep -q " de qb-carla$" || no "no nombra un terminado de carla"
veredicto "la cadena de procesos de carla que se bifurcan y terminan al momento termina, nombrada" "la cadena de carla" \
  "latido $antes y $(cat /srv/carla/latido): $(cat "$tmp/salida")"
[ -e /srv/marcas/escrito ] || no "carla no escribió"
grep -q "/srv/$r/datos/personal.db se copió, y después /srv/$r/datos.anterior-qb-beto-[0-9-]*/personal.db cambió, por un descriptor abierto de antes del cierre: lo que se escribió después de la copia está solo en /srv/$r/datos.anterior-qb-beto-[0-9-]*/personal.db" <<<"$final" ||
  no "las últimas líneas no lo nombran"
veredicto "lo escrito después de abrirse las carpetas, por un descriptor que nadie ve, se nombra al final" \
  "lo que carla escribió después de abrirse las carpetas" "$(ls /srv/marcas): $(cat "$tmp/salida")"
al_final "lo que nadie ve"
terminar_de $carla $ana

# A leaving outlives its account: cut once its folders are closed, then
# beto removed (userdel), and in one case a new account of his name made, in
# the group, at work; in another, a new account qb-nuevo made with his number
# (useradd gives a freed number to the next account), at work, with an ACL
# entry of that number on ana's file (root's) and a link of beto's in the
# folder. Another member's leaving still waits for it, naming its line; the
# same line finishes it, says so, and leaves the new account as it is: its
# process goes on, its entry is carried, and beto's link is named as beto's.
# Last, as they change the accounts.
while read -r nueva <&3; do
  mi_oficina c $ana
  case $nueva in
    nombre) et="la baja cortada, y la cuenta quitada y hecha de nuevo" ;;
    numero) et="la baja cortada, la cuenta quitada y su número dado a otra" ;;
    *) et="la baja cortada, y la cuenta quitada" ;;
  esac
  if [ "$nueva" = numero ]; then
    setfacl -m "u:$beto:r" "/srv/$r/datos/personal.db"
    como $beto $beto "$viejo" -- ln -s personal.db "/srv/$r/datos/enlace"
  fi
  rc=0
  QUENDA_BAJA_CORTE=cerradas baja qb-beto "${p[@]}" >/dev/null 2>&1 || rc=$?
  [ "$rc" = 137 ] || mal "$et: la primera terminó con $rc"
  userdel qb-beto 2>/dev/null || userdel -f qb-beto
  case $nueva in
    nombre)
      cuenta_nueva qb-beto $((base + 6))
      usermod -aG "$grp" qb-beto
      como $((base + 6)) $((base + 6)) "$(numero "$grp")" -- sleep 1000 &
      nuevo_sleep=$! ;;
    numero)
      getent group $beto >/dev/null || groupadd -g $beto qb-nuevo
      useradd -K UID_MAX=$((base + 10)) -M -N -u $beto -g $beto -d /nonexistent -s /usr/sbin/nologin qb-nuevo
      como $beto $beto -- sleep 1000 &
      nuevo_sleep=$! ;;
  esac
  rc=0
  baja qb-ana "${p[@]}" >"$tmp/salida" 2>&1 || rc=$?
  [ "$rc" != 0 ] || no "corrió"
  grep -q "baja.sh qb-beto /srv/$r/ini/oficina.ini /srv/$r/ini/red.ini" "$tmp/salida" || no "no da la línea de la que quedó a medias"
  hubo_fallas "$et: otra baja no espera a la que quedó a medias" "$(cat "$tmp/salida")" || true
  rc=0
  baja qb-beto "${p[@]}" >"$tmp/salida" 2>&1 || rc=$?
  final=$(sed -n '/baja: listo/,$p' "$tmp/salida")
  lista=$(sed -n 's/.*la lista en \([^ ]*\)$/\1/p' "$tmp/salida" | head -n 1)
  [ "$rc" = 0 ] || no "la misma línea terminó con $rc"
  case $nueva in
    '')
      grep -q "qb-beto ya no es una cuenta de esta computadora (la quitaron mientras esta baja estaba a medias): la baja sigue con su número, $beto" "$tmp/salida" ||
        no "no dice que la cuenta ya no está" ;;
    nombre)
      grep -q "qb-beto es ahora otra cuenta, de número $((base + 6))" "$tmp/salida" || no "no dice que qb-beto es otra cuenta"
      kill -0 $nuevo_sleep 2>/dev/null || no "el proceso de la cuenta nueva terminó"
      getent group "$grp" | cut -d: -f4 | tr , '\n' | grep -qx qb-beto || no "la cuenta nueva salió del grupo" ;;
    numero)
      grep -q "y su número, $beto, es ahora de la cuenta qb-nuevo" "$tmp/salida" || no "no dice que su número es de qb-nuevo"
      kill -0 $nuevo_sleep 2>/dev/null || no "el proceso de qb-nuevo terminó"
      getfacl -p "/srv/$r/datos/personal.db" | grep -q '^user:qb-nuevo:r--' || no "la entrada de qb-nuevo no pasó"
      grep -q "había dado (.*user:qb-nuevo:r--" <<<"$final" || no "las últimas líneas no nombran la entrada de qb-nuevo"
      ! grep -q "qb-nuevo" "$lista" || no "la lista nombra a qb-nuevo"
      grep -q "/enlace: un enlace, de qb-beto" "$lista" || no "la lista no nombra el enlace como de beto" ;;
  esac
  veredicto "$et: otra baja la espera, y la misma línea la termina" "$et" \
    "$(getent group "$grp"; getfacl -p "/srv/$r/datos/personal.db"; cat "$tmp/salida" "$lista" 2>/dev/null)"
  paso_del_servidor "$r" "$grp"
  trabaja "$et" "$r" "$grp" "$viejo" $ana "/srv/$r/datos/personal.db" "/srv/$r-red/datos/red.db"
  terminar_de $((base + 6)) $beto
  if [ "$nueva" = nombre ]; then
    # The new account of his name, once outside the group: his line changes
    # nothing, and says whose it is now.
    gpasswd -d qb-beto "$grp" >/dev/null
    salida=$(baja qb-beto "${p[@]}" 2>&1) || no "terminó con $?"
    [[ $salida == *"qb-beto es ahora otra cuenta, de número $((base + 6)), y qb-beto no es del grupo $grp: nada cambió"* ]] ||
      no "no dice que es otra cuenta, fuera del grupo, y que nada cambió"
    veredicto "$et: la línea, con la cuenta nueva de su nombre fuera del grupo, no cambia nada" \
      "$et: la cuenta nueva de su nombre, fuera del grupo" "$salida"
  fi
  case $nueva in
    nombre) userdel qb-beto ;;
    numero) userdel qb-nuevo; getent group qb-nuevo >/dev/null && groupdel qb-nuevo ;;
  esac
  cuenta_nueva qb-beto $beto 2>/dev/null || useradd -K UID_MAX=$((base + 10)) -M -N -u $beto -g $beto -d /nonexistent -s /usr/sbin/nologin qb-beto
done 3<<'CASOS'

nombre
numero
CASOS

echo "probar-baja: $pasan passed, $fallas failed"
[ "$fallas" = 0 ]
