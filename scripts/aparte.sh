# Sourced by the scripts that act as throw-away accounts (the leaving's test
# and its benchmark), run as root in a mount namespace of their own: the
# computer's accounts, folders and mounts stay as they are.

# A copy of /etc (with an /etc/fstab of no lines: the computer's may name the
# same points) and an empty /srv and /var/lib, in folder CARPETA, put over the
# computer's.
montar_aparte() { # CARPETA
  cp -a /etc "$1/etc"
  : >"$1/etc/fstab"
  mkdir "$1/srv" "$1/varlib"
  mount --bind "$1/etc" /etc
  mount --bind "$1/srv" /srv
  mount --bind "$1/varlib" /var/lib
}

# The first of N numbers in a row that no account or group has, from DESDE
# on by tens.
numeros_libres() { # DESDE N
  local b=$1
  while getent passwd $(seq "$b" $((b + $2 - 1))) >/dev/null || getent group $(seq "$b" $((b + $2 - 1))) >/dev/null; do
    b=$((b + 10))
  done
  echo "$b"
}
