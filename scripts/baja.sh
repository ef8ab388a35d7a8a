#!/usr/bin/env bash
# Takes an account out of the office, as root: baja.sh CUENTA PERFIL...
# (every profile of the office, e.g. /srv/quenda/ini/oficina.ini).
#
# It cuts rather than hunts, so that nothing the account prepared while a
# member (a process, a setgid copy, a second name of a file, a descriptor
# passed on) reaches the office's data afterwards. After its checks it writes
# down what it decided in a file of root's, then: a PostgreSQL role gets a
# new password with every session ended; (1) the old group number stays with
# a group of no member, the account leaves the group, which gets a new number;
# (2) his processes, and outsiders' that hold the office's group or a file of
# it open for writing, are ended (the process program); (3) every office
# folder is closed (root's, 0700) and moved aside; (4) new closed folders get
# copies of the regular files, and the old ones' read-only ACL entries;
# (5) they open to the group (2770, files 0660). The last lines say what was
# not copied as it was. A run cut short is finished by the same line, which
# goes on from what it wrote down. Names that others chose are shown escaped,
# and root never acts by name in a folder that another account may write.
# docs/carpetas-compartidas.md tells each step and why.
set -euo pipefail
export LC_ALL=C.UTF-8
PATH=/usr/sbin:/usr/bin:/sbin:/bin
umask 077

orden=$(printf '%q ' "$0" "$@")
orden=${orden% }
falla() {
  echo "baja: $*" >&2
  exit 1
}
dice() { echo "baja: $*"; }
# For the tests: the run kills itself at the named point, as a kill -9 or a
# power cut would end it there, with "point:TERM" ends as Ctrl-C would, and
# with "point:PAUSA" waits there two seconds.
punto() {
  case ${QUENDA_BAJA_CORTE:-} in
    "$1") kill -KILL $$ ;;
    "$1:TERM") kill -TERM $$ ;;
    "$1:PAUSA") sleep 2 ;;
  esac
}

