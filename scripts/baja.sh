#!/usr/bin/env bash
# Takes an account out of the office, as root: baja.sh CUENTA PERFIL...
# (every profile of the office, e.g. /srv/quenda/ini/oficina.ini).
#
# It cuts rather than hunts, so that nothing the account prepared while a
# member (a process, a setgid copy, a second name of a file, a descriptor
# passed on) reaches the office's data afterwards. After its checks it writes
# down what it decided, then: a PostgreSQL role gets a new password; (1) the
# old group number stays with a group of no member, and the group gets a new
# one; (2) his processes, and outsiders' that hold the office, are ended;
# (3) every office folder is closed and moved aside; (4) new closed folders
# get copies of the files; (5) they open to the group. A run cut short is
# finished by the same line. docs/carpetas-compartidas.md tells each step.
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
# For the tests (QUENDA_BAJA_CORTE, points separated by commas): at a named
# point the run kills itself as a kill -9 would end it, with "point:TERM" as
# Ctrl-C would, and with "point:PAUSA" puts a file of the point's name in the
# folder QUENDA_BAJA_PAUSA and waits while it is there (only a hang takes
# five minutes).
punto() {
  local x=${QUENDA_BAJA_CORTE:-} f=${QUENDA_BAJA_PAUSA:-/nonexistent}/$1 h=$((SECONDS + 300))
  for x in ${x//,/ }; do
    case $x in
      "$1") kill -KILL $$ ;;
      "$1:TERM") kill -TERM $$ ;;
      "$1:PAUSA") : >"$f"; while [ -e "$f" ] && [ $SECONDS -lt $h ]; do sleep 0.01; done ;;
    esac
  done
}

