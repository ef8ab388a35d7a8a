#!/usr/bin/env bash
# Takes an account out of the office, as root: baja.sh CUENTA PERFIL...
# (every profile of the office, e.g. /srv/quenda/ini/oficina.ini).
#
# It cuts rather than hunts, so that nothing the account prepared while a
# member (a process, a setgid copy of a program, a second name of a file, a
# descriptor passed to another account) reaches the office's data afterwards,
# whatever anyone does while it runs. After its checks, in this order:
#  - on a PostgreSQL profile, the role's logins stop, every session of the
#    role ends, it gets a new password (asked twice) and logins open again;
#  1. the account leaves the group, and the group gets a new number: whatever
#     still carries the old one (a process, a setgid copy anywhere) reaches
#     nothing that carries the new one;
#  2. the account's processes are ended (a few passes; a zombie is not
#     counted; what is left is named);
#  3. the office's folders (each profile's database folder and the folder of
#     its configuration file) are closed (root's, 0700) and moved aside in
#     their folder, which is root's alone: from then on no other account,
#     not even a shell already inside, acts there;
#  4. new folders of root's, closed while they are filled, get copies of the
#     regular files of the old ones (links, pipes and folders are not read),
#     then open to the group (2770, files 0660): a second name or a held
#     descriptor leads only to the old copy.
# Root never acts by name in a folder that another account may write: the
# folders above the office's folders must be root's and written by no other
# account, or nothing is done.
set -euo pipefail
export LC_ALL=C.UTF-8
PATH=/usr/sbin:/usr/bin:/sbin:/bin

falla() {
  echo "baja: $*" >&2
  exit 1
}
dice() { echo "baja: $*"; }