[ $# -ge 2 ] || falla "uso: baja.sh CUENTA PERFIL... (por ejemplo: baja.sh beto /srv/quenda/ini/oficina.ini)"
[ "$(id -u)" = 0 ] || falla "se corre como root"
cuenta=$1
shift

# A name as the messages show it: as it is, or, when it holds a control
# character (a newline, a terminal's escape) or bytes that are not text, in
# the shell's $'...' form, so that no name starts a line, moves the cursor or
# reads as one of root's lines; a mark that turns the text around is shown by
# its number. Into variable $2, or printed.
ver() {
  local v=$1 q c
  for c in $'\u202a' $'\u202b' $'\u202c' $'\u202d' $'\u202e' $'\u2066' $'\u2067' $'\u2068' $'\u2069'; do
    [[ $v != *"$c"* ]] || v=${v//"$c"/"\\u$(printf '%x' "'$c")"}
  done
  printf -v q '%q' "$v"
  [[ $q != *"\$'"* ]] || v=$q
  if [ $# -gt 1 ]; then printf -v "$2" '%s' "$v"; else printf '%s' "$v"; fi
}
# A leaving's start (YYYYMMDD-HHMMSS, as its names carry it) as every message
# shows it, the members' starts too: DD/MM/YYYY HH:MM:SS.
cuando() { local f=$1; echo "${f:6:2}/${f:4:2}/${f:0:4} ${f:9:2}:${f:11:2}:${f:13:2}"; }
# A command line as root is told to run it: each word quoted for the shell.
linea_de_root() { local l; printf -v l '%q ' "$@"; printf '%s' "${l% }"; }

# The account: one of this computer's, not root; or, for a leaving written
# down already, the account of the number written down, which may have been
# removed since (below).
linea=$(getent passwd -- "$cuenta") || linea=
uid=$(cut -d: -f3 <<<"$linea")
[ "$uid" != 0 ] || falla "root no se da de baja"

# Whether each folder or file is root's and written by no other account (no
# write bit for the group or others, no ACL entry), judged once: 1 or 0. One
# getfacl for all of them, since a fork costs much on a busy machine.
declare -A solo_de_root=()
juzgar() {
  local nuevos=() x ok
  for x in "$@"; do [ -n "${solo_de_root[$x]+si}" ] || nuevos+=("$x"); done
  [ ${#nuevos[@]} -gt 0 ] || return 0
  for x in "${nuevos[@]}"; do solo_de_root[$x]=0; done
  while IFS= read -r -d '' x && IFS= read -r -d '' ok; do solo_de_root[$x]=$ok; done < <(
    getfacl -p -n -- "${nuevos[@]}" 2>/dev/null | awk '
      function fin() { if (f != "") printf "%s%c%d%c", f, 0, (dueno == "0" && !mal), 0; f = "" }
      /^# file: / { fin(); f = substr($0, 9); dueno = ""; mal = 0; next }
      /^# owner: / { dueno = substr($0, 10); next }
      /^(default:|mask:|user:[^:]|group:[^:])/ { mal = 1 }
      /^(group|other)::.w/ { mal = 1 }
      END { fin() }')
}
# Whether a folder and every folder above it are root's alone.
de_root_solo() {
  local d=$1 cadena=()
  while :; do
    cadena+=("$d")
    [ "$d" != / ] || break
    d=${d%/*} d=${d:-/}
  done
  juzgar "${cadena[@]}"
  for d in "${cadena[@]}"; do [ "${solo_de_root[$d]}" = 1 ] || return 1; done
}

# Whether every name on the way to a path is looked up in a folder of root's
# that no other account may write, so that nobody else decides where it
# leads: 1 when one is not, 2 when a folder on the way is missing.
ruta_de_root() {
  local hecho=/ parte partes caminos=() carpetas_ruta=() c
  IFS=/ read -r -a partes <<<"$1"
  for parte in "${partes[@]}"; do
    [ -n "$parte" ] || continue
    caminos+=("$hecho")
    hecho=${hecho%/}/$parte
  done
  mapfile -d '' -t carpetas_ruta < <(realpath -m -z -- "${caminos[@]}")
  for c in "${carpetas_ruta[@]}"; do
    [ -d "$c" ] || return 2
    de_root_solo "$c" || return 1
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
# its group is renewed): a file of root's that no other account may write,
# reached through folders of root's alone.
perfiles=() dados=()
for dado in "$@"; do
  [[ $dado == /* ]] || falla "el perfil se nombra con su ruta completa: $(ver "$dado")"
  r=0
  ruta_de_root "$dado" || r=$?
  [ "$r" != 2 ] || falla "no se puede leer el perfil $(ver "$dado")"
  [ "$r" = 0 ] || falla "el perfil $(ver "$dado") se alcanza por una carpeta que no es solo de root: se la cuida antes (chown root y chmod go-w)"
  [ -f "$dado" ] && [ -r "$dado" ] || falla "no se puede leer el perfil $(ver "$dado")"
  perfil=$(realpath -e -- "$dado")
  juzgar "$perfil"
  [ "${solo_de_root[$perfil]}" = 1 ] ||
    falla "el perfil $(ver "$perfil") no es solo de root: se lo cuida antes (chown root y chmod go-w)"
  perfiles+=("$perfil") dados+=("$dado")
done
mapfile -t perfiles_ordenados < <(printf '%s\n' "${perfiles[@]}" | sort -u)

# The office's folders come from the profiles alone: each one's configuration
# folder ("ini" turned into "cfg", as the program finds it) and SQLite folder;
# a PostgreSQL profile names the role. The end names the office's own files
# (cfgs, de_datos) that it did not copy.
carpetas=() servidores=() de_root_cfg=()
declare -A cfgs=() de_datos=()
agregar() { local x; for x in "${carpetas[@]}"; do [ "$x" != "$1" ] || return 0; done; carpetas+=("$1"); }
# A folder on a mount that /etc/fstab names (the folder itself or one around
# it) with nothing mounted there is refused by name: the copies would be made
# on this computer's disk, under the mount point.
montado() { # PATH
  local d puntos
  d=$(realpath -m -- "$1")
  puntos=$(findmnt -s -n -o TARGET 2>/dev/null) || puntos=
  while :; do
    if grep -qxF -- "$d" <<<"$puntos" && ! mountpoint -q -- "$d"; then
      falla "no hay nada montado en $(ver "$d"), que /etc/fstab nombra$([ "$d" = "$(realpath -m -- "$1")" ] || echo " (allí está $(ver "$1"))"): root lo monta ($(linea_de_root mount "$d")) y corre de nuevo la misma línea; nada cambió"
    fi
    [ "$d" != / ] || return 0
    d=${d%/*} d=${d:-/}
  done
}
carpetas_de_los_perfiles() {
  local i dado perfil cfg r motor datos rol
  for i in "${!perfiles[@]}"; do
    dado=${dados[$i]} perfil=${perfiles[$i]}
    cfg=$(dirname -- "${dado//ini/cfg}")
    montado "$cfg"
    r=0
    ruta_de_root "$cfg" || r=$?
    [ "$r" != 1 ] || falla "la carpeta $(ver "$cfg") del archivo de configuración de $(ver "$dado") se alcanza por una carpeta que no es solo de root: se la cuida antes (chown root y chmod go-w)"
    if [ "$r" = 0 ] && { [ -e "$cfg" ] || [ -L "$cfg" ]; }; then
      cfg=$(realpath -e -- "$cfg") || falla "$(ver "$cfg") lleva a una carpeta que no existe"
      cfgs[$cfg/$(basename -- "${dado//ini/cfg}")]=$dado
      # One that only root writes is judged once the office's group is known
      # (below); the profile's own folder holds nothing of the group's.
      if ! de_root_solo "$cfg"; then agregar "$cfg"
      elif [ "$cfg" != "$(dirname -- "$perfil")" ]; then de_root_cfg+=("$cfg"); fi
    fi
    motor=$(clave "$perfil" MOTOR)
    case ${motor^^} in
      SQLITE)
        datos=$(clave "$perfil" CARPETA)
        [[ $datos == /* ]] || falla "$(ver "$perfil") no nombra una carpeta de datos con su ruta completa (CARPETA=$(ver "$datos"))"
        montado "$datos"
        r=0
        ruta_de_root "$datos" || r=$?
        [ "$r" != 2 ] || falla "no existe la carpeta de datos $(ver "$datos")"
        [ "$r" = 0 ] || falla "la carpeta de datos $(ver "$datos") se alcanza por una carpeta que no es solo de root: la carpeta de la oficina va en una carpeta de root, como la prepara el README (/srv/quenda/...)"
        datos=$(realpath -e -- "$datos") || falla "no existe la carpeta de datos $(ver "$datos")"
        agregar "$datos"
        de_datos[$datos]=1 ;;
      POSTGRESQL)
        rol=$(clave "$perfil" USUARIO)
        [ -n "$rol" ] || falla "$(ver "$perfil") no nombra el rol (USUARIO)"
        servidores+=("$(clave "$perfil" SERVIDOR)|$(clave "$perfil" PUERTO)|$rol") ;;
      *) falla "$(ver "$perfil") no dice MOTOR=SQLITE ni MOTOR=POSTGRESQL" ;;
    esac
  done
  mapfile -t servidores < <(printf '%s\n' "${servidores[@]}" | sort -u | sed '/^$/d')
}

# Whether group NAME, of number NUMBER, keeps the old number of an office's
# group since a leaving.
es_guardian() { awk -v n="$1" -v g="$2" '$1 == n && $2 == g { f = 1 } END { exit !f }' "$guardados" 2>/dev/null; }
# The office's group whose old number such a group keeps.
oficina_de() { awk -v n="$1" -v g="$2" '$1 == n && $2 == g { print $3; exit }' "$guardados" 2>/dev/null; }

# What a run writes down, in a folder of root's alone; one run at a time.
estados=/var/lib/quenda/baja
mkdir -p -- "$estados"
chmod 0700 -- "$estados"
de_root_solo "$estados" || falla "$estados, o una carpeta sobre ella, no es solo de root"
exec 9>>"$estados/.cerrojo"
flock -n 9 || falla "otra baja corre en este momento"
estado=$estados/cuenta-$cuenta
# Holder groups of old numbers, "name number group" a line (the group whose
# number it keeps).
guardados=$estados/numeros-viejos

# Writes down what the run decided and did, so that a later run goes on from
# there: written whole beside the file, to the disk, then renamed into place.
guardar() {
  local t=$estado.nuevo
  declare -p uid fecha orden perfiles_ordenados carpetas servidores grupo nombre_grupo nuevo intermedio guardian \
    grupos_cuenta montajes viejas arriba_modo notas hecho cfgs de_datos avisos listas lectura \
    lectura_dejada lectura_suya acls propias ajenas ultima >"$t"
  sync -- "$t"
  mv -f -- "$t" "$estado"
  sync -- "$estados"
}

# A mount point is judged by the folder that holds it, which keeps the other
# accounts out of it: the mount itself may check no rights and show the file
# server's numbers.
grupo_de() {
  if mountpoint -q -- "$1"; then stat -c '%g' -- "$(dirname -- "$1")"; else stat -c '%g' -- "$1"; fi
}

# The folders that the profiles name, as paths (whether or not they are there
# now: a leaving cut short may have moved them aside).
carpetas_nombradas() {
  local i
  for i in "${!perfiles[@]}"; do
    realpath -m -- "$(dirname -- "${dados[$i]//ini/cfg}")"
    if [ "$(clave "${perfiles[$i]}" MOTOR | tr '[:lower:]' '[:upper:]')" = SQLITE ]; then
      realpath -m -- "$(clave "${perfiles[$i]}" CARPETA)"
    fi
  done
}

# One office's leavings finish in order: another account's leaving that did
# not finish and shares a profile, a folder or the group with this one is
# finished first, by its own line. Prints that account, when it started, what
# they share and its line; nothing when there is none.
otra_baja_sin_terminar() {
  local f mios nombradas
  mios=$(printf '%s\n' "${perfiles_ordenados[@]}")
  nombradas=$(carpetas_nombradas)
  for f in "$estados"/cuenta-*; do
    [ -f "$f" ] && [ "$f" != "$estado" ] || continue
    (
      otra=${f##*/cuenta-} orden='' nombre_grupo='' perfiles_ordenados=() carpetas=()
      # shellcheck disable=SC1090
      source "$f" 2>/dev/null || exit 0
      comun=
      for x in "${perfiles_ordenados[@]}"; do grep -qxF -- "$x" <<<"$mios" && comun="el perfil $x"; done
      for x in "${carpetas[@]}"; do [ -n "$comun" ] || ! grep -qxF -- "$x" <<<"$nombradas" || comun="la carpeta $x"; done
      if [ -z "$comun" ] && [ -n "$nombre_grupo" ] && id -nG -- "$cuenta" | tr ' ' '\n' | grep -qxF -- "$nombre_grupo"; then
        comun="el grupo $nombre_grupo"
      fi
      [ -z "$comun" ] || printf '%s\t%s\t%s\t%s\n' "$otra" "$(cuando "$fecha")" "$comun" "$orden"
    )
  done | head -n 1
}

declare -A montajes=() viejas=() arriba_modo=() notas=() hecho=() avisos=() listas=() lectura=() \
  lectura_dejada=() lectura_suya=() acls=() propias=() ajenas=() ultima=()
grupo='' nombre_grupo='' nuevo='' intermedio='' guardian='' numero_ajeno='' grupos_cuenta=
if [ -e "$estado" ]; then
  anotados=("${perfiles_ordenados[@]}") esta_orden=$orden
  # shellcheck disable=SC1090
  source "$estado"
  orden=$esta_orden
  [ "${anotados[*]}" = "${perfiles_ordenados[*]}" ] ||
    falla "la baja de $cuenta empezada el $(cuando "$fecha") nombró los perfiles $(ver "${perfiles_ordenados[*]}"); se termina con esos mismos"
  dice "se termina la baja de $cuenta empezada el $(cuando "$fecha")"
  # The leaving goes on with the account of the number written down, even
  # when it was removed meanwhile (a root who took the cut line for done ran
  # userdel): a new account of that name is another one, never touched.
  ahora=$(cut -d: -f3 <<<"$linea")
  # The number may be another account's by now (useradd gives a freed number
  # to the next account): then nothing of that number is this leaving's.
  numero_ajeno=$(getent passwd "$uid" | cut -d: -f1) || numero_ajeno=
  [ "$numero_ajeno" != "$cuenta" ] || numero_ajeno=
  if [ -n "$numero_ajeno" ]; then
    dice "$([ -n "$linea" ] && echo "el número de $cuenta cuando empezó esta baja," || echo "$cuenta ya no es una cuenta de esta computadora (la quitaron mientras esta baja estaba a medias), y su número,") $uid, es ahora de la cuenta $(ver "$numero_ajeno"), que no es la que se fue: esta baja no termina ningún proceso de ese número, no le quita ninguna entrada de ACL, y lo que era de $cuenta lo nombra como de $cuenta"
  elif [ -z "$linea" ]; then
    dice "$cuenta ya no es una cuenta de esta computadora (la quitaron mientras esta baja estaba a medias): la baja sigue con su número, $uid"
  fi
  if [ -n "$linea" ] && [ "$ahora" != "$uid" ]; then
    dice "$cuenta es ahora otra cuenta, de número $ahora: esta baja sigue con la cuenta que se fue, de número $uid, y a la cuenta nueva no le toca nada"
  fi
  continuacion=1
else
  # The same line after a leaving that finished changes nothing, while the
  # account (or, once removed, its name) is not in the office's group again.
  if [ -f "$estados/terminada-$cuenta" ] && hecha=$(
    mios=("${perfiles_ordenados[@]}") ahora=$(cut -d: -f3 <<<"$linea")
    # shellcheck disable=SC1090
    source "$estados/terminada-$cuenta" 2>/dev/null && [ "${mios[*]}" = "${perfiles_ordenados[*]}" ] || exit 1
    if [ -n "$linea" ]; then
      [ "$ahora" = "$uid" ] || exit 1
      [ -z "$nombre_grupo" ] || ! id -nG -- "$cuenta" | tr ' ' '\n' | grep -qxF -- "$nombre_grupo" || exit 1
    fi
    echo "la baja de $cuenta, empezada el $(cuando "$fecha"), terminó el $(cuando "$fin")${nombre_grupo:+, y $cuenta no es del grupo $nombre_grupo}: nada cambió (una cuenta que vuelve a ser del grupo tiene una baja nueva con esta misma línea)"
  ); then
    dice "$hecha"
    exit 0
  fi
  [ -n "$linea" ] || falla "$cuenta no es una cuenta de esta computadora"
  continuacion=0
  if IFS=$'\t' read -r otra cuando comun linea_otra < <(otra_baja_sin_terminar); then
    falla "la baja de $otra, empezada el $cuando, no terminó, y es de esta misma oficina ($comun): las bajas de una oficina se hacen una a una, y esa se termina antes, con su misma línea:
  $linea_otra
luego se corre esta"
  fi
  fecha=$(date +%Y%m%d-%H%M%S)
  # The groups the account is in (its primary group and those that list it),
  # written down: once it is removed nothing else tells them.
  grupos_cuenta=" $(cut -d: -f4 <<<"$linea") $(getent group | awk -F: -v c="$cuenta" '
    { n = split($4, m, ","); for (i = 1; i <= n; i++) if (m[i] == c) print $3 }' | paste -sd' ') "
  carpetas_de_los_perfiles
  # The office's group is the group of its folders. A folder of a group that
  # keeps an old number since an earlier leaving (one that its line did not
  # name) is nobody's office: root gives it the office's group first.
  olvidadas=() guardian_de='' grupos_vistos=() distintos=
  declare -A grupo_de_c=()
  for c in "${carpetas[@]}" "${de_root_cfg[@]}"; do
    [ -d "$c" ] && [ ! -L "$c" ] || falla "$(ver "$c") no es una carpeta"
    [ "$c" != / ] || falla "la carpeta de la oficina no puede ser /"
    g=$(grupo_de "$c")
    n=$(getent group "$g" | cut -d: -f1) || n=
    if [ -n "$n" ] && es_guardian "$n" "$g"; then
      olvidadas+=("$c") guardian_de=$(oficina_de "$n" "$g")
    elif [ -z "${de_root_cfg[*]}" ] || [[ " ${de_root_cfg[*]} " != *" $c "* ]]; then
      [ -z "$grupo" ] || [ "$g" = "$grupo" ] || distintos=1
      grupo=${grupo:-$g} grupo_de_c[$c]=$g
      grupos_vistos+=("$(ver "$c"): ${n:-$g}")
    fi
  done
  if [ -n "$distintos" ]; then
    # Root's line gives the others the group that most of them have.
    g=$(printf '%s\n' "${grupo_de_c[@]}" | sort | uniq -c | sort -rn | awk '{ print $2; exit }')
    n=$(getent group "$g" | cut -d: -f1) || n=$g
    lineas=()
    for c in "${!grupo_de_c[@]}"; do
      [ "${grupo_de_c[$c]}" = "$g" ] || lineas+=("$(linea_de_root chgrp "$n" -- "$(mountpoint -q -- "$c" && dirname -- "$c" || echo "$c")")")
    done
    falla "las carpetas de la oficina tienen grupos distintos (de un punto de montaje, el de la carpeta que lo tiene): $(IFS=,; echo "${grupos_vistos[*]}" | sed 's/,/, /g'); si el de la oficina es $n, root corre $(printf ' && %s' "${lineas[@]}" | cut -c5-) y de nuevo la misma línea; nada cambió"
  fi
  [ ${#olvidadas[@]} = 0 ] ||
    falla "$(ver "${olvidadas[*]}"): su grupo es el que guarda el número viejo de una baja anterior, no el de la oficina (la línea de esa baja no nombró este perfil); root, si sabe que lo que tienen es de la oficina, se las da al grupo de la oficina ($(linea_de_root chgrp -R "$guardian_de" -- "${olvidadas[@]}")) y corre de nuevo la línea con todos los perfiles de la oficina"
  # A configuration folder that only root writes is the office's when it has
  # the office's group, whatever its mode (root closed it by hand, say): it is
  # renewed with the others. Any other that keeps the members out is refused.
  for c in "${de_root_cfg[@]}"; do
    if [ -n "$grupo" ] && [ "$(stat -c '%g' -- "$c")" = "$grupo" ]; then
      agregar "$c"
    elif ((($(stat -c '0%a' -- "$c") & 1) == 0)); then
      falla "los socios no entran en $(ver "$c"), la carpeta de un archivo de configuración de la oficina ($(stat -c '%U:%G %a' -- "$c")): root se la da al grupo de la oficina y la abre ($(linea_de_root chgrp "$(getent group "$grupo" | cut -d: -f1 | grep . || echo GRUPO)" -- "$c") && $(linea_de_root chmod 2770 -- "$c")) y corre de nuevo la misma línea; nada cambió"
    fi
  done
  if [ -n "$grupo" ]; then
    [ "$grupo" != 0 ] || falla "las carpetas de la oficina son del grupo root, no de un grupo de la oficina"
    nombre_grupo=$(getent group "$grupo" | cut -d: -f1) || falla "el grupo $grupo de $(ver "${carpetas[0]}") no existe"
    [ "$(id -g "$cuenta")" != "$grupo" ] ||
      falla "$nombre_grupo es el grupo principal de $cuenta: se le da otro (usermod -g) y se corre de nuevo"
  fi
  # Where each folder is moved aside, and that nothing is done by name where
  # another account writes. A mount point is not moved: the folder that holds
  # it is closed while the mount is made again and its files are renewed.
  for c in "${carpetas[@]}"; do
    arriba=$(dirname -- "$c")
    de_root_solo "$arriba" ||
      falla "$(ver "$arriba"), o una carpeta sobre ella, no es solo de root: la carpeta de la oficina va en una carpeta de root, como la prepara el README (/srv/quenda/...)"
    if mountpoint -q -- "$c"; then
      findmnt -s -n -M "$c" >/dev/null ||
        falla "$(ver "$c") es un punto de montaje que /etc/fstab no nombra: no se lo puede montar de nuevo"
      montajes[$c]=1
      arriba_modo[$c]=$(stat -c '%a' -- "$arriba")
      ((0${arriba_modo[$c]} & 8#10)) ||
        falla "los socios no entran en $(ver "$arriba"), la carpeta del punto de montaje $(ver "$c") ($(stat -c '%U:%G %a' -- "$arriba")): root la abre al grupo ($(linea_de_root chmod g+rx -- "$arriba")) y corre de nuevo la misma línea; nada cambió"
    else
      viejas[$c]=$c.anterior-$cuenta-$fecha
      [ ! -e "${viejas[$c]}" ] && [ ! -L "${viejas[$c]}" ] || falla "ya existe $(ver "${viejas[$c]}")"
    fi
  done
fi

# The office's program: its processes are found by their executable.
programa=$(realpath -m -- "$(dirname -- "$0")/../build/quenda")
# The process work is done by a program built with the office's program;
# root runs it, so it must be root's alone, reached through root's folders.
ayudante=$(realpath -m -- "$(dirname -- "$0")/../build/baja-procesos")
juzgar "$ayudante"
{ [ -f "$ayudante" ] && [ -x "$ayudante" ] && [ "${solo_de_root[$ayudante]}" = 1 ] &&
  de_root_solo "$(dirname -- "$ayudante")"; } ||
  falla "falta $(ver "$ayudante"), o no es solo de root: se compila con el programa ($(linea_de_root "$(dirname -- "$(dirname -- "$ayudante")")/scripts/build.sh" quenda)), en una carpeta de root que ninguna otra cuenta puede escribir"
# The numbers that the office's group had or has in this run.
numeros() { echo "$grupo $intermedio $nuevo"; }
# The office's accounts (uids, a space after each): the group's members and
# the accounts whose primary group it is.
socios=
calcular_socios() {
  [ -n "$nombre_grupo" ] || return 0
  socios=$(getent passwd | MIEMBROS=$(getent group "$nombre_grupo" | cut -d: -f4) NUMEROS=$(numeros) awk -F: '
    BEGIN {
      n = split(ENVIRON["MIEMBROS"], m, ","); for (i = 1; i <= n; i++) es[m[i]] = 1
      n = split(ENVIRON["NUMEROS"], t, " "); for (i = 1; i <= n; i++) num[t[i]] = 1
    }
    ($1 in es) || ($4 in num) { printf "%s ", $3 }')
}
# A list of numbers as the process program takes it: "1,2,3".
con_comas() { local a IFS=' '; read -r -a a <<<"$*"; IFS=,; echo "${a[*]}"; }
# The office's folders that are there now, old and new.
carpetas_vistas() { local c; for c in "${carpetas[@]}" "${viejas[@]}"; do [ ! -e "$c" ] || printf '%s\0' "$c"; done; }
# Runs the process program in MODE: its lines into "salida". The processes
# that a run cut short left stopped, which it continues first, are named. A
# failure of its own stops the run as that: none of its answers is whole then.
ayudar() { # MODE ARGS...
  local rc l p u dice_el=() retomados=()
  mapfile -t salida < <("$ayudante" "$1" --registro "$estados/detenidas" "${@:2}" 2>&1 && echo 0 || echo "$?")
  rc=${salida[-1]}
  unset 'salida[-1]'
  for l in "${!salida[@]}"; do
    [[ ${salida[$l]} == "retomado "* ]] || continue
    read -r _ p u <<<"${salida[$l]}"
    retomados+=("$p $(nombre_de "$u")")
    unset "salida[$l]"
  done
  if [ ${#retomados[@]} -gt 0 ]; then
    dice "siguen estos procesos, que una baja cortada había detenido con los de su cuenta:"
    procesos_listados "${retomados[@]}"
  fi
  salida=("${salida[@]}")
  [ "$rc" != 0 ] || return 0
  for l in "${salida[@]}"; do [[ $l != baja-procesos:* ]] || dice_el+=("$(ver "${l#baja-procesos: }")"); done
  falla "el programa de procesos $(ver "$ayudante") falló él mismo (${dice_el[*]:-terminó con $rc}), no por los procesos que miraba: su respuesta no se toma$([ "${cambiando:-0}" = 1 ] || echo "; nada cambió: se corre de nuevo")"
}
# Runs the process program in MODE over the office's folders: its lines into "salida".
procesos_de() { # MODE
  local cuenta_args=() vistas
  mapfile -d '' -t vistas < <(carpetas_vistas)
  # Once the account's number is another account's (a new account got it
  # after userdel), no process of that number is this leaving's.
  [ -n "$numero_ajeno" ] || cuenta_args=(--cuenta "$uid")
  calcular_socios
  ayudar "$1" "${cuenta_args[@]}" --socios "$(con_comas "$socios")" --grupos "$(con_comas "$(numeros)")" \
    --programa "$programa" -- "${vistas[@]}"
}
# An account's name, or its number when it has none. The leaving account's
# number is its name, even once removed, but when another account has it now.
nombre_de() {
  if [ "$1" = "$uid" ] && [ -z "$numero_ajeno" ]; then echo "$cuenta"; return; fi
  getent passwd "$1" | cut -d: -f1 | grep . || echo "$1"
}
# The owner of a file of the old folders, which are closed since before any
# account could take the leaving account's number: that number is his.
dueno_de() { if [ "$1" = "$uid" ]; then echo "$cuenta"; else nombre_de "$1"; fi; }
# Processes as the messages list them ("pid cuenta" each), and their pids.
procesos_listados() { local x p q; for x in "${@:1:20}"; do read -r p q <<<"$x"; echo "  proceso $p de $(ver "$q")"; done; [ $# -le 20 ] || echo "  y $(($# - 20)) más"; }
pids() { printf '%s\n' "$@" | cut -d' ' -f1 | paste -sd' '; }
# The processes that a listing could not see whole ("sin-ver PID REASON"
# lines of the process program), as the messages name them.
sin_ver() { local l; for l in "$@"; do l=${l#sin-ver }; if [ "${l%% *}" = 0 ]; then echo "  ${l#* }"; else echo "  proceso ${l%% *}: ${l#* }"; fi; done; }

# A member's program still open would go on writing into the old copies:
# the member closes it, or root ends it, first. A listing that could not see
# every process says which, and nothing is done.
lista=() no_vistos=()
procesos_de programa
for l in "${salida[@]}"; do
  read -r p u <<<"$l"
  case $p in
    sin-ver) no_vistos+=("$p $u") ;;
    sin-leer) ;;
    *) lista+=("$p $(nombre_de "$u")") ;;
  esac
done
if [ ${#lista[@]} -gt 0 ]; then
  falla "el programa de la oficina sigue abierto; que lo cierren, o root termina esos procesos (kill $(pids "${lista[@]}")), y se corre de nuevo:
$(procesos_listados "${lista[@]}")"
fi
[ ${#no_vistos[@]} = 0 ] || falla "no se pudo ver si el programa de la oficina sigue abierto en estos procesos; nada cambió: se corre de nuevo
$(sin_ver "${no_vistos[@]}")"

# From here on the office changes; a run that stops says where it stopped.
cambiando=0 rol_en_curso=
situacion() {
  local c g entra
  if [ -n "$rol_en_curso" ]; then
    entra=$(cd /tmp && timeout 10 "${como[@]}" psql "${donde[@]}" -d postgres -X -w -At -v rol="$rol" -f - \
      <<<"SELECT rolcanlogin FROM pg_roles WHERE rolname = :'rol';" 2>/dev/null) || entra=
    case $entra in
      t) echo "  el rol $rol_en_curso entra (LOGIN), con su clave de antes o la nueva" ;;
      f) echo "  el rol $rol_en_curso no puede entrar (NOLOGIN)" ;;
      *) echo "  no se pudo ver si el rol $rol_en_curso puede entrar" ;;
    esac
  fi
  if [ -n "$nombre_grupo" ] && g=$(getent group "$nombre_grupo" | cut -d: -f3); then
    if [ "$g" = "$nuevo" ]; then echo "  el grupo $nombre_grupo tiene ya su número nuevo, $nuevo"
    elif [ "$g" = "$grupo" ]; then echo "  el grupo $nombre_grupo tiene todavía su número de antes, $g"
    else echo "  el grupo $nombre_grupo tiene el número $g (tenía el $grupo cuando empezó esta baja)"; fi
  fi
  for c in "${carpetas[@]}"; do
    if [ -n "${hecho[abierta:$c]:-}" ]; then echo "  $(ver "$c") nueva y abierta al grupo"
    elif [ -n "${montajes[$c]:-}" ] && [ "$(stat -c '%u %g %a' -- "${c%/*}")" = "0 0 700" ]; then
      echo "  $(ver "$c"): su carpeta $(ver "${c%/*}") cerrada (de root, 0700)${hecho[cerrada:$c]:+; lo de antes está en $(ver "${viejas[$c]}")}"
    elif [ -n "${montajes[$c]:-}" ]; then echo "  $(ver "$c") como estaba"
    elif [ -e "${viejas[$c]}" ] && [ -e "$c" ] && { [ "$(stat -c '%d %i' -- "$c")" != "${propias[$c]:-}" ] ||
      { [ -z "${hecho[abriendo:$c]:-}" ] && [ "$(stat -c '%u %g %a' -- "$c")" != "0 0 700" ]; }; }; then
      echo "  $(ver "$c"): la carpeta que está ahí no la hizo esta baja, o alguien le cambió el dueño, el grupo o el modo mientras esta baja la llenaba (la misma línea la pone aparte); lo de antes está en $(ver "${viejas[$c]}")"
    elif [ -e "${viejas[$c]}" ] && [ -e "$c" ]; then echo "  $(ver "$c") nueva, cerrada (de root, 0700) mientras se llena; lo de antes está en $(ver "${viejas[$c]}")"
    elif [ -e "${viejas[$c]}" ]; then echo "  $(ver "$c") cerrada; lo de antes está en $(ver "${viejas[$c]}")"
    else echo "  $(ver "$c") como estaba"; fi
  done
}
al_salir() {
  local rc=$?
  [ "$rc" != 0 ] && [ "$cambiando" = 1 ] || return 0
  {
    echo "baja: la baja de $cuenta quedó a medias:"
    situacion
    echo "baja: la misma línea la termina: $orden"
  } >&2
}
trap al_salir EXIT
trap 'exit 130' INT
trap 'exit 143' TERM
trap 'exit 129' HUP

# The leaving's marks, from the moment it is written down until it is done:
# "FOLDER.baja-ACCOUNT-DATE" beside each office folder (for a mount, beside
# the folder around it), root's, holding the run's line. A member's start
# that finds one makes nothing there, and names the leaving and its line.
marcas() {
  local c d
  for c in "${carpetas[@]}"; do
    d=$c
    [ -z "${montajes[$c]:-}" ] || d=${c%/*}
    printf '%s\0' "${d%/*}/${d##*/}.baja-$cuenta-$fecha"
  done | sort -zu
}
# Each mark that is missing, made whole under a name of its own beside it
# (one that no start looks at), then renamed into place.
marcar() {
  local m t
  while IFS= read -r -d '' m; do
    if [ -f "$m" ] && [ ! -L "$m" ] && [ "$(stat -c '%u' -- "$m")" = 0 ]; then continue; fi
    t=$(mktemp -- "${m%/*}/.baja-$cuenta.XXXXXX")
    printf '%s\n' "$orden" >"$t"
    chown root:root -- "$t"
    chmod 0644 -- "$t"
    sync -- "$t"
    mv -f -T -- "$t" "$m"
    sync -- "${m%/*}/"
  done < <(marcas)
}
# Every mark removed (and any half-made one of a run cut short).
desmarcar() {
  local m
  while IFS= read -r -d '' m; do
    rm -f -- "$m" "${m%/*}/.baja-$cuenta".??????
    sync -- "${m%/*}/"
  done < <(marcas)
}

if [ "$continuacion" = 0 ]; then
  # The new number: one that no group has and that is no account's group.
  if [ -n "$grupo" ]; then
    nuevo=$(getent group | awk -F: '$3 >= 1000 && $3 < 60000 { print $3 }' | sort -n | tail -n 1)
    nuevo=$((${nuevo:-999} + 1))
  fi
  guardar
  dice "lo que hace esta baja queda anotado en $(ver "$estado"): si se corta, la misma línea la termina"
fi
cambiando=1
marcar
punto anotada

# The server first: should the new password not be given (psql asks for it
# twice), the role stays without logins and nothing else has changed yet.
for s in "${servidores[@]}"; do
  [ -z "${hecho[servidor:$s]:-}" ] || continue
  IFS='|' read -r servidor puerto rol <<<"$s"
  case $servidor in
    '' | localhost | 127.0.0.1 | ::1) como=(runuser -u postgres --) donde=(-p "${puerto:-5432}") ;;
    /*) como=(runuser -u postgres --) donde=(-h "$servidor" -p "${puerto:-5432}") ;;
    *) como=() donde=(-h "$servidor" -p "${puerto:-5432}" -U postgres) ;;
  esac
  rol_en_curso="$rol del servidor ${servidor:-local}"
  psql_rol() { (cd /tmp && "${como[@]}" psql "${donde[@]}" -d postgres -X -q -v ON_ERROR_STOP=1 -v rol="$rol" -f -); }
  # A statement on the role's row, tried again while a session of the role
  # changes that row meanwhile (its own password, say).
  sql_rol() {
    local sql salida
    sql=$(cat)
    for _ in $(seq 50); do
      salida=$(psql_rol <<<"$sql" 2>&1) && return 0
      [[ $salida == *"tuple concurrently updated"* ]] || break
      sleep 0.1
    done
    echo "$salida" >&2
    return 1
  }
  sql_rol <<<'ALTER ROLE :"rol" NOLOGIN;' ||
    falla "no se pudo quitar la entrada al rol $rol en el servidor ${servidor:-local}; nada más cambió: se corre de nuevo"
  # Every session of the role ends, in every database (one opened before, or
  # handed to another account's process, outlives the password).
  sql_rol <<'SQL' ||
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
SQL
    falla "el rol $rol queda sin poder entrar (NOLOGIN) y con sesiones abiertas todavía; nada más cambió: se corre de nuevo"
  punto sin-sesiones
  # \password sends the server only the new password's hash.
  psql_rol <<<$'\\echo \'Clave nueva del rol\':\n\\password :"rol"' ||
    falla "el rol $rol queda sin poder entrar (NOLOGIN), con su clave de antes; nada más cambió: se corre de nuevo"
  sql_rol <<<'ALTER ROLE :"rol" LOGIN;' ||
    falla "el rol $rol tiene su clave nueva y queda sin poder entrar (NOLOGIN); nada más cambió: se corre de nuevo (la clave se pide otra vez)"
  hecho[servidor:$s]=1
  guardar
  rol_en_curso=
  dice "rol $rol del servidor ${servidor:-local}: ninguna sesión de antes sigue abierta, clave nueva; cada socio pone la clave nueva en su ~/.pgpass"
done

# 1. The old number is kept by a group of no member (so that no account or
# group made later takes it, and with it what still carries it), the account
# leaves the group, and the group gets the new number.
numero() { getent group "$1" | cut -d: -f3; }
# Whether no group has number N and no account has it as its group.
libre() { ! getent group "$1" >/dev/null && ! getent passwd | awk -F: -v g="$1" '$4 == g { f = 1 } END { exit !f }'; }
# A number for the group that no group has and that is no account's group.
numero_libre() {
  local n
  n=$(getent group | awk -F: '$3 >= 1000 && $3 < 60000 { print $3 }' | sort -n | tail -n 1)
  n=$((${n:-999} + 1))
  while ! libre "$n"; do n=$((n + 1)); done
  echo "$n"
}
# Number N stays with a group of no member, made while the office's group
# still has it, so that it is never free; a group that has it already (this
# run's before a cut, an earlier leaving's) keeps it.
guardar_numero() {
  local n=$1 otro x
  otro=$(getent group | awk -F: -v n="$n" -v o="$nombre_grupo" '$3 == n && $1 != o { print $1; exit }')
  if [ -n "$otro" ]; then
    if [ -n "${hecho[guardian:$otro]:-}" ] && ! es_guardian "$otro" "$n"; then
      echo "$otro $n $nombre_grupo" >>"$guardados"
      sync -- "$guardados"
    fi
    return 0
  fi
  for x in "$nombre_grupo-$n" "$nombre_grupo-$n"-{2..9}; do
    ! getent group "$x" >/dev/null || continue
    hecho[guardian:$x]=1
    guardar
    groupadd -o -g "$n" -- "$x" 2>/dev/null || continue
    echo "$x $n $nombre_grupo" >>"$guardados"
    sync -- "$guardados"
    dice "el número $n queda al grupo $x, sin socios, para que ningún grupo nuevo lo tome"
    return 0
  done
  dice "ningún grupo guarda el número $n (no se pudo crear $nombre_grupo-$n ni otro nombre así): un grupo o una cuenta que se creen con ese número llegan a lo que todavía lo lleva"
}
if [ -n "$nombre_grupo" ]; then
  actual=$(numero "$nombre_grupo") || falla "el grupo $nombre_grupo ya no existe"
  if [ "$actual" != "$grupo" ] && [ "$actual" != "$intermedio" ] && [ "$actual" != "$nuevo" ]; then
    # The group got another number since this run wrote its own down (an
    # administrator's groupmod). Given once the account was out, it is the
    # folders'; given before, he may carry it: it is kept, and another given.
    if [ -n "${hecho[fuera]:-}" ]; then
      dice "el grupo $nombre_grupo tiene el número $actual, que le dieron cuando $cuenta ya no era del grupo (esta baja empezó con el $grupo y había anotado el $nuevo): las carpetas se renuevan con el $actual"
      nuevo=$actual
    else
      intermedio=$actual
      nuevo=$(numero_libre)
      dice "el grupo $nombre_grupo tiene el número $actual, que le dieron cuando $cuenta era todavía del grupo (esta baja empezó con el $grupo): también ese número queda guardado, y el grupo tiene otro, el $nuevo"
    fi
    guardar
  fi
  # The numbers that the account may carry stay with groups of no member.
  for n in "$grupo" $intermedio; do guardar_numero "$n"; done
  punto guardado
  # By name, the group's list says who is in it: the account that leaves,
  # or, once it was removed, a name left there with no account, which would
  # give the group to a later account of that name. A new account of that
  # name is another one, and stays as it is.
  dueno_del_nombre=$(getent passwd -- "$cuenta" | cut -d: -f3) || dueno_del_nombre=
  if getent group "$nombre_grupo" | cut -d: -f4 | tr ',' '\n' | grep -qxF -- "$cuenta"; then
    if [ -z "$dueno_del_nombre" ] || [ "$dueno_del_nombre" = "$uid" ]; then
      gpasswd -d "$cuenta" "$nombre_grupo" >/dev/null
      dice "$cuenta ya no es del grupo $nombre_grupo"
    else
      dice "la cuenta nueva $cuenta, de número $dueno_del_nombre, es del grupo $nombre_grupo y lo sigue siendo: no es la que se fue"
    fi
  fi
  hecho[fuera]=1
  guardar
  punto fuera
  actual=$(numero "$nombre_grupo")
  if [ "$actual" = "$grupo" ] || [ "$actual" = "$intermedio" ]; then
    # The number written down is taken unless another group or account took
    # it meanwhile.
    if ! libre "$nuevo"; then
      nuevo=$(numero_libre)
      guardar
    fi
    groupmod -g "$nuevo" -- "$nombre_grupo"
    dice "el grupo $nombre_grupo tenía el número $actual y tiene el $nuevo: cada socio entra de nuevo a su sesión"
  fi
  punto renumerado
  # The folders above the office's (root's alone, as checked) that carried
  # an old number carry the new one.
  encima=()
  for c in "${carpetas[@]}" "${perfiles_ordenados[@]}"; do
    d=$c
    while [ "$d" != / ]; do
      d=${d%/*} d=${d:-/}
      encima+=("$d")
    done
  done
  while IFS= read -r -d '' d; do chgrp "$nuevo" -- "$d"; done < <(
    printf '%s\0' "${encima[@]}" | sort -zu | xargs -0 stat --printf '%g %n\0' -- |
      sed -zn -E "s/^($grupo${intermedio:+|$intermedio}) //p")
fi
g=${nombre_grupo:-root}

# 2. The account's processes, and those of outsiders that hold the office's
# group or one of its files open for writing (what he could have given them),
# with the process that started each, ended by the process program; an
# outsider's account is stopped whole meanwhile, and the rest continued.
terminados=() quedan=() continuados=() no_vistos=()
procesos_de terminar
for l in "${salida[@]}"; do
  read -r que p u <<<"$l"
  case $que in
    terminado) terminados+=("$p $(nombre_de "$u")") ;;
    queda) quedan+=("$p $(nombre_de "$u")") ;;
    continuado) continuados+=("$p $(nombre_de "$u")") ;;
    sin-ver) no_vistos+=("sin-ver $p $u") ;;
  esac
done
if [ ${#quedan[@]} -gt 0 ]; then
  dice "quedan procesos, que no llegan a nada de la oficina (los archivos son nuevos):"
  procesos_listados "${quedan[@]}"
elif [ ${#no_vistos[@]} -gt 0 ]; then
  dice "de los procesos que se vieron, ninguno queda de los que esta baja termina; estos no se pudieron ver del todo, y no llegan a nada de la oficina una vez que los archivos son nuevos:"
  sin_ver "${no_vistos[@]}"
elif [ -n "$numero_ajeno" ]; then
  dice "no se terminó ningún proceso del número $uid, que es ahora de la cuenta $(ver "$numero_ajeno")"
else
  dice "no queda ningún proceso de $cuenta"
fi
if [ ${#terminados[@]} -gt 0 ]; then
  dice "terminados también los procesos de otras cuentas que tenían el grupo de la oficina o uno de sus archivos abierto para escribir (lo que $cuenta dejó: una copia setgid, un descriptor), o que los iniciaban:"
  procesos_listados "${terminados[@]}"
fi
if [ ${#continuados[@]} -gt 0 ]; then
  dice "siguen, detenidos un momento con los de su cuenta, estos procesos de otras cuentas, que no tenían nada de la oficina:"
  procesos_listados "${continuados[@]}"
fi
punto procesos

# A regular file's identity and state: a write through any descriptor
# changes its size or times.
marca() { stat -c '%d %i %s %.9Y %.9Z' -- "$1"; }
# The state of each regular file of a closed folder, noted once.
anotar() { # CARPETA DONDE: the files of the office's folder CARPETA, now in DONDE
  local f m
  [ -z "${hecho[anotada:$1]:-}" ] || return 0
  while IFS= read -r -d '' f && IFS= read -r -d '' m; do
    notas[$1/${f##*/}]=$m
  done < <(find "$2" -mindepth 1 -maxdepth 1 -type f -print0 | xargs -0 -r stat --printf '%n\0%d %i %s %.9Y %.9Z\0' --)
  hecho[anotada:$1]=1
  guardar
}

# The mount made again with its connection cut (what was held through the
# old one leads nowhere), in a session of its own so that it outlives root's
# terminal, and without the run's lock, which its daemon would hold for as
# long as it is mounted.
remontar() {
  local registro=$estados/montaje.registro
  ! mountpoint -q -- "$1" || umount -f -l -- "$1"
  if ! setsid -w mount -- "$1" </dev/null >"$registro" 2>&1 9>&- || ! mountpoint -q -- "$1"; then
    cat -- "$registro" >&2
    falla "no se pudo montar $(ver "$1") de nuevo"
  fi
}

# Moves what the mount CARPETA holds into DEST, but the folders that leavings
# put aside there (this one's and earlier ones'): each stays where the
# removal line of its account finds it, never inside a later leaving's.
mover_en_montaje() { # CARPETA DEST
  find "$1" -mindepth 1 -maxdepth 1 ! \( -type d -regextype posix-extended \
    -regex '.*/(anterior|ajena)-[^/]+-[0-9]{8}-[0-9]{6}\.[^/]{6}' \) -exec mv -t "$2" -- {} +
}

# A folder's or file's ACL entries (as setfacl -m takes them): the read-only
# ones of others, carried, into "conservadas"; those not carried (that let
# write, or are his, his groups' or of an old number of the group) into
# "dejadas"; on what he owned, all into "suyas", and those that would have
# been carried on another's file into "suyas_de_lectura" too.
lectores() { # PATH
  local e d tipo id perm dueno
  conservadas= dejadas= suyas= suyas_de_lectura=
  dueno=$(stat -c '%u' -- "$1" 2>/dev/null) || dueno=
  while IFS= read -r e; do
    e=${e%%[[:space:]]*} d=
    [[ $e != default:* ]] || d=default: e=${e#default:}
    IFS=: read -r tipo id perm <<<"$e"
    { [ "$tipo" = user ] || [ "$tipo" = group ]; } && [ -n "$id" ] || continue
    if [[ $perm == *w* ]] || { [ "$tipo" = user ] && [ "$id" = "$uid" ] && [ -z "$numero_ajeno" ]; } ||
      { [ "$tipo" = group ] && [[ $grupos_cuenta == *" $id "* || " $grupo $intermedio " == *" $id "* ]]; }; then
      [ "$dueno" = "$uid" ] || dejadas+=${dejadas:+,}$d$e
    elif [ "$dueno" = "$uid" ]; then
      [ "$tipo:$id" = "user:$uid" ] || suyas_de_lectura+=${suyas_de_lectura:+,}$d$e
    else
      conservadas+=${conservadas:+,}$d$e
    fi
    [ "$dueno" != "$uid" ] || suyas+=${suyas:+,}$d$e
  done < <(getfacl -n -p -c -- "$1" 2>/dev/null)
}
# The entries of a folder, noted before its close drops them.
anotar_lectores() { # CARPETA DONDE: the office's folder CARPETA, whose entries DONDE has
  [ -z "${hecho[acl:$1]:-}" ] || return 0
  lectores "$2"
  lectura[$1]=$conservadas lectura_dejada[$1]=$dejadas lectura_suya[$1]=$suyas
  hecho[acl:$1]=1
  guardar
}
# ACL entries as the last lines name them: with the names of the accounts
# and groups, each once. Dropped ones ("dejadas") were on the old folders
# since before they closed, when the leaving account's number was still
# his: an entry of that number is named as his.
entradas_con_nombre() { # [dejadas]
  local e d tipo id perm n
  tr ',' '\n' | sort -u | while IFS= read -r e; do
    [ -n "$e" ] || continue
    d=
    [[ $e != default:* ]] || d=default: e=${e#default:}
    IFS=: read -r tipo id perm <<<"$e"
    if [ "$tipo" = group ]; then n=$(getent group "$id" | cut -d: -f1 | grep . || echo "$id")
    elif [ "${1:-}" = dejadas ]; then n=$(dueno_de "$id")
    else n=$(nombre_de "$id"); fi
    echo "$d$tipo:$(ver "$n"):$perm"
  done | paste -sd, | sed 's/,/, /g'
}
# Whether the default entries among ENTRIES (as "lectores" gives them) give
# a new file the whole of ENTRY ("user:ID:PERM", or a group's).
por_defecto_da() { # ENTRY ENTRIES
  local tipo id perm e t i p k es=()
  IFS=: read -r tipo id perm <<<"$1"
  IFS=, read -r -a es <<<"$2"
  for e in "${es[@]}"; do
    IFS=: read -r _ t i p <<<"$e"
    [[ $e == default:* ]] && [ "$t" = "$tipo" ] && [ "$i" = "$id" ] || continue
    for k in 0 1 2; do [ "${perm:k:1}" = - ] || [ "${p:k:1}" != - ] || return 1; done
    return 0
  done
  return 1
}
# Root's line that gives ENTRY ("user:ID:PERM", or a group's) to FILE: by
# the name of the account or group when setfacl reads it back as such, and
# leaving the file's mask as its mode set it.
linea_de_entrada() { # ENTRY FILE
  local tipo id perm n
  IFS=: read -r tipo id perm <<<"$1"
  if [ "$tipo" = user ]; then n=$(getent passwd "$id" | cut -d: -f1) || n=; else n=$(getent group "$id" | cut -d: -f1) || n=; fi
  [[ $n =~ ^[A-Za-z_][A-Za-z0-9._-]*\$?$ ]] || n=$id
  perm=${perm//-/}
  linea_de_root setfacl -n -m "${tipo:0:1}:$n:${perm:----}" -- "$2"
}

# 3. Every old folder closed (root's, 0700, no ACL entry) and moved aside.
# For a mount point, the folder around it is closed, the mount made again, and
# what it holds moved into a fresh folder of root's inside it.
for c in "${carpetas[@]}"; do
  if [ -n "${montajes[$c]:-}" ]; then
    [ -z "${hecho[cerrada:$c]:-}" ] || continue
    arriba=$(dirname -- "$c")
    anotar_lectores "$c" "$arriba"
    chown root:root -- "$arriba"
    chmod 00700 -- "$arriba"
    setfacl -b -- "$arriba"
    punto arriba-cerrada
    remontar "$c"
    if [ -z "${viejas[$c]:-}" ] || [ ! -d "${viejas[$c]}" ]; then
      viejas[$c]=$(mktemp -d -- "$c/anterior-$cuenta-$fecha.XXXXXX")
      guardar
    fi
    punto remontada
    mover_en_montaje "$c" "${viejas[$c]}"
    anotar "$c" "${viejas[$c]}"
    hecho[cerrada:$c]=1
    guardar
  elif [ ! -e "${viejas[$c]}" ]; then
    [ -d "$c" ] && [ ! -L "$c" ] || falla "$(ver "$c") no es una carpeta"
    anotar_lectores "$c" "$c"
    chown root:root -- "$c"
    chmod 00700 -- "$c"
    setfacl -b -- "$c"
    anotar "$c" "$c"
    punto cerrada
    mv -T -- "$c" "${viejas[$c]}"
  else
    # Moved aside by an earlier run, which said so; one cut short before it
    # noted the files notes them now.
    anotar "$c" "${viejas[$c]}"
    continue
  fi
  dice "$(ver "$c") cerrada; lo que tenía está en $(ver "${viejas[$c]}") (de root, 0700)"
done
punto cerradas

# Who holds the files ARCHIVO... open for writing, root excepted: "lineas",
# "index pid account" each; with --terminar they are ended, and those still
# alive go to "vivos". Processes not seen whole go to "no_vistos".
escritores() { # [--terminar] ARCHIVO...
  local que i p u l
  lineas=() vivos=() no_vistos=()
  ayudar escritores "$@"
  for l in "${salida[@]}"; do
    read -r que i p u <<<"$l"
    case $que in
      sin-ver) no_vistos+=("sin-ver $i $p${u:+ $u}") ;;
      sin-leer) ;;
      terminado) lineas+=("$i $p $(nombre_de "$u")") ;;
      queda) vivos+=("$i $p $(nombre_de "$u")") ;;
      *) lineas+=("$que $i $(nombre_de "$p")") ;;
    esac
  done
}
# Who holds it, as the messages say it: the holders, or that none of the
# processes seen does (every thread's descriptors and mappings were read),
# and those that could not be seen.
quienes_lo_tienen() { # HOLDERS ("pid cuenta")...
  if [ $# -gt 0 ]; then
    echo "lo tienen abierto:"
    procesos_listados "$@"
  elif [ ${#no_vistos[@]} -gt 0 ]; then
    echo "ninguno de los procesos que se vieron lo tiene abierto para escribir"
  else
    echo "ningún proceso lo tiene abierto para escribir (se vieron todos, y de cada hilo sus descriptores y sus mapeos)"
  fi
  if [ ${#no_vistos[@]} -gt 0 ]; then
    echo "  y no se pudieron ver del todo estos procesos:"
    sin_ver "${no_vistos[@]}"
  fi
}
# The holders of file number I ("pid cuenta" each) among escritores' lines.
de_uno() { # I LINES...
  local i=$1 x
  shift
  for x in "$@"; do [ "${x%% *}" != "$i" ] || echo "${x#* }"; done
}
# The time, in microseconds.
ahora() { printf -v "$1" '%s' "${EPOCHREALTIME/./}"; }

# A regular file of an old folder copied into the new one, made anew, so
# that it gets what the folder's default ACL entries give new files there
# (install would set them aside); its mode, set after, leaves the mask
# letting the group read and write, and so the read entries read.
poner() { # CARPETA ARCHIVO
  local copia=$1/${2##*/}
  cp --remove-destination -- "$2" "$copia"
  [ -n "${montajes[$1]:-}" ] || chown root:"$g" -- "$copia"
  chmod 0660 -- "$copia"
}
# Every file copied, its folder and its path (by index), the state of its
# last whole copy (none: it changed while it was copied) and when that was
# made; and the indexes of those whose copies wait, each written after its
# folder closed through a descriptor held from before.
copias_c=() copias_f=() esperan=()
declare -A desde=()
# A copy, noted: whole when the file kept still while it was made.
copiar_una() { # CARPETA ARCHIVO
  local antes despues
  antes=$(marca "$2")
  poner "$1" "$2"
  despues=$(marca "$2")
  ultima[$2]=
  [ "$antes" != "$despues" ] || ultima[$2]=$antes
  desde[$2]=${EPOCHREALTIME/./}
}
# The first copy of each file. One that changed after its folder closed
# waits, with the others, for the one wait below.
copiar() { # CARPETA ARCHIVO
  copiar_una "$1" "$2"
  copias_c+=("$1") copias_f+=("$2")
  [ -z "${ultima[$2]}" ] || [ "${ultima[$2]}" != "${notas[$1/${2##*/}]:-}" ] || return 0
  esperan+=($((${#copias_f[@]} - 1)))
}
# The files (indexes, into "nuevas") whose copies no longer are what they
# hold now: a descriptor wrote them after their copy, which is made again.
cambiadas() {
  local j f
  nuevas=()
  for j in "${!copias_f[@]}"; do
    f=${copias_f[$j]}
    [ "$(marca "$f")" != "${ultima[$f]}" ] || continue
    copiar_una "${copias_c[$j]}" "$f"
    nuevas+=("$j")
  done
}
# The files I... named as changed after the close, each with who holds it.
anunciar() {
  local i fs=() lineas uno
  for i in "$@"; do fs+=("${copias_f[$i]}"); done
  escritores -- "${fs[@]}"
  for i in "${!fs[@]}"; do
    mapfile -t uno < <(de_uno "$i" "${lineas[@]}")
    dice "$(ver "${fs[$i]}") cambió después de cerrar su carpeta, por un descriptor abierto de antes; $(quienes_lo_tienen "${uno[@]}")"
  done
}
# The one wait (QUENDA_BAJA_ESPERA in all) for every file that changed after
# the close: each is copied again while it changes, done once still for a
# second; a file written since its copy waits too. What still changes then is
# copied as it stands, its holders ended, and the last lines say so.
esperar_los_que_cambian() {
  local espera=${QUENDA_BAJA_ESPERA:-30} hasta t i m f c nombre quedan=() uno vivo fs=() nuevas
  ahora hasta
  hasta=$((hasta + espera * 1000000))
  [ ${#esperan[@]} = 0 ] || anunciar "${esperan[@]}"
  while :; do
    quedan=()
    for i in "${esperan[@]}"; do
      f=${copias_f[$i]}
      m=$(marca "$f")
      ahora t
      if [ -n "${ultima[$f]}" ] && [ "$m" = "${ultima[$f]}" ] && ((t - ${desde[$f]} >= 1000000)); then
        dice "$(ver "$f") se copió como quedó cuando dejó de cambiar"
        avisos[${copias_c[$i]}]+="  $(ver "${copias_c[$i]}/${f##*/}") se copió como quedó $(ver "$f") cuando dejó de cambiar: cambió después de cerrar su carpeta, por un descriptor abierto de antes"$'\n'
        continue
      fi
      [ "$m" = "${ultima[$f]}" ] || copiar_una "${copias_c[$i]}" "$f"
      quedan+=("$i")
    done
    ahora t
    if [ ${#quedan[@]} = 0 ] || ((t >= hasta)); then
      # Every file as it is now: one written since its copy waits too.
      cambiadas
      for i in "${nuevas[@]}"; do [[ " ${quedan[*]} " == *" $i "* ]] || quedan+=("$i"); done
      [ ${#quedan[@]} -gt 0 ] || return 0
      ((t < hasta)) || break
      anunciar "${nuevas[@]}"
    fi
    esperan=("${quedan[@]}")
    sleep 0.2
  done
  # The wait is over: the holders seen are ended, every file copied as it stands.
  for i in "${quedan[@]}"; do fs+=("${copias_f[$i]}"); done
  escritores --terminar -- "${fs[@]}"
  for i in "${!fs[@]}"; do
    mapfile -t uno < <(de_uno "$i" "${lineas[@]}")
    mapfile -t vivo < <(de_uno "$i" "${vivos[@]}")
    if [ ${#uno[@]} -gt 0 ]; then
      dice "$(ver "${fs[$i]}") sigue cambiando después de $espera s, por un descriptor abierto de antes del cierre; root termina los procesos que lo tienen abierto para escribir:
$(procesos_listados "${uno[@]}")"
      [ ${#vivo[@]} = 0 ] || echo "  y no terminaron:"$'\n'"$(procesos_listados "${vivo[@]}")"
    else
      # With every process seen whole, what still writes it is a descriptor
      # that no process holds.
      dice "$(ver "${fs[$i]}") sigue cambiando después de $espera s, por un descriptor abierto de antes del cierre; $(quienes_lo_tienen)$([ ${#no_vistos[@]} -gt 0 ] || echo ": el descriptor que lo escribe no está en ningún proceso (en camino por un socket, o en manos del núcleo)")"
    fi
  done
  for i in "${quedan[@]}"; do
    f=${copias_f[$i]} c=${copias_c[$i]}
    poner "$c" "$f"
    ultima[$f]=
    nombre=${f##*/}
    dice "$(ver "$f") se copió como estaba; lo que ese descriptor escriba después queda solo en la copia vieja"
    avisos[$c]+="  $(ver "$c/$nombre") se copió mientras cambiaba, por un descriptor abierto de antes del cierre: puede estar a medio escribir; lo que se escribió después está solo en $(ver "$f")"$'\n'
  done
}

# Whether a folder has ACL entries (named ones, a mask or defaults).
con_acl() { getfacl -p -c -- "$1" 2>/dev/null | grep -q -E '^(default:|mask:|user:[^:]|group:[^:])'; }
# A new folder, closed, gets the old one's carried entries before any copy,
# so that each file gets what the defaults give: the access ones behind a
# mask that lets nothing through until its mode opens it.
entradas_de_antes() { # CARPETA
  local e es acceso= defecto=
  [ -n "${lectura[$1]:-}" ] || return 0
  IFS=, read -r -a es <<<"${lectura[$1]}"
  for e in "${es[@]}"; do
    if [[ $e == default:* ]]; then defecto+=,$e; else acceso+=,$e; fi
  done
  [ -z "$acceso" ] || acceso+=,group::rwx,mask::---
  [ -z "$defecto" ] || defecto+=,default:user::rwx,default:group::rwx,default:other::---
  e=$acceso$defecto
  setfacl -m "${e#,}" -- "$1"
}
# A name for what goes aside beside PATH: PATH.ajena-<account>-<date>, with
# -2, -3... when that is taken.
nombre_aparte() { # PATH
  local base=$1.ajena-$cuenta-$(date +%Y%m%d-%H%M%S) n=1 a
  a=$base
  while [ -e "$a" ] || [ -L "$a" ]; do n=$((n + 1)) a=$base-$n; done
  echo "$a"
}
# A folder (or anything) at the office's name CARPETA that this leaving did
# not make (root made it by hand, say, and a member's start made files in
# it) is not taken for the office's: it is closed as the old one was and
# moved aside, in root's folder, and the last lines name it and what it held.
apartar() { # CARPETA [cambiada: the one this leaving made, changed by someone else]
  local c=$1 a
  a=$(nombre_aparte "$c")
  ajenas[$c]+=$a$'\n'
  guardar
  if [ -d "$c" ] && [ ! -L "$c" ]; then
    chown root:root -- "$c"
    chmod 00700 -- "$c"
    setfacl -b -- "$c"
  fi
  mv -T -- "$c" "$a"
  if [ "${2:-}" = cambiada ]; then
    dice "$(ver "$c"), la carpeta nueva de esta baja, cambió de dueño, grupo o modo mientras se llenaba (quizá root a mano), y pudo tener archivos nuevos de los socios: queda aparte, cerrada, en $(ver "$a"); esta baja hace y llena otra"
  else
    dice "$(ver "$c") no es la carpeta que hizo esta baja (la hizo otro, quizá root a mano, y pudo tener archivos nuevos de los socios): queda aparte, cerrada, en $(ver "$a"); esta baja hace y llena la suya"
  fi
}
# On the mount, what it holds besides the old files goes into a folder that
# root makes fresh there.
apartar_en_montaje() { # CARPETA
  local c=$1 a
  a=$(mktemp -d -- "$c/ajena-$cuenta-$(date +%Y%m%d-%H%M%S).XXXXXX")
  ajenas[$c]+=$a$'\n'
  guardar
  mover_en_montaje "$c" "$a"
  dice "la carpeta $(ver "$(dirname -- "$c")") cambió de dueño, grupo, modo o ACL mientras esta baja la tenía cerrada: lo que $(ver "$c") tenía además de lo anterior queda aparte, en $(ver "$a"); esta baja la llena de nuevo"
}
# The new folder at the office's name CARPETA: the one this leaving made (by
# its device and inode, written down), or else one made now under a name of
# its own beside it, written down, and then moved to the office's name. A
# folder that is there and is not this leaving's goes aside first.
nueva_carpeta() { # CARPETA
  local c=$1 t
  if [ -n "${propias[$c]:-}" ] && [ -d "$c" ] && [ ! -L "$c" ] && [ "$(stat -c '%d %i' -- "$c")" = "${propias[$c]}" ]; then
    # Still closed (or being opened by this leaving): it goes on from there.
    # Its mode shows its ACL mask, if any, as the group's bits: at 0700 no
    # entry lets anyone in.
    if [ -n "${hecho[abriendo:$c]:-}" ] || [ "$(stat -c '%u %g %a' -- "$c")" = "0 0 700" ]; then
      return 0
    fi
    # Changed by someone else while it was filled (its owner, group or mode):
    # others may have made or changed files in it.
    unset "hecho[llena:$c]"
    apartar "$c" cambiada
  else
    unset "hecho[llena:$c]"
    if [ -e "$c" ] || [ -L "$c" ]; then apartar "$c"; fi
  fi
  # Only root makes names in the office's folder's own folder.
  t=$c.nueva-$cuenta-$fecha
  if [ -L "$t" ] || { [ -e "$t" ] && [ ! -d "$t" ]; }; then falla "$(ver "$t") no es una carpeta"; fi
  [ -d "$t" ] || install -d -o root -g root -m 0700 -- "$t"
  chown root:root -- "$t"
  chmod 00700 -- "$t"
  propias[$c]=$(stat -c '%d %i' -- "$t")
  guardar
  mv -T -- "$t" "$c"
}
# What a folder put aside holds, as the last lines name it: a few names.
que_tenia() { # FOLDER
  local x nombres=()
  while IFS= read -r -d '' x; do nombres+=("$(ver "${x##*/}")"); done < <(find "$1" -mindepth 1 -maxdepth 1 -print0 2>/dev/null | sort -z)
  printf -v x '%s, ' "${nombres[@]:0:10}"
  if [ ${#nombres[@]} = 0 ]; then echo "vacía"
  elif [ ${#nombres[@]} -le 10 ]; then echo "con ${x%, }"
  else echo "con ${#nombres[@]} nombres: ${x%, }..."; fi
}

# The configuration file that root puts in place of a profile's own that was
# not copied: the one the program's folder has.
plantilla=$(dirname -- "$programa")/QUENDA.ini
[ -f "$plantilla" ] || plantilla=$(realpath -m -- "$(dirname -- "$programa")/../resources/QUENDA.ini")
# The list of the names that were not copied, in a file of root's.
lista_archivo=$estados/no-copiados-$cuenta-$fecha

# 4. The new folders, closed while they are filled, get copies of the old
# ones' regular files (no link followed, no pipe opened). What is not copied
# is told at the end: the office's own files by name, the rest in a list.
llenas=()
declare -A copiados_en=()
for c in "${carpetas[@]}"; do
  # One that this leaving opened already is not copied into again: the
  # office may have worked there since. One filled already is only opened.
  [ -z "${hecho[abierta:$c]:-}" ] || continue
  if [ -n "${montajes[$c]:-}" ]; then
    arriba=$(dirname -- "$c")
    if [ -z "${hecho[abriendo:$c]:-}" ] &&
      { [ "$(stat -c '%u %g %a' -- "$arriba")" != "0 0 700" ] || con_acl "$arriba"; }; then
      # Someone changed the folder around the mount since this leaving closed
      # it: what the mount holds besides the old files goes aside.
      chown root:root -- "$arriba"
      chmod 00700 -- "$arriba"
      setfacl -b -- "$arriba"
      remontar "$c"
      apartar_en_montaje "$c"
      unset "hecho[llena:$c]"
      guardar
    fi
    mountpoint -q -- "$c" || remontar "$c"
  else
    nueva_carpeta "$c"
  fi
  [ -z "${hecho[llena:$c]:-}" ] || continue
  [ -n "${montajes[$c]:-}" ] || entradas_de_antes "$c"
  llenas+=("$c")
  # Each name's kind as it is in the closed folder, where nobody else can
  # change it: only a regular file is opened.
  copiados=0 otros=0
  avisos[$c]='' listas[$c]=
  while IFS= read -r -d '' tipo && IFS= read -r -d '' dueno && IFS= read -r -d '' f; do
    case $tipo in
      f) copiar "$c" "$f"; copiados=$((copiados + 1)); punto copiado; continue ;;
      l) que="un enlace" ;;
      d) que="una carpeta" ;;
      p) que="una tubería" ;;
      *) que="no es un archivo común" ;;
    esac
    # The mount shows every name as one account's: no owner is told there.
    de=
    [ -n "${montajes[$c]:-}" ] || de=", de $(ver "$(dueno_de "$dueno")")"
    nombre=${f##*/}
    if [ -n "${cfgs[$c/$nombre]:-}" ]; then
      if [ -n "${montajes[$c]:-}" ]; then
        linea_nueva="$(linea_de_root cp -- "$plantilla" "$c/$nombre") && $(linea_de_root chmod 0660 -- "$c/$nombre")"
      else
        linea_nueva=$(linea_de_root install -o root -g "$g" -m 0660 -- "$plantilla" "$c/$nombre")
      fi
      avisos[$c]+="  no se copió $(ver "$c/$nombre") ($que$de): el perfil $(ver "${cfgs[$c/$nombre]}") queda sin archivo de configuración, y los socios trabajan con el QUENDA.ini de la carpeta del programa; lo de antes está en $(ver "$f"). Root pone uno con:"$'\n'"    $linea_nueva"$'\n'
    elif [ -n "${de_datos[$c]:-}" ] && [[ $nombre == *.db ]]; then
      avisos[$c]+="  no se copió la base de datos $(ver "$c/$nombre") ($que$de); lo de antes está en $(ver "$f")"$'\n'
    else
      otros=$((otros + 1))
      listas[$c]+="$(ver "$f"): $que$de"$'\n'
    fi
  done < <(find "${viejas[$c]}" -mindepth 1 -maxdepth 1 -printf '%y\0%U\0%p\0')
  [ "$otros" = 0 ] ||
    avisos[$c]+="  $otros nombres más de $(ver "$c") no se copiaron, por no ser archivos comunes ni de la oficina (carpetas, enlaces o tuberías que otros hicieron): quedan en $(ver "${viejas[$c]}"), y la lista en $lista_archivo"$'\n'
  copiados_en[$c]=$copiados
done
esperar_los_que_cambian
for c in "${llenas[@]}"; do
  # The old files' read-only ACL entries (the mount keeps none), and the last
  # lines' word on them; of those on his files, each that the defaults do not
  # give is named, with root's line for those the office may have set.
  archivos_leidos=0 archivos_suyos=0 conservadas_en= dejadas_en= suyas_en= que= de_root=
  if [ -z "${montajes[$c]:-}" ]; then
    donde=$c
    while IFS= read -r -d '' f; do
      lectores "$f"
      [ -z "$conservadas" ] || { setfacl -n -m "$conservadas" -- "$c/${f##*/}"; archivos_leidos=$((archivos_leidos + 1)); }
      conservadas_en+=${conservadas_en:+${conservadas:+,}}$conservadas dejadas_en+=${dejadas_en:+${dejadas:+,}}$dejadas
      sin_dar=
      IFS=, read -r -a entradas <<<"$suyas"
      for entrada in "${entradas[@]}"; do
        por_defecto_da "$entrada" "${lectura[$c]:-}" && continue
        sin_dar+=${sin_dar:+,}$entrada
        [[ ,$suyas_de_lectura, != *",$entrada,"* ]] || de_root+="    $(linea_de_entrada "$entrada" "$c/${f##*/}")"$'\n'
      done
      [ -z "$sin_dar" ] || archivos_suyos=$((archivos_suyos + 1))
      suyas_en+=${suyas_en:+${sin_dar:+,}}$sin_dar
    done < <(find "${viejas[$c]}" -mindepth 1 -maxdepth 1 -type f -print0)
  else
    donde=$(dirname -- "$c")
  fi
  [ -z "${lectura[$c]:-}" ] || que="la carpeta: $(entradas_con_nombre <<<"${lectura[$c]}")"
  [ -z "$conservadas_en" ] || que+="${que:+; }$archivos_leidos archivos: $(entradas_con_nombre <<<"$conservadas_en")"
  acls[$c]=
  [ -z "$que" ] || acls[$c]+="  $(ver "$donde") tiene las entradas de ACL de solo lectura que la oficina había dado ($que)"$'\n'
  dejadas_en+=${lectura_dejada[$c]:+${dejadas_en:+,}}${lectura_dejada[$c]:-}
  [ -z "$dejadas_en" ] ||
    acls[$c]+="  $(ver "$donde") no tiene ya estas entradas de ACL de lo anterior, que dejaban escribir o eran de $cuenta o de un grupo suyo: $(entradas_con_nombre dejadas <<<"$dejadas_en")"$'\n'
  que=
  [ -z "${lectura_suya[$c]:-}" ] || que="la carpeta, que era suya: $(entradas_con_nombre dejadas <<<"${lectura_suya[$c]}")"
  [ -z "$suyas_en" ] || que+="${que:+; }$archivos_suyos archivos: $(entradas_con_nombre dejadas <<<"$suyas_en")"
  if [ -n "$que" ] && [ -n "$de_root" ]; then
    acls[$c]+="  $(ver "$donde") no tiene ya las entradas de ACL puestas en archivos de $cuenta ($que): cualquiera de ellas la pudo poner $cuenta; de estas líneas, root corre solo las de las entradas que sabe que puso la oficina (una entrada por defecto de la carpeta, setfacl -d -m, la tiene cada archivo nuevo, también después de la próxima baja):"$'\n'"$de_root"
  elif [ -n "$que" ]; then
    acls[$c]+="  $(ver "$donde") no tiene ya las entradas de ACL puestas en archivos de $cuenta, que esa cuenta pudo poner ($que)"$'\n'
  fi
  # Every regular file of the old folder is in the new one, or the run stops
  # here, and the same line goes on from here.
  faltan=()
  while IFS= read -r -d '' f; do
    [ -f "$c/${f##*/}" ] && [ ! -L "$c/${f##*/}" ] || faltan+=("$(ver "$c/${f##*/}")")
  done < <(find "${viejas[$c]}" -mindepth 1 -maxdepth 1 -type f -print0)
  [ ${#faltan[@]} = 0 ] ||
    falla "no están en la carpeta nueva los archivos ${faltan[*]}, que sí están en $(ver "${viejas[$c]}"); la misma línea sigue desde aquí"
  # On the disk before anyone works on them.
  find "$c" -mindepth 1 -maxdepth 1 -type f -exec sync -- {} +
  sync -- "$c"
  hecho[llena:$c]=1
  guardar
  dice "$(ver "$c") con los archivos copiados (${copiados_en[$c]})"
done
punto copiadas

# 5. Every new folder opens to the group; the folder around a mount gets its
# mode back.
for c in "${carpetas[@]}"; do
  [ -z "${hecho[abierta:$c]:-}" ] || continue
  # A run cut short while it opened this folder finishes opening it.
  hecho[abriendo:$c]=1
  guardar
  d=$c modo=2770
  [ -z "${montajes[$c]:-}" ] || d=${c%/*} modo=${arriba_modo[$c]}
  chown root:"$g" -- "$d"
  chmod "$modo" -- "$d"
  [ -z "${lectura[$c]:-}" ] || setfacl -m "${lectura[$c]}" -- "$d"
  if [ "$d" = "$c" ]; then dice "$(ver "$c") nueva, del grupo $g"; else dice "$(ver "$d") del grupo $g, con su modo de antes ($modo)"; fi
  hecho[abierta:$c]=1
  guardar
  punto abierta
done
no_copiados=
for c in "${carpetas[@]}"; do no_copiados+=${listas[$c]:-}; done
if [ -n "$no_copiados" ]; then
  printf '%s' "$no_copiados" >"$lista_archivo.nuevo"
  sync -- "$lista_archivo.nuevo"
  mv -f -- "$lista_archivo.nuevo" "$lista_archivo"
fi
punto abiertas
# A file written after its last copy (through a descriptor that no listing
# could reach in time: a chain of processes that fork and end, say) is named
# last, with where those writes went.
for f in "${!ultima[@]}"; do
  [ -n "${ultima[$f]}" ] && [ "$(marca "$f" 2>/dev/null)" != "${ultima[$f]}" ] || continue
  for c in "${carpetas[@]}"; do
    [[ $f == "${viejas[$c]}/"* ]] &&
      avisos[$c]+="  $(ver "$c/${f##*/}") se copió, y después $(ver "$f") cambió, por un descriptor abierto de antes del cierre: lo que se escribió después de la copia está solo en $(ver "$f")"$'\n'
  done
done
# What finished, so that the same line run again changes nothing.
fin=$(date +%Y%m%d-%H%M%S)
declare -p uid fecha fin perfiles_ordenados nombre_grupo >"$estados/terminada-$cuenta.nueva"
sync -- "$estados/terminada-$cuenta.nueva"
mv -f -- "$estados/terminada-$cuenta.nueva" "$estados/terminada-$cuenta"
desmarcar
rm -f -- "$estado" "$estados/montaje.registro"
sync -- "$estados"
cambiando=0
dice "listo; las carpetas anteriores se borran cuando la oficina ya trabajó en las nuevas"
# Last, where root reads it: what was not copied as it was.
aviso=
for c in "${carpetas[@]}"; do aviso+=${avisos[$c]:-}; done
if [ -n "$aviso" ]; then
  dice "lo que no se copió como estaba al cerrar su carpeta:"
  printf '%s' "$aviso"
fi
aviso=
for c in "${carpetas[@]}"; do aviso+=${acls[$c]:-}; done
if [ -n "$aviso" ]; then
  dice "las entradas de ACL de lo anterior:"
  printf '%s' "$aviso"
fi
# What stood at an office folder's name and was not this leaving's.
aviso=
for c in "${carpetas[@]}"; do
  while IFS= read -r a; do
    [ -n "$a" ] && { [ -e "$a" ] || [ -L "$a" ]; } || continue
    aviso+="  $(ver "$a"), cerrada: estaba en el lugar de $(ver "$c") y no la hizo esta baja, o alguien le cambió el dueño, el grupo o el modo mientras esta baja la llenaba; $(que_tenia "$a")"$'\n'
  done <<<"${ajenas[$c]:-}"
done
if [ -n "$aviso" ]; then
  dice "lo que quedó aparte (lo de la oficina está en las carpetas nuevas; si algo de eso hace falta, root lo copia):"
  printf '%s' "$aviso"
fi
# The file server's step, for a folder on its mount: its line starts in the
# file server's own folder, so that pasted on another computer it stops
# there (and when this computer has a folder of that name, at a check that
# only this computer fails).
if [ -n "$nombre_grupo" ]; then
  for c in "${carpetas[@]}"; do
    [ -n "${montajes[$c]:-}" ] || continue
    origen=$(findmnt -s -n -o SOURCE -M "$c" 2>/dev/null) || origen=
    [[ $origen == *:/* ]] || continue
    servidor=${origen%%:/*} servidor=${servidor#*@} remota=/${origen#*:/}
    paso="$(linea_de_root cd -- "$remota") && "
    [ ! -e "$remota" ] || paso+="test ! -e $(linea_de_root "$(realpath -m -- "$0")") && "
    paso+="$(linea_de_root groupmod -g "$nuevo" -- "$nombre_grupo") && $(linea_de_root chgrp -R -- "$nombre_grupo" .)"
    dice "en el servidor de archivos, $(ver "$servidor"), root le da al grupo su número nuevo, y a la carpeta de la oficina y sus archivos ese grupo (hasta entonces los socios no entran en $(ver "$c")):"
    echo "    $paso"
  done
fi