[ $# -ge 2 ] || falla "uso: baja.sh CUENTA PERFIL... (por ejemplo: baja.sh beto /srv/quenda/ini/oficina.ini)"
[ "$(id -u)" = 0 ] || falla "se corre como root"
cuenta=$1
shift

# A name as the messages show it: as it is, or, with a control character or
# bytes that are not text, in the shell's $'...' form, so that no name starts
# a line, moves the cursor or reads as one of root's lines; a mark that turns
# the text around is shown by its number. Into variable $2, or printed.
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
  for parte in "${partes[@]}"; do [ -z "$parte" ] || { caminos+=("$hecho"); hecho=${hecho%/}/$parte; }; done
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
# folder ("ini" turned into "cfg", as the program finds it) and SQLite folder
# (cfgs and de_datos name the office's own files); a PostgreSQL one, the role.
carpetas=() servidores=() de_root_cfg=()
declare -A cfgs=() de_datos=()
agregar() { local x; for x in "${carpetas[@]}"; do [ "$x" != "$1" ] || return 0; done; carpetas+=("$1"); }
# Whether what is mounted at POINT (the last mount there) is what its
# /etc/fstab line names: a bind mount of that folder, or the same source or a
# file system of that kind (as the kernel names it: nfs4 for nfs, say).
lo_que_nombra() { # POINT
  local tipo opciones origen visto fuente
  read -r tipo opciones origen < <(findmnt -s -e -n -r -o FSTYPE,OPTIONS,SOURCE -M "$1")
  read -r visto fuente < <(findmnt -n -r -o FSTYPE,SOURCE --mountpoint "$1" | tail -n 1)
  if [[ ,$opciones, == *,bind,* || ,$opciones, == *,rbind,* ]]; then
    [ "$(stat -c '%d %i' -- "$(printf '%b' "$origen")" 2>/dev/null)" = "$(stat -c '%d %i' -- "$1")" ]
  else
    [ "${fuente%/}" = "${origen%/}" ] || [ "$tipo" = auto ] || [ "$visto" = "$tipo" ] || [ "$visto" = "fuse.$tipo" ] ||
      [ "$visto" = "${tipo}4" ] || [[ $tipo == fuse && $visto == fuse.* || $tipo == cifs && $visto == smb3 ]]
  fi
}
# What is said of a mount: "SOURCE (KIND)", from the kernel's table or, with -s, from /etc/fstab's line.
montaje_dicho() { # [-s] POINT
  local l
  l=$(findmnt "${@:1:$#-1}" -n -r -o SOURCE,FSTYPE -M "${!#}" | tail -n 1)
  printf '%s (%s)' "$(ver "$(printf '%b' "${l% *}")")" "$(ver "$(printf '%b' "${l##* }")")"
}
# A folder on a mount that /etc/fstab names (the folder itself or one around
# it) is refused by name while nothing is mounted there (the copies would go
# to this computer's disk), or something other than what the line names. A
# line's point is where the kernel's mount takes it (a trailing slash, a link).
declare -A en_fstab=()
montado() { # PATH
  local d r t dicho primero
  if [ ${#en_fstab[@]} = 0 ]; then
    en_fstab[-]=1
    while IFS= read -r -d '' t; do en_fstab[$t]=1; done < <(
      findmnt -s -n -r -o TARGET 2>/dev/null | while IFS= read -r t; do printf '%b\0' "$t"; done | xargs -0 -r realpath -m -z --)
  fi
  r=$(realpath -m -- "$1") d=$r primero=1
  while :; do
    if [ -n "${en_fstab[$d]:-}" ]; then
      dicho=
      [ "$d" = "$r" ] || dicho=" (allí está $(ver "$1"))"
      mountpoint -q -- "$d" ||
        falla "no hay nada montado en $(ver "$d"), que /etc/fstab nombra$dicho: root lo monta ($(linea_de_root mount "$d")) y corre de nuevo la misma línea; nada cambió"
      # What is mounted is judged where the folder lies: at the nearest point.
      [ -z "$primero" ] || [ "$d" = / ] || lo_que_nombra "$d" ||
        falla "en $(ver "$d"), que /etc/fstab nombra$dicho, está montado $(montaje_dicho "$d"), no lo que nombra /etc/fstab, $(montaje_dicho -s "$d"): root lo desmonta ($(linea_de_root umount "$d")) y corre de nuevo la misma línea; nada cambió"
      primero=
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

# The office's group whose old number group NAME, of number NUMBER, keeps
# since a leaving; and whether it keeps one.
oficina_de() { awk -v n="$1" -v g="$2" '$1 == n && $2 == g { print $3; exit }' "$guardados" 2>/dev/null; }
es_guardian() { [ -n "$(oficina_de "$@")" ]; }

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
en_su_lugar() { cat >"$1.nuevo" && sync -- "$1.nuevo" && mv -f -- "$1.nuevo" "$1" && sync -- "${1%/*}"; }
guardar() {
  declare -p uid fecha orden perfiles_ordenados carpetas servidores grupo nombre_grupo nuevo intermedio guardian \
    grupos_cuenta montajes viejas arriba_modo modos notas hecho cfgs de_datos avisos listas lectura \
    lectura_dejada lectura_suya grupo_acl acls propias ajenas ultima | en_su_lugar "$estado"
}

# A mount point is judged by the folder that holds it, which keeps the other
# accounts out of it: the mount itself may check no rights and show the file
# server's numbers.
grupo_de() { if mountpoint -q -- "$1"; then stat -c '%g' -- "$(dirname -- "$1")"; else stat -c '%g' -- "$1"; fi; }

# The folders that the profiles name, as paths (whether or not they are there
# now: a leaving cut short may have moved them aside).
carpetas_nombradas() {
  local i
  for i in "${!perfiles[@]}"; do
    realpath -m -- "$(dirname -- "${dados[$i]//ini/cfg}")"
    [ "$(clave "${perfiles[$i]}" MOTOR | tr '[:lower:]' '[:upper:]')" != SQLITE ] || realpath -m -- "$(clave "${perfiles[$i]}" CARPETA)"
  done
}

# One office's leavings finish in order: another account's leaving not
# finished that shares a profile, a folder or the group with this one: that
# account, when it started, what they share and its line, or nothing.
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
      [ -n "$comun" ] || [ -z "$nombre_grupo" ] || ! id -nG -- "$cuenta" | tr ' ' '\n' | grep -qxF -- "$nombre_grupo" ||
        comun="el grupo $nombre_grupo"
      [ -z "$comun" ] || printf '%s\t%s\t%s\t%s\n' "$otra" "$(cuando "$fecha")" "$comun" "$orden"
    )
  done | head -n 1
}

declare -A montajes=() viejas=() arriba_modo=() modos=() notas=() hecho=() avisos=() listas=() lectura=() \
  lectura_dejada=() lectura_suya=() grupo_acl=() acls=() propias=() ajenas=() ultima=()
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
  # when it was removed meanwhile (userdel): a new account of that name is
  # another one, never touched; a new account of that number (useradd gives a
  # freed number to the next one) too: nothing of that number is this leaving's.
  ahora=$(cut -d: -f3 <<<"$linea")
  numero_ajeno=$(getent passwd "$uid" | cut -d: -f1) || numero_ajeno=
  [ "$numero_ajeno" != "$cuenta" ] || numero_ajeno=
  if [ -n "$numero_ajeno" ]; then
    dice "$([ -n "$linea" ] && echo "el número de $cuenta cuando empezó esta baja," || echo "$cuenta ya no es una cuenta de esta computadora (la quitaron mientras esta baja estaba a medias), y su número,") $uid, es ahora de la cuenta $(ver "$numero_ajeno"), que no es la que se fue: esta baja no termina ningún proceso de ese número, no le quita ninguna entrada de ACL, y lo que era de $cuenta lo nombra como de $cuenta"
  elif [ -z "$linea" ]; then
    dice "$cuenta ya no es una cuenta de esta computadora (la quitaron mientras esta baja estaba a medias): la baja sigue con su número, $uid"
  fi
  [ -z "$linea" ] || [ "$ahora" = "$uid" ] ||
    dice "$cuenta es ahora otra cuenta, de número $ahora: esta baja sigue con la cuenta que se fue, de número $uid, y a la cuenta nueva no le toca nada"
  continuacion=1
else
  # The same line after a leaving that finished changes nothing, while the
  # account of that name (whichever it is now) is not in the group of the
  # office's folders as they are now (whatever its name or number became).
  if [ -f "$estados/terminada-$cuenta" ] && hecha=$(
    mios=("${perfiles_ordenados[@]}")
    # shellcheck disable=SC1090
    source "$estados/terminada-$cuenta" 2>/dev/null && [ "${mios[*]}" = "${perfiles_ordenados[*]}" ] || exit 1
    for g in $(carpetas_nombradas | while IFS= read -r c; do [ ! -d "$c" ] || grupo_de "$c"; done | sort -u); do
      [[ " $(id -G -- "$cuenta" 2>/dev/null) " != *" $g "* ]] || exit 1
      n=$(getent group "$g") && nombre_grupo=${n%%:*}
    done
    ahora=$(cut -d: -f3 <<<"$linea")
    t="la baja de $cuenta, empezada el $(cuando "$fecha"), terminó el $(cuando "$fin")"
    [ -z "$linea" ] || [ "$ahora" = "$uid" ] || t+="; $cuenta es ahora otra cuenta, de número $ahora"
    echo "$t${nombre_grupo:+, y $cuenta no es del grupo $nombre_grupo}: nada cambió (una cuenta que vuelve a ser del grupo tiene una baja nueva con esta misma línea)"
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
      # Root's own folder opens again with its mode (only root may write
      # there, say); another's, as the set-up makes it.
      read -r u m < <(stat -c '%u %a' -- "$c")
      [ "$u" != 0 ] || modos[$c]=$(printf '%05o' "0$m")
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
# The numbers that the office's group had or has in this run ("1,2,3").
numeros() { echo "$grupo,$intermedio,$nuevo"; }
# The office's accounts, as the process program takes them ("1,2,"): the
# group's members and the accounts whose primary group it is.
socios() {
  [ -n "$nombre_grupo" ] || return 0
  getent passwd | MIEMBROS=$(getent group "$nombre_grupo" | cut -d: -f4) NUMEROS=$(numeros) awk -F: '
    BEGIN {
      n = split(ENVIRON["MIEMBROS"], m, ","); for (i = 1; i <= n; i++) es[m[i]] = 1
      n = split(ENVIRON["NUMEROS"], t, ","); for (i = 1; i <= n; i++) num[t[i]] = 1
    }
    ($1 in es) || ($4 in num) { printf "%s,", $3 }'
}
# The office's folders that are there now, old and new.
carpetas_vistas() { local c; for c in "${carpetas[@]}" "${viejas[@]}"; do [ ! -e "$c" ] || printf '%s\0' "$c"; done; }
# Runs the process program in MODE, without the run's lock (one left at work
# by a run cut short finishes alone; the next waits for it): its lines into
# "salida", and to the function that "al_leer" names as they come. What a run
# cut short left stopped, which it continues first, is named; a failure of
# its own stops the run: none of its answers is whole then.
ayudar() { # MODE ARGS...
  local rc=1 l dice_el=() retomados=()
  flock -n "$estados/detenidas.cerrojo" true ||
    dice "espera a que termine el programa de procesos de una corrida cortada, que sigue solo"
  salida=()
  while IFS= read -r l; do
    case $l in
      "fin "*) rc=${l#fin } ;;
      "retomado "*) retomados+=("${l#retomado }") ;;
      *) salida+=("$l"); [ -z "${al_leer:-}" ] || "$al_leer" "$l" ;;
    esac
  done < <("$ayudante" "$1" --registro "$estados/detenidas" "${@:2}" 2>&1 9>&- && echo "fin 0" || echo "fin $?")
  con_lista "siguen estos procesos, que una baja cortada había detenido con los de su cuenta:" "${retomados[@]}"
  [ "$rc" != 0 ] || return 0
  for l in "${salida[@]}"; do [[ $l != baja-procesos:* ]] || dice_el+=("$(ver "${l#baja-procesos: }")"); done
  falla "el programa de procesos $(ver "$ayudante") falló él mismo (${dice_el[*]:-terminó con $rc}), no por los procesos que miraba: su respuesta no se toma$([ "${cambiando:-0}" = 1 ] || echo "; nada cambió: se corre de nuevo")"
}
# Runs the process program in MODE over the office's folders, with OPTIONS.
procesos_de() { # MODE OPTIONS...
  local cuenta_args=() vistas
  mapfile -d '' -t vistas < <(carpetas_vistas)
  # Once the account's number is another account's (a new account got it
  # after userdel), no process of that number is this leaving's.
  [ -n "$numero_ajeno" ] || cuenta_args=(--cuenta "$uid")
  ayudar "$1" "${cuenta_args[@]}" --socios "$(socios)" --grupos "$(numeros)" \
    --programa "$programa" "${@:2}" -- "${vistas[@]}"
}
# An account's name (its number when it has none) into VAR, each looked up
# once. The leaving account's number is his, even once removed, but when
# another account has it now (not as the owner of a file of the old folders).
declare -A cuentas_por_numero=()
nombre_en() { # VAR NUMBER [dueno]
  local l
  if [ "$2" = "$uid" ] && { [ -z "$numero_ajeno" ] || [ -n "${3:-}" ]; }; then printf -v "$1" '%s' "$cuenta"; return; fi
  [ -n "${cuentas_por_numero[$2]+si}" ] || { l=$(getent passwd "$2") || l=$2; cuentas_por_numero[$2]=${l%%:*}; }
  printf -v "$1" '%s' "${cuentas_por_numero[$2]}"
}
# Processes as the messages list them ("pid number" each), and their pids.
procesos_listados() {
  local x p u n
  for x in "${@:1:20}"; do read -r p u <<<"$x"; nombre_en n "$u"; ver "$n" n; echo "  proceso $p de $n"; done
  [ $# -le 20 ] || echo "  y $(($# - 20)) más"
}
pids() { printf '%s\n' "$@" | cut -d' ' -f1 | paste -sd' '; }
# HEADING and the processes under it, when there are any.
con_lista() { [ $# -lt 2 ] || { dice "$1"; procesos_listados "${@:2}"; }; }
# The lines of the process program that start with WORD, without it.
de_salida() { local l; for l in "${salida[@]}"; do [[ $l != "$1 "* ]] || echo "${l#"$1" }"; done; }
# The processes that a listing could not see whole ("sin-ver PID REASON"
# lines of the process program), as the messages name them.
sin_ver() { local l; for l in "$@"; do l=${l#sin-ver }; if [ "${l%% *}" = 0 ]; then echo "  ${l#* }"; else echo "  proceso ${l%% *}: ${l#* }"; fi; done; }

# A member's program open, or his process that holds a file of a folder not
# closed yet for writing, would write into the old copies: it is closed first.
# A listing that could not see every process says which; nothing is done.
abiertas=()
for c in "${carpetas[@]}"; do
  [ -n "${hecho[cerrada:$c]:-}" ] || { [ -z "${montajes[$c]:-}" ] && [ -e "${viejas[$c]}" ]; } || abiertas+=(--abierta "$c")
done
procesos_de programa "${abiertas[@]}"
mapfile -t lista < <(printf '%s\n' "${salida[@]}" | grep -E '^[0-9]+ [0-9]+$')
mapfile -t escriben < <(de_salida escribe)
mapfile -t no_vistos < <(de_salida sin-ver)
if [ ${#lista[@]} -gt 0 ] || [ ${#escriben[@]} -gt 0 ]; then
  l=${lista[*]:+el programa de la oficina sigue abierto}
  [ ${#escriben[@]} = 0 ] || l+="${l:+, y }procesos de socios tienen abierto para escribir un archivo de la oficina, y lo que escriban después quedaría solo en la copia vieja"
  falla "$l; que $([ ${#escriben[@]} = 0 ] && echo lo || echo los) cierren, o root termina esos procesos (kill $(pids "${lista[@]}" "${escriben[@]}")), y se corre de nuevo:
$(procesos_listados "${lista[@]}" "${escriben[@]}")"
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
    elif [ -e "${viejas[$c]}" ]; then echo "  $(ver "$c") $([ -e "$c" ] && echo "nueva, cerrada (de root, 0700) mientras se llena" || echo cerrada); lo de antes está en $(ver "${viejas[$c]}")"
    else echo "  $(ver "$c") como estaba"; fi
  done
}
al_salir() {
  [ $? != 0 ] && [ "$cambiando" = 1 ] || return 0
  { echo "baja: la baja de $cuenta quedó a medias:"; situacion; echo "baja: la misma línea la termina: $orden"; } >&2
}
trap al_salir EXIT
trap 'exit 130' INT; trap 'exit 143' TERM; trap 'exit 129' HUP

# The leaving's marks, from the moment it is written down until it is done:
# "FOLDER.baja-ACCOUNT-DATE" beside each office folder (for a mount, its
# folder), root's, holding the run's line: a member's start makes nothing there.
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
    chown root:root -- "$t" && chmod 0644 -- "$t"
    sync -- "$t"
    mv -f -T -- "$t" "$m"
    sync -- "${m%/*}/"
  done < <(marcas)
}
# Every mark removed (and any half-made one of a run cut short).
desmarcar() {
  local m
  while IFS= read -r -d '' m; do rm -f -- "$m" "${m%/*}/.baja-$cuenta".??????; sync -- "${m%/*}/"; done < <(marcas)
}

# A group's number.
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
if [ "$continuacion" = 0 ]; then
  [ -z "$grupo" ] || nuevo=$(numero_libre)
  rm -f -- "$estados/terminados-$cuenta"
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

# 1. The old number is kept by a group of no member, made while the office's
# group still has it, so that no account or group made later takes it (a
# group that has it already, this run's or an earlier leaving's, keeps it);
# the account leaves the group, and the group gets the new number.
guardar_numero() {
  local n=$1 otro x
  anotar_guardian() { echo "$1 $n $nombre_grupo" >>"$guardados" && sync -- "$guardados"; }
  otro=$(getent group | awk -F: -v n="$n" -v o="$nombre_grupo" '$3 == n && $1 != o { print $1; exit }')
  if [ -n "$otro" ]; then
    [ -z "${hecho[guardian:$otro]:-}" ] || es_guardian "$otro" "$n" || anotar_guardian "$otro"
    return 0
  fi
  for x in "$nombre_grupo-$n" "$nombre_grupo-$n"-{2..9}; do
    ! getent group "$x" >/dev/null || continue
    hecho[guardian:$x]=1
    guardar
    groupadd -o -g "$n" -- "$x" 2>/dev/null || continue
    anotar_guardian "$x"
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
  # The account leaves the group's list by name, or, once removed, its name
  # left there with no account (a later account of that name would get the
  # group); a new account of that name is another one, and stays.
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
    libre "$nuevo" || { nuevo=$(numero_libre) && guardar; }
    groupmod -g "$nuevo" -- "$nombre_grupo"
    dice "el grupo $nombre_grupo tenía el número $actual y tiene el $nuevo: cada socio entra de nuevo a su sesión"
  fi
  punto renumerado
  # The folders above the office's (root's alone, as checked) that carried
  # an old number carry the new one.
  encima=()
  for c in "${carpetas[@]}" "${perfiles_ordenados[@]}"; do
    d=$c
    while [ "$d" != / ]; do d=${d%/*} d=${d:-/}; encima+=("$d"); done
  done
  while IFS= read -r -d '' d; do chgrp "$nuevo" -- "$d"; done < <(
    printf '%s\0' "${encima[@]}" | sort -zu | xargs -0 stat --printf '%g %n\0' -- |
      sed -zn -E "s/^($grupo${intermedio:+|$intermedio}) //p")
fi
g=${nombre_grupo:-root}

# 2. The process program ends the account's processes, and outsiders' that
# hold the office's group or a file of it open for writing, with the process
# that started each (an outsider's account stopped whole meanwhile). What it
# ends or lets go is written down as it goes: the next run names it too.
procesos_de terminar --terminados "$estados/terminados-$cuenta"
mapfile -t quedan < <(de_salida queda)
mapfile -t no_vistos < <(de_salida sin-ver)
de_fuera() { awk -v q="$1" '$1 == q && !v[$2]++ { print $2, $3 }' "$estados/terminados-$cuenta" 2>/dev/null; }
mapfile -t terminados < <(de_fuera terminado)
mapfile -t continuados < <(de_fuera continuado)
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
con_lista "terminados también los procesos de otras cuentas que tenían el grupo de la oficina o uno de sus archivos abierto para escribir (lo que $cuenta dejó: una copia setgid, un descriptor), o que los iniciaban:" "${terminados[@]}"
con_lista "siguen, detenidos un momento con los de su cuenta, estos procesos de otras cuentas, que no tenían nada de la oficina:" "${continuados[@]}"
punto procesos

# The state of each regular file of a closed folder (its identity, size and
# times, which a write through any descriptor changes; as the process program
# reads it), noted once.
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
# old one leads nowhere), in a session of its own that outlives root's
# terminal, without the run's lock (its daemon would hold it while mounted).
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

# A folder's or file's ACL entries (as setfacl -m takes them): others'
# read-only ones, carried, into "conservadas"; those not carried (that write,
# his, his groups', an old number's) into "dejadas"; on what he owned, all into
# "suyas", and those carried on another's file into "suyas_de_lectura" too.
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
# Whether a folder has ACL entries (named ones, a mask or defaults).
con_acl() { getfacl -p -c -- "$1" 2>/dev/null | grep -q -E '^(default:|mask:|user:[^:]|group:[^:])'; }
# The entries of a folder, noted before its close drops them.
anotar_lectores() { # CARPETA DONDE: the office's folder CARPETA, whose entries DONDE has
  [ -z "${hecho[acl:$1]:-}" ] || return 0
  lectores "$2"
  lectura[$1]=$conservadas lectura_dejada[$1]=$dejadas lectura_suya[$1]=$suyas
  # Root's own folder keeps its owner's, group's and others' entries as they
  # were (what lets the members in, and what its new files give each).
  [ -z "${modos[$1]:-}" ] || [ -n "${montajes[$1]:-}" ] || ! con_acl "$2" ||
    grupo_acl[$1]=$(getfacl -n -p -c -E -- "$2" | grep -E '^(default:)?group::|^default:(user|other|mask)::' | paste -s -d,)
  hecho[acl:$1]=1
  guardar
}
# ACL entries as the last lines name them, with the names of the accounts and
# groups, each once; in dropped ones ("dejadas", from before the close) the
# leaving account's number is his.
entradas_con_nombre() { # [dejadas]
  local e d tipo id perm n
  tr ',' '\n' | sort -u | while IFS= read -r e; do
    [ -n "$e" ] || continue
    d=
    [[ $e != default:* ]] || d=default: e=${e#default:}
    IFS=: read -r tipo id perm <<<"$e"
    if [ "$tipo" = group ]; then n=$(getent group "$id" | cut -d: -f1 | grep . || echo "$id")
    elif [ "${1:-}" = dejadas ]; then nombre_en n "$id" dueno
    else nombre_en n "$id"; fi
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

# A folder closed: root's, 0700, no ACL entry.
cerrar() { chown root:root -- "$1" && chmod 00700 -- "$1" && setfacl -b -- "$1"; }
# 3. Every old folder closed and moved aside.
# For a mount point, the folder around it is closed, the mount made again, and
# what it holds moved into a fresh folder of root's inside it.
for c in "${carpetas[@]}"; do
  if [ -n "${montajes[$c]:-}" ]; then
    [ -z "${hecho[cerrada:$c]:-}" ] || continue
    arriba=$(dirname -- "$c")
    anotar_lectores "$c" "$arriba"
    cerrar "$arriba"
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
    cerrar "$c"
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

# The new file for a regular file of an old folder, empty until the process
# program copies it: root's own keeps its owner, mode, ACL entries (those not
# carried go below) and group (the new number for an old one); another's is
# root's and the group's, 0660, with what the folder's default entries give.
crear() { # CARPETA ARCHIVO
  local copia=$1/${2##*/} u gr
  read -r u gr < <(stat -c '%u %g' -- "$2")
  if [ "$u" = 0 ] && [ -z "${montajes[$1]:-}" ]; then
    cp --remove-destination --attributes-only --preserve=mode,ownership -- "$2" "$copia"
    [[ " $grupo $intermedio " != *" $gr "* ]] || chgrp "$g" -- "$copia"
  else
    cp --remove-destination --attributes-only -- "$2" "$copia"
    [ -n "${montajes[$1]:-}" ] || chown root:"$g" -- "$copia"
    chmod 0660 -- "$copia"
    # The group writes it, though the default entry of root's folder gives
    # the group only reading of the files that root makes there.
    [[ ,${grupo_acl[$1]:-}, != *,default:group::?-?,* ]] || setfacl -n -m group::rw- -- "$copia"
  fi
}
# The files the process program copies (its triples: the state noted at the
# close, the old file, the new one), each one's folder, and who holds each
# for writing as its lines say ("pid number" a line).
trios=() copias_c=()
declare -A tienen=() vivos=()
de_la_lista() { local l; mapfile -t l < <(printf '%s' "$1"); procesos_listados "${l[@]}"; }
# Who holds file I for writing, as the messages say it: the holders, or that
# none of the processes seen does (every thread's descriptors and mappings
# were read), and those that could not be seen.
quienes_lo_tienen() { # I
  if [ -n "${tienen[$1]:-}${vivos[$1]:-}" ]; then echo "lo tienen abierto:"; de_la_lista "${tienen[$1]:-}${vivos[$1]:-}"
  elif [ ${#no_vistos[@]} -gt 0 ]; then echo "ninguno de los procesos que se vieron lo tiene abierto para escribir"
  else echo "ningún proceso lo tiene abierto para escribir (se vieron todos, y de cada hilo sus descriptores y sus mapeos)"; fi
  [ ${#no_vistos[@]} = 0 ] || { echo "  y no se pudieron ver del todo estos procesos:"; sin_ver "${no_vistos[@]}"; }
}
# Each line of the process program's copy, said as it comes (its usage text
# tells them), and each copy's state.
al_copiar() { # LINE
  local que i p u f c
  read -r que i p u <<<"$1"
  f=${trios[i * 3 + 1]:-} c=${copias_c[i]:-}
  case $que in
    listado) tienen=() vivos=() no_vistos=() ;;
    sin-ver) no_vistos+=("$1") ;;
    tiene | terminado) tienen[$i]+="$p $u"$'\n' ;;
    queda) vivos[$i]+="$p $u"$'\n' ;;
    cambio) dice "$(ver "$f") cambió después de cerrar su carpeta, por un descriptor abierto de antes; $(quienes_lo_tienen "$i")" ;;
    quieto)
      dice "$(ver "$f") se copió como quedó cuando dejó de cambiar"
      avisos[$c]+="  $(ver "$c/${f##*/}") se copió como quedó $(ver "$f") cuando dejó de cambiar: cambió después de cerrar su carpeta, por un descriptor abierto de antes"$'\n' ;;
    sigue)
      if [ -n "${tienen[$i]:-}" ]; then
        dice "$(ver "$f") sigue cambiando después de $espera s, por un descriptor abierto de antes del cierre; root termina los procesos que lo tienen abierto para escribir:"
        de_la_lista "${tienen[$i]}"
        [ -z "${vivos[$i]:-}" ] || { echo "  y no terminaron:"; de_la_lista "${vivos[$i]}"; }
      else
        # With every process seen whole, what still writes it is a
        # descriptor that no process holds.
        dice "$(ver "$f") sigue cambiando después de $espera s, por un descriptor abierto de antes del cierre; $(quienes_lo_tienen "$i")$([ ${#no_vistos[@]} -gt 0 ] || [ -n "${vivos[$i]:-}" ] || echo ": el descriptor que lo escribe no está en ningún proceso (en camino por un socket, o en manos del núcleo)")"
      fi ;;
    copiado)
      dice "$(ver "$f") se copió como estaba; lo que ese descriptor escriba después queda solo en la copia vieja"
      avisos[$c]+="  $(ver "$c/${f##*/}") se copió mientras cambiaba, por un descriptor abierto de antes del cierre: puede estar a medio escribir; lo que se escribió después está solo en $(ver "$f")"$'\n' ;;
    estado) ultima[$f]=${1#estado $i } ultima[$f]=${ultima[$f]#-} ;;
  esac
}

# A new folder, closed, gets the old one's carried entries before any copy,
# so that each file gets what the defaults give: the access ones behind a
# mask that lets nothing through until its mode opens it. The owner's,
# group's and others' entries are the old ones of root's own folder; else
# the group has full rights, and others none.
entradas_de_antes() { # CARPETA
  local e es acceso= defecto=
  local -A b=([group]=group::rwx [default:user]=default:user::rwx [default:group]=default:group::rwx [default:other]=default:other::---)
  IFS=, read -r -a es <<<"${lectura[$1]:-},${grupo_acl[$1]:-}"
  for e in "${es[@]}"; do
    case $e in
      '') ;;
      group::* | default:user::* | default:group::* | default:other::*) b[${e%%::*}]=$e ;;
      default:*) defecto+=,$e ;;
      *) acceso+=,$e ;;
    esac
  done
  [ -z "$acceso" ] && [ -z "${grupo_acl[$1]:-}" ] || acceso+=,${b[group]},mask::---
  [ -z "$defecto" ] && [[ ${grupo_acl[$1]:-} != *default:* ]] ||
    defecto+=,${b[default:user]},${b[default:group]},${b[default:other]}
  e=$acceso$defecto
  [ -z "$e" ] || setfacl -m "${e#,}" -- "$1"
}
# Anything at the office's name CARPETA that this leaving did not make (root
# made it by hand, say) is closed and moved aside as CARPETA.ajena-<account>-
# <date> (-2, -3... when taken); the last lines name it and what it held.
apartar() { # CARPETA [cambiada: the one this leaving made, changed by someone else]
  local c=$1 a b n=1
  b=$c.ajena-$cuenta-$(date +%Y%m%d-%H%M%S) a=$b
  while [ -e "$a" ] || [ -L "$a" ]; do n=$((n + 1)) a=$b-$n; done
  ajenas[$c]+=$a$'\n'
  guardar
  [ ! -d "$c" ] || [ -L "$c" ] || cerrar "$c"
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
# its device and inode, written down), or else one made now beside it under a
# name of its own and moved there; another that is there goes aside first.
nueva_carpeta() { # CARPETA
  local c=$1 t
  if [ -n "${propias[$c]:-}" ] && [ -d "$c" ] && [ ! -L "$c" ] && [ "$(stat -c '%d %i' -- "$c")" = "${propias[$c]}" ]; then
    # Still closed (or being opened by this leaving): it goes on from there.
    # Its mode shows its ACL mask, if any, as the group's bits: at 0700 no
    # entry lets anyone in.
    [ -z "${hecho[abriendo:$c]:-}" ] && [ "$(stat -c '%u %g %a' -- "$c")" != "0 0 700" ] || return 0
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
  [ -d "$t" ] || install -d -m 0700 -- "$t"
  cerrar "$t"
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
declare -A copiados_en=() clases=([l]="un enlace" [d]="una carpeta" [p]="una tubería")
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
      cerrar "$arriba"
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
    if [ "$tipo" = f ]; then
      crear "$c" "$f"
      trios+=("${notas[$c/${f##*/}]:-}" "$f" "$c/${f##*/}") copias_c+=("$c") copiados=$((copiados + 1))
      punto copiado
      continue
    fi
    que=${clases[$tipo]:-no es un archivo común}
    # The mount shows every name as one account's: no owner is told there.
    de=
    [ -n "${montajes[$c]:-}" ] || { nombre_en de "$dueno" dueno; ver "$de" de; de=", de $de"; }
    nombre=${f##*/}
    if [ -n "${cfgs[$c/$nombre]:-}" ]; then
      linea_nueva=$(linea_de_root install -o root -g "$g" -m 0660 -- "$plantilla" "$c/$nombre")
      [ -z "${montajes[$c]:-}" ] || linea_nueva="$(linea_de_root cp -- "$plantilla" "$c/$nombre") && $(linea_de_root chmod 0660 -- "$c/$nombre")"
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
# The process program copies them, and those changed after their folder
# closed (by a descriptor held from before) again until each keeps still, in
# one wait of QUENDA_BAJA_ESPERA seconds; then it ends their writers.
espera=${QUENDA_BAJA_ESPERA:-30}
[ ${#trios[@]} = 0 ] || al_leer=al_copiar ayudar copiar --espera "$espera" -- "${trios[@]}"
for c in "${llenas[@]}"; do
  # The old files' read-only ACL entries (the mount keeps none), and the last
  # lines' word on them; of those on his files, each that the defaults do not
  # give is named, with root's line for those the office may have set.
  archivos_leidos=0 archivos_suyos=0 conservadas_en= dejadas_en= suyas_en= que= de_root=
  if [ -z "${montajes[$c]:-}" ]; then
    lugar=$c
    while IFS= read -r -d '' f; do
      lectores "$f"
      [ -z "$conservadas" ] || { setfacl -n -m "$conservadas" -- "$c/${f##*/}"; archivos_leidos=$((archivos_leidos + 1)); }
      # Root's own file kept its entries: those not carried go.
      [ -z "$dejadas" ] || [ "$(stat -c %u -- "$f")" != 0 ] || setfacl -n -x "$(sed -E 's/:[^:,]*(,|$)/\1/g' <<<"$dejadas")" -- "$c/${f##*/}"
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
    lugar=$(dirname -- "$c")
  fi
  [ -z "${lectura[$c]:-}" ] || que="la carpeta: $(entradas_con_nombre <<<"${lectura[$c]}")"
  [ -z "$conservadas_en" ] || que+="${que:+; }$archivos_leidos archivos: $(entradas_con_nombre <<<"$conservadas_en")"
  acls[$c]=
  [ -z "$que" ] || acls[$c]+="  $(ver "$lugar") tiene las entradas de ACL de solo lectura que la oficina había dado ($que)"$'\n'
  dejadas_en+=${lectura_dejada[$c]:+${dejadas_en:+,}}${lectura_dejada[$c]:-}
  [ -z "$dejadas_en" ] ||
    acls[$c]+="  $(ver "$lugar") no tiene ya estas entradas de ACL de lo anterior, que dejaban escribir o eran de $cuenta o de un grupo suyo: $(entradas_con_nombre dejadas <<<"$dejadas_en")"$'\n'
  que=
  [ -z "${lectura_suya[$c]:-}" ] || que="la carpeta, que era suya: $(entradas_con_nombre dejadas <<<"${lectura_suya[$c]}")"
  [ -z "$suyas_en" ] || que+="${que:+; }$archivos_suyos archivos: $(entradas_con_nombre dejadas <<<"$suyas_en")"
  if [ -n "$que" ] && [ -n "$de_root" ]; then
    acls[$c]+="  $(ver "$lugar") no tiene ya las entradas de ACL puestas en archivos de $cuenta ($que): cualquiera de ellas la pudo poner $cuenta; de estas líneas, root corre solo las de las entradas que sabe que puso la oficina (una entrada por defecto de la carpeta, setfacl -d -m, la tiene cada archivo nuevo, también después de la próxima baja):"$'\n'"$de_root"
  elif [ -n "$que" ]; then
    acls[$c]+="  $(ver "$lugar") no tiene ya las entradas de ACL puestas en archivos de $cuenta, que esa cuenta pudo poner ($que)"$'\n'
  fi
  # On the disk before anyone works on them (a file that could not be copied
  # stopped the run before: the same line goes on from there).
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
  d=$c modo=${modos[$c]:-02770}
  [ -z "${montajes[$c]:-}" ] || d=${c%/*} modo=${arriba_modo[$c]}
  chown root:"$g" -- "$d"
  chmod "$modo" -- "$d"
  # The entries behind the mask that the mode sets, which lets no more through.
  [ -z "${lectura[$c]:-}" ] || setfacl -n -m "${lectura[$c]}" -- "$d"
  if [ "$d" = "$c" ]; then dice "$(ver "$c") nueva, del grupo $g$([ "$modo" = 02770 ] || echo ", con el modo que root le había dado (${modo#0})")"; else dice "$(ver "$d") del grupo $g, con su modo de antes ($modo)"; fi
  hecho[abierta:$c]=1
  guardar
  punto abierta
done
no_copiados=
for c in "${carpetas[@]}"; do no_copiados+=${listas[$c]:-}; done
[ -z "$no_copiados" ] || printf '%s' "$no_copiados" | en_su_lugar "$lista_archivo"
punto abiertas
# A file written after its last copy (through a descriptor that no listing
# could reach in time: a chain of processes that fork and end, say) is named
# last, with where those writes went.
pares=() fs=() salida=()
for f in "${!ultima[@]}"; do [ -z "${ultima[$f]}" ] || { pares+=("${ultima[$f]}" "$f"); fs+=("$f"); }; done
[ ${#pares[@]} = 0 ] || ayudar comparar -- "${pares[@]}"
for i in $(de_salida cambio); do
  f=${fs[i]}
  for c in "${carpetas[@]}"; do
    [[ $f == "${viejas[$c]}/"* ]] &&
      avisos[$c]+="  $(ver "$c/${f##*/}") se copió, y después $(ver "$f") cambió, por un descriptor abierto de antes del cierre: lo que se escribió después de la copia está solo en $(ver "$f")"$'\n'
  done
done
# What finished, so that the same line run again changes nothing.
fin=$(date +%Y%m%d-%H%M%S)
declare -p uid fecha fin perfiles_ordenados nombre_grupo | en_su_lugar "$estados/terminada-$cuenta"
desmarcar
rm -f -- "$estado" "$estados/montaje.registro" "$estados/terminados-$cuenta"
sync -- "$estados"
cambiando=0
dice "listo; las carpetas anteriores se borran cuando la oficina ya trabajó en las nuevas"
# Last, where root reads it: each folder's lines of a kind, under their
# heading: what was not copied as it was, the ACL entries, and what stood at
# an office folder's name and was not this leaving's.
declare -A apartadas=()
for c in "${carpetas[@]}"; do
  while IFS= read -r a; do
    [ -n "$a" ] && { [ -e "$a" ] || [ -L "$a" ]; } || continue
    apartadas[$c]+="  $(ver "$a"), cerrada: estaba en el lugar de $(ver "$c") y no la hizo esta baja, o alguien le cambió el dueño, el grupo o el modo mientras esta baja la llenaba; $(que_tenia "$a")"$'\n'
  done <<<"${ajenas[$c]:-}"
done
for t in "avisos|lo que no se copió como estaba al cerrar su carpeta:" "acls|las entradas de ACL de lo anterior:" \
  "apartadas|lo que quedó aparte (lo de la oficina está en las carpetas nuevas; si algo de eso hace falta, root lo copia):"; do
  declare -n de_cada=${t%%|*}
  aviso=
  for c in "${carpetas[@]}"; do aviso+=${de_cada[$c]:-}; done
  [ -z "$aviso" ] || { dice "${t#*|}"; printf '%s' "$aviso"; }
done
# The file server's step, for a folder on its mount: its line starts in the
# server's own folder, so that pasted here it stops there (or, where this
# computer has a folder of that name, at a check that only this one fails).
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
