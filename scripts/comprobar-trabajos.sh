#!/usr/bin/env bash
# Checks that scripts/trabajos.sh (read by the shell scripts that compile) and
# scripts/comprobar-archivos.py take the same values of QUENDA_TRABAJOS: each
# wrong value ends both with the same one-line message and exit status 1, and a
# right one gives the count. Prints "N passed, N failed"; exit status 1 on a failure.
#   scripts/comprobar-trabajos.sh [PYTHON]     (default: python3)
set -uo pipefail
raiz=$(cd "$(dirname "$0")/.." && pwd)
python=${1:-python3}
mensaje="QUENDA_TRABAJOS must be a whole number above zero"
pasados=0
fallidos=0
comprobar() {  # VALUE EXPECTED_COUNT (empty: refused)
  local sh py rc_sh rc_py
  sh=$(QUENDA_TRABAJOS=$1 bash -c '. "$0"; echo "$trabajos"' "$raiz/scripts/trabajos.sh" 2>&1)
  rc_sh=$?
  # A refused value ends the Python script before it reads the build folder, which
  # here does not exist: what it says then is the message or the missing folder.
  py=$(QUENDA_TRABAJOS=$1 "$python" "$raiz/scripts/comprobar-archivos.py" "$raiz/no-existe" 2>&1 | tail -n 1)
  rc_py=$?  # the Python one's, through pipefail
  if { [ -n "$2" ] && [ "$rc_sh" = 0 ] && [ "$sh" = "$2" ] && [[ $py == *FileNotFoundError* ]]; } ||
     { [ -z "$2" ] && [ "$rc_sh" = 1 ] && [ "$sh" = "$mensaje" ] && [ "$rc_py" = 1 ] && [ "$py" = "$mensaje" ]; }; then
    pasados=$((pasados + 1))
  else
    fallidos=$((fallidos + 1))
    printf 'FAILED: QUENDA_TRABAJOS=[%s]: shell (%s) %s; python (%s) %s\n' "$1" "$rc_sh" "$sh" "$rc_py" "$py"
  fi
}
for v in x 0 00 -1 ' 3' '3 ' +3 '٣'; do comprobar "$v" ""; done
comprobar 2 2
comprobar 007 7
comprobar "" "$(nproc)"
echo "$pasados passed, $fallidos failed"
[ "$fallidos" = 0 ]
