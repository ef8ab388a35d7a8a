#!/usr/bin/env bash
# Builds QUENDA and runs every test: the database suites run on the embedded
# engine and on a throw-away PostgreSQL cluster that this script starts and
# always stops. The run fails when PostgreSQL cannot be started.
set -euo pipefail
cd "$(dirname "$0")/.."
# A wrong QUENDA_TRABAJOS stops the run before anything is installed.
. scripts/trabajos.sh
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
  # so the socket folder is reached through folders of root's and the server's.
  chown -R postgres:postgres "$tmp/data" "$tmp/sock" "$tmp/registro"
  chmod 755 "$tmp"
  # runuser lives in sbin, which a bare environment's PATH (env -i, cron) may leave out.
  runuser=$(PATH="$PATH:/usr/sbin:/sbin" command -v runuser) || { echo "runuser not found" >&2; exit 1; }
  como=("$runuser" -u postgres --)
fi

parar() {
  "${como[@]}" "$pgbin/pg_ctl" -D "$tmp/data" -m immediate stop >/dev/null 2>&1 || true
  rm -rf "$tmp"
}
trap parar EXIT

# The cluster's locale is the suite's, not the runner's: citext folds text with the
# database's LC_CTYPE, and under C (what an unset LANG gives) lower('Ñ') stays 'Ñ'.
# C.UTF-8 folds accented capitals and is built into the C library (glibc 2.35 on, Debian 12 has 2.36).
"${como[@]}" "$pgbin/initdb" -D "$tmp/data" -U postgres --auth=trust -E UTF8 --locale=C.UTF-8 --no-sync >"$tmp/initdb.log" 2>&1 \
  || { cat "$tmp/initdb.log" >&2; echo "cannot create the PostgreSQL cluster" >&2; exit 1; }
# One database that the server turns away through its pg_hba.conf, for the test of that refusal.
"${como[@]}" sed -i '1i local quenda_no_admitida all reject' "$tmp/data/pg_hba.conf"
"${como[@]}" "$pgbin/pg_ctl" -D "$tmp/data" -l "$tmp/registro/server.log" -w -t 60 \
  -o "-k $tmp/sock -c listen_addresses='' -c fsync=off -c full_page_writes=off -c synchronous_commit=off -c max_connections=300" \
  start >/dev/null || { cat "$tmp/registro/server.log" >&2; echo "cannot start PostgreSQL" >&2; exit 1; }
"${como[@]}" "$pgbin/psql" -h "$tmp/sock" -U postgres -d template1 -qc "CREATE EXTENSION IF NOT EXISTS citext" >/dev/null

export QUENDA_PG_HOST="$tmp/sock" QUENDA_PG_USER=postgres QUENDA_PG_OBLIGATORIO=1 QT_QPA_PLATFORM=offscreen
export QUENDA_PG_BASE_NO_ADMITIDA=quenda_no_admitida
ctest --test-dir build -j"$(nproc)" --output-on-failure --timeout 600
