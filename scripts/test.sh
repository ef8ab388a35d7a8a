#!/usr/bin/env bash
# Builds QUENDA and runs every test: the database suites run on the embedded
# engine and on a throw-away PostgreSQL cluster that this script starts and
# always stops. The run fails when PostgreSQL cannot be started.
set -euo pipefail
cd "$(dirname "$0")/.."
# A wrong QUENDA_TRABAJOS stops the run before anything is installed.
. scripts/trabajos.sh
# The throw-away cluster's port: PGPORT's, 5432 when unset; a wrong one stops the run here too.
puerto=${PGPORT:-5432}
[[ $puerto =~ ^[1-9][0-9]{0,4}$ ]] && [ "$puerto" -le 65535 ] \
  || { printf "PGPORT must be a port number, not '%s'\n" "$puerto" >&2; exit 1; }
scripts/deps.sh
# A compiler warning fails the build here, and so on CI; scripts/run.sh only shows it.
QUENDA_ERRORES_AVISOS=ON scripts/build.sh

pgbin=$(ls -d /usr/lib/postgresql/*/bin 2>/dev/null | sort -V | tail -n 1)
[ -x "$pgbin/initdb" ] || { echo "PostgreSQL server programs not found" >&2; exit 1; }

tmp=$(mktemp -d /tmp/quenda-pg.XXXXXX)
mkdir -p "$tmp/data" "$tmp/sock" "$tmp/registro"
como=()
if [ "$(id -u)" -eq 0 ]; then
  # The folder in /tmp stays root's: a name made directly in a folder that every
  # account may write is taken only when it is root's or the starting account's,
  # so the socket folder is reached through folders of root's and the server's;
  # the server's account gets only what the server writes.
  chmod 755 "$tmp"
  chown -R postgres:postgres "$tmp/data" "$tmp/sock" "$tmp/registro"
  # runuser lives in sbin, which a bare environment's PATH (env -i, cron) may leave out.
  runuser=$(PATH="$PATH:/usr/sbin:/sbin" command -v runuser) || { echo "runuser not found" >&2; exit 1; }
  como=("$runuser" -u postgres --)
fi

# The cluster listens on that port, named to the server and to the client here, and to the tests'
# profiles through QUENDA_PG_PORT. Run by root, it also listens in the client library's default socket
# folder when that is free for the port, for the test of the ~/.pgpass line that a profile naming that
# folder needs.
comun=/var/run/postgresql
carpetas=$tmp/sock
comun_hecha=0
if [ "$(id -u)" -eq 0 ] && [ ! -e "$comun/.s.PGSQL.$puerto" ] && [ ! -e "$comun/.s.PGSQL.$puerto.lock" ]; then
  if [ ! -e "$comun" ] && install -d -o postgres -g postgres -m 2775 "$comun"; then comun_hecha=1; fi
  if [ -d "$comun" ] && [ "$(stat -c %U "$comun")" = postgres ]; then carpetas=$tmp/sock,$comun; fi
fi

parar() {
  "${como[@]}" "$pgbin/pg_ctl" -D "$tmp/data" -m immediate stop >/dev/null 2>&1 || true
  rm -rf "$tmp"
  if [ "$comun_hecha" = 1 ]; then rmdir "$comun" 2>/dev/null || true; fi
}
trap parar EXIT

# The cluster's locale is the suite's, not the runner's: citext folds text with the
# database's LC_CTYPE, and under C (what an unset LANG gives) lower('Ñ') stays 'Ñ'.
# C.UTF-8 folds accented capitals and is built into the C library (glibc 2.35 on, Debian 12 has 2.36).
"${como[@]}" "$pgbin/initdb" -D "$tmp/data" -U postgres --auth=trust -E UTF8 --locale=C.UTF-8 --no-sync >"$tmp/initdb.log" 2>&1 \
  || { cat "$tmp/initdb.log" >&2; echo "cannot create the PostgreSQL cluster" >&2; exit 1; }
# One database that the server turns away through its pg_hba.conf, for the test of that refusal, and one
# whose role must give its password, for the tests of ~/.pgpass.
"${como[@]}" sed -i -e '1i local quenda_no_admitida all reject' \
  -e '1i local quenda_clave quenda_clave scram-sha-256' "$tmp/data/pg_hba.conf"
arrancar() {
  "${como[@]}" "$pgbin/pg_ctl" -D "$tmp/data" -l "$tmp/registro/server.log" -w -t 60 \
    -o "-p $puerto -k $1 -c listen_addresses='' -c fsync=off -c full_page_writes=off -c synchronous_commit=off -c max_connections=300" \
    start >/dev/null
}
if ! arrancar "$carpetas"; then
  # Another server may have taken the default socket folder's port meanwhile: the cluster does without it.
  [ "$carpetas" != "$tmp/sock" ] || { cat "$tmp/registro/server.log" >&2; echo "cannot start PostgreSQL" >&2; exit 1; }
  echo "PostgreSQL did not start with the socket folder $comun too; starting it without" >&2
  carpetas=$tmp/sock
  arrancar "$carpetas" || { cat "$tmp/registro/server.log" >&2; echo "cannot start PostgreSQL" >&2; exit 1; }
fi
clave=$(od -An -N12 -tx1 /dev/urandom | tr -d ' \n')
"${como[@]}" "$pgbin/psql" -h "$tmp/sock" -p "$puerto" -U postgres -d template1 -v ON_ERROR_STOP=1 -v clave="$clave" -q >/dev/null <<'SQL'
CREATE EXTENSION IF NOT EXISTS citext;
CREATE ROLE quenda_clave LOGIN PASSWORD :'clave';
CREATE DATABASE quenda_clave OWNER quenda_clave;
SQL

export QUENDA_PG_HOST="$tmp/sock" QUENDA_PG_PORT="$puerto" QUENDA_PG_USER=postgres QUENDA_PG_OBLIGATORIO=1 QT_QPA_PLATFORM=offscreen
export QUENDA_PG_BASE_NO_ADMITIDA=quenda_no_admitida
# The role (and its database) whose password ~/.pgpass gives, and every socket folder the server listens in.
export QUENDA_PG_CON_CLAVE="quenda_clave:$clave" QUENDA_PG_CARPETAS="$carpetas"
ctest --test-dir build -j"$(nproc)" --output-on-failure --timeout 600