[ $# -ge 2 ] || falla "uso: baja.sh CUENTA PERFIL... (por ejemplo: baja.sh beto /srv/quenda/ini/oficina.ini)"
[ "$(id -u)" = 0 ] || falla "se corre como root"
cuenta=$1
shift

# The account: one of this computer's, not root.
linea=$(getent passwd -- "$cuenta") || falla "$cuenta no es una cuenta de esta computadora"
uid=$(cut -d: -f3 <<<"$linea")
[ "$uid" != 0 ] || falla "root no se da de baja"

# Whether a folder and every folder above it are root's and written by no
# other account (no write bit for the group or others, no ACL entry).
de_root_solo() {
  local d=$1
  while :; do
    read -r dueno modo < <(stat -c '%u %a' -- "$d")
    [ "$dueno" = 0 ] && (( (8#$modo & 8#022) == 0 )) && [ -z "$(getfacl -s -p -- "$d" 2>/dev/null)" ] || return 1
    [ "$d" = / ] && return 0
    d=$(dirname -- "$d")
  done
}

# A key of a profile's [PERFIL] section (keys without regard to case).
clave() {
  awk -v k="$2" '
    { sub(/\r$/, "") }
    /^[ \t]*\[/ { s = toupper($0); gsub(/[ \t\[\]]/, "", s); next }
    s == "PERFIL" && index($0, "=") {
      n = substr($0, 1, index($0, "=") - 1); gsub(/^[ \t]+|[ \t]+$/, "", n)
      if (toupper(n) == toupper(k)) { v = substr($0, index($0, "=") + 1); gsub(/^[ \t]+|[ \t]+$/, "", v); print v; exit }
    }' "$1"
}

# Each profile (every profile of the office is named, so that every folder of
# its group is renewed): a file of root's that no other account may write.
# The office's folders are the folder of each profile's configuration file
# (its path with "ini" turned into "cfg") and, with SQLite, its database
# folder; a PostgreSQL profile names the server's role.
perfiles=() carpetas=() servidores=()
agregar() { local x; for x in "${carpetas[@]}"; do [ "$x" != "$1" ] || return 0; done; carpetas+=("$1"); }
for dado in "$@"; do
  [[ $dado == /* ]] || falla "el perfil se nombra con su ruta completa: $dado"
  [ -f "$dado" ] && [ -r "$dado" ] || falla "no se puede leer el perfil $dado"
  perfil=$(realpath -e -- "$dado")
  de_root_solo "$(dirname -- "$perfil")" && [ "$(stat -c '%u' -- "$perfil")" = 0 ] &&
    (( (8#$(stat -c '%a' -- "$perfil") & 8#022) == 0 )) ||
    falla "el perfil $perfil o una carpeta sobre él no es solo de root: se la cuida antes (chown root y chmod go-w)"
  perfiles+=("$perfil")
  cfg=${dado//ini/cfg}
  [ ! -e "$cfg" ] || agregar "$(dirname -- "$(realpath -e -- "$cfg")")"
  motor=$(clave "$perfil" MOTOR)
  case ${motor^^} in
    SQLITE)
      datos=$(clave "$perfil" CARPETA)
      [[ $datos == /* ]] || falla "$perfil no nombra una carpeta de datos con su ruta completa (CARPETA=$datos)"
      datos=$(realpath -e -- "$datos") || falla "no existe la carpeta de datos $datos"
      agregar "$datos" ;;
    POSTGRESQL)
      rol=$(clave "$perfil" USUARIO)
      [ -n "$rol" ] || falla "$perfil no nombra el rol (USUARIO)"
      servidores+=("$(clave "$perfil" SERVIDOR)|$(clave "$perfil" PUERTO)|$rol") ;;
    *) falla "$perfil no dice MOTOR=SQLITE ni MOTOR=POSTGRESQL" ;;
  esac
done
mapfile -t servidores < <(printf '%s\n' "${servidores[@]}" | sort -u | sed '/^$/d')

# The office's group is the group of its folders.
grupo=
for c in "${carpetas[@]}"; do
  [ -d "$c" ] && [ ! -L "$c" ] || falla "$c no es una carpeta"
  g=$(stat -c '%g' -- "$c")
  [ -z "$grupo" ] || [ "$g" = "$grupo" ] || falla "las carpetas de la oficina tienen grupos distintos: ${carpetas[*]}"
  grupo=$g
done
nombre_grupo=
if [ -n "$grupo" ]; then
  [ "$grupo" != 0 ] || falla "las carpetas de la oficina son del grupo root, no de un grupo de la oficina"
  nombre_grupo=$(getent group "$grupo" | cut -d: -f1) || falla "el grupo $grupo de ${carpetas[0]} no existe"
fi

# Where each folder is moved aside, and that nothing is done by name where
# another account writes. A mount point is not moved: the folder that holds
# it is closed while the mount is made again and its files are renewed.
fecha=$(date +%Y%m%d-%H%M%S)
montajes=()
for c in "${carpetas[@]}"; do
  [ "$c" != / ] || falla "la carpeta de la oficina no puede ser /"
  arriba=$(dirname -- "$c")
  de_root_solo "$arriba" ||
    falla "$arriba, o una carpeta sobre ella, no es solo de root: la carpeta de la oficina va en una carpeta de root, como la prepara el README (/srv/quenda/...)"
  if mountpoint -q -- "$c"; then
    findmnt -s -n -M "$c" >/dev/null ||
      falla "$c es un punto de montaje que /etc/fstab no nombra: no se lo puede montar de nuevo"
    montajes+=("$c")
  fi
done

# The office's programs still running (any account's but the one that
# leaves, whose processes end below) would go on writing into the old copies.
programa=$(realpath -m -- "$(dirname -- "$0")/../build/quenda")
abiertos=$(find /proc -mindepth 2 -maxdepth 2 -name exe -lname "$programa" -printf '%h\n' 2>/dev/null |
  while read -r p; do
    u=$(stat -c '%u' "$p" 2>/dev/null) && [ "$u" != "$uid" ] &&
      echo "  proceso ${p#/proc/} de $(id -nu "$u" 2>/dev/null || echo "$u")"
  done || true)
[ -z "$abiertos" ] ||
  falla "el programa de la oficina sigue abierto; que lo cierren (o root termina esos procesos) y se corre de nuevo:
$abiertos"

if [ -n "$nombre_grupo" ] && [ "$(id -g "$cuenta")" = "$grupo" ]; then
  falla "$nombre_grupo es el grupo principal de $cuenta: se le da otro (usermod -g) y se corre de nuevo"
fi
for c in "${carpetas[@]}"; do
  mountpoint -q -- "$c" || [ ! -e "$c.anterior-$cuenta-$fecha" ] || falla "ya existe $c.anterior-$cuenta-$fecha"
done

# The server first: should the new password not be given (psql asks for it
# twice), the role stays without logins and nothing else has changed yet.
for s in "${servidores[@]}"; do
  IFS='|' read -r servidor puerto rol <<<"$s"
  case $servidor in
    '' | localhost | 127.0.0.1 | ::1) como=(runuser -u postgres --) donde=(-p "${puerto:-5432}") ;;
    /*) como=(runuser -u postgres --) donde=(-h "$servidor" -p "${puerto:-5432}") ;;
    *) como=() donde=(-h "$servidor" -p "${puerto:-5432}" -U postgres) ;;
  esac
  # Logins stop, then every session of the role ends, in every database (one
  # opened before, or handed to another account's process, outlives the
  # password); \password sends the server only the new password's hash.
  (cd /tmp && "${como[@]}" psql "${donde[@]}" -d postgres -X -q -v ON_ERROR_STOP=1 -v rol="$rol" -f -) <<'SQL' ||
ALTER ROLE :"rol" NOLOGIN;
SELECT set_config('baja.rol', :'rol', false) \g /dev/null
DO $$
DECLARE quedan int;
BEGIN
  FOR pasada IN 1..10 LOOP
    PERFORM pg_stat_clear_snapshot();
    PERFORM pg_terminate_backend(pid, 5000) FROM pg_stat_activity
      WHERE usename = current_setting('baja.rol') AND pid <> pg_backend_pid();
    PERFORM pg_stat_clear_snapshot();
    SELECT count(*) INTO quedan FROM pg_stat_activity
      WHERE usename = current_setting('baja.rol') AND pid <> pg_backend_pid();
    EXIT WHEN quedan = 0;
    PERFORM pg_sleep(0.2);
  END LOOP;
  IF quedan > 0 THEN
    RAISE EXCEPTION 'quedan % sesiones del rol', quedan;
  END IF;
END $$;
\echo 'Clave nueva del rol':
\password :"rol"
ALTER ROLE :"rol" LOGIN;
SQL
    falla "el rol $rol queda sin poder entrar (NOLOGIN) y nada más cambió: se corre de nuevo"
  dice "rol $rol del servidor ${servidor:-local}: ninguna sesión de antes sigue abierta, clave nueva; cada socio pone la clave nueva en su ~/.pgpass"
done

# 1. Out of the group, and the group's new number: one that no group has and
# that is no account's group, so that whatever carries the old number (a
# process, a setgid copy anywhere) reaches nothing that carries the new one.
if [ -n "$nombre_grupo" ]; then
  if id -nG "$cuenta" | tr ' ' '\n' | grep -qxF -- "$nombre_grupo"; then
    gpasswd -d "$cuenta" "$nombre_grupo" >/dev/null
    dice "$cuenta ya no es del grupo $nombre_grupo"
  fi
  nuevo=$(getent group | awk -F: '$3 >= 1000 && $3 < 60000 { print $3 }' | sort -n | tail -n 1)
  nuevo=$((${nuevo:-999} + 1))
  while getent group "$nuevo" >/dev/null || getent passwd | awk -F: -v g="$nuevo" '$4 == g { f = 1 } END { exit !f }'; do
    nuevo=$((nuevo + 1))
  done
  groupmod -g "$nuevo" "$nombre_grupo"
  dice "el grupo $nombre_grupo tenía el número $grupo y tiene el $nuevo: cada socio entra de nuevo a su sesión"
  # The old number stays with a group of no member, so that no new account's
  # group takes it and with it what still carries it.
  if groupadd -g "$grupo" "$nombre_grupo-$grupo" 2>/dev/null; then
    dice "el número $grupo queda al grupo $nombre_grupo-$grupo, sin socios, para que ningún grupo nuevo lo tome"
  fi
  # The folders above the office's (root's alone, as checked) that carried
  # the old number carry the new one.
  for c in "${carpetas[@]}" "${perfiles[@]}"; do
    d=$c
    while [ "$d" != / ]; do
      d=$(dirname -- "$d")
      [ "$(stat -c '%g' -- "$d")" != "$grupo" ] || chgrp "$nuevo" -- "$d"
    done
  done
fi
g=${nombre_grupo:-root}

# 2. The account's processes: kill(-1) run as that account reaches them all
# at once, so one that forks cannot escape it. A zombie has ended already and
# waits for its parent only; a few passes, and what is left is named.
procesos() { ps -eo pid=,ruid=,euid=,suid=,stat=,args= | awk -v u="$uid" '($2 == u || $3 == u || $4 == u) && $5 !~ /^Z/'; }
for _ in 1 2 3 4 5; do
  [ -n "$(procesos)" ] || break
  setpriv --reuid="$uid" --regid=65534 --clear-groups kill -KILL -1 2>/dev/null || true
  sleep 0.2
done
quedan=$(procesos)
if [ -n "$quedan" ]; then
  dice "quedan procesos de $cuenta, que no llegan a nada de la oficina (los archivos son nuevos):"
  echo "$quedan"
else
  dice "no queda ningún proceso de $cuenta"
fi

# 3. The old folders closed (root's, 0700, no ACL entry) and moved aside in
# their folder, root's alone. A mount point stays: the folder that holds it
# is closed instead, the mount made again with its connection cut (what was
# held through the old one leads nowhere), and what it holds moved aside into
# a closed folder inside it.
declare -A viejas arriba_montaje
for c in "${carpetas[@]}"; do
  if mountpoint -q -- "$c"; then
    arriba=$(dirname -- "$c")
    arriba_montaje[$c]=$(stat -c '%a' -- "$arriba")
    chown root:root -- "$arriba"
    chmod 00700 -- "$arriba"
    setfacl -b -- "$arriba"
    umount -f -l -- "$c"
    mount -- "$c" && mountpoint -q -- "$c" || falla "no se pudo montar $c de nuevo; $arriba queda cerrada (0700)"
    viejas[$c]=$c/anterior-$cuenta-$fecha
    mkdir -m 0700 -- "${viejas[$c]}"
    find "$c" -mindepth 1 -maxdepth 1 ! -path "${viejas[$c]}" -exec mv -t "${viejas[$c]}" -- {} +
  else
    chown root:root -- "$c"
    chmod 00700 -- "$c"
    setfacl -b -- "$c"
    viejas[$c]=$c.anterior-$cuenta-$fecha
    mv -T -- "$c" "${viejas[$c]}"
  fi
  dice "$c cerrada; lo que tenía está en ${viejas[$c]} (de root, 0700)"
done

# 4. The new folders, root's and closed while they are filled, get copies of
# the regular files of the old ones (nothing read through a link, no pipe
# opened), then open to the group; the folder around a mount opens again.
for c in "${carpetas[@]}"; do
  [ -n "${arriba_montaje[$c]:-}" ] || install -d -o root -g root -m 0700 -- "$c"
  copiados=0
  while IFS= read -r -d '' f; do
    if [ -f "$f" ] && [ ! -L "$f" ]; then
      if [ -n "${arriba_montaje[$c]:-}" ]; then
        cp -- "$f" "$c/${f##*/}"
      else
        install -o root -g "$g" -m 0660 -- "$f" "$c/${f##*/}"
      fi
      copiados=$((copiados + 1))
    else
      if [ -L "$f" ]; then que="un enlace"; elif [ -d "$f" ]; then que="una carpeta"; elif [ -p "$f" ]; then que="una tubería"
      else que="no es un archivo común"; fi
      dice "no se copia $f: $que, de $(stat -c '%U' -- "$f")"
    fi
  done < <(find "${viejas[$c]}" -mindepth 1 -maxdepth 1 -print0)
  if [ -n "${arriba_montaje[$c]:-}" ]; then
    arriba=$(dirname -- "$c")
    chown root:"$g" -- "$arriba"
    chmod "${arriba_montaje[$c]}" -- "$arriba"
    dice "$c con sus archivos nuevos ($copiados); $arriba abierta de nuevo al grupo"
  else
    chown root:"$g" -- "$c"
    chmod 2770 -- "$c"
    dice "$c nueva, del grupo $g, con los archivos copiados ($copiados)"
  fi
done
dice "listo; las carpetas anteriores se borran cuando la oficina ya trabajó en las nuevas"
