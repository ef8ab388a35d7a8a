#!/usr/bin/env bash
# Checks that scripts/trabajos.sh (read by the shell scripts that compile) and
# scripts/comprobar-archivos.py take the same values of QUENDA_TRABAJOS: each
# wrong value ends both with the same one-line message, which quotes the value,
# and exit status 1; a right one, or none, gives both the same count, also when
# the processors this process may use are fewer than the computer's (taskset).
# Prints "N passed, N failed"; exit status 1 on a failure.
#   scripts/comprobar-trabajos.sh [PYTHON]     (default: python3)
set -uo pipefail
raiz=$(cd "$(dirname "$0")/.." && pwd)
python=${1:-python3}
# The Python script's count: it runs as itself up to where it reads the build
# folder (here one that does not exist), and the count it took is printed then.
# A refused value ends it before, with its own message and exit status.
contar_py='
import sys
script = sys.argv[1]
sys.argv = [script, sys.argv[2]]
g = {"__name__": "__main__", "__file__": script}
try:
    exec(compile(open(script).read(), script, "exec"), g)
except FileNotFoundError:
    print(g["a_la_vez"])
'
# nproc lets OMP_NUM_THREADS and OMP_THREAD_LIMIT change its count; they are no part of this check.
unset OMP_NUM_THREADS OMP_THREAD_LIMIT
pasados=0
fallidos=0
comprobar() {  # VALUE EXPECTED_COUNT (empty: refused) [COMMAND THAT RUNS BOTH, e.g. taskset -c 0]
  local valor=$1 esperado=$2 sh py rc_sh rc_py
  shift 2
  # shellcheck disable=SC2016  # the child shell expands them
  sh=$(QUENDA_TRABAJOS=$valor "$@" bash -c '. "$0"; echo "$trabajos"' "$raiz/scripts/trabajos.sh" 2>&1)
  rc_sh=$?
  py=$(QUENDA_TRABAJOS=$valor "$@" "$python" -c "$contar_py" "$raiz/scripts/comprobar-archivos.py" \
    "$raiz/no-existe" 2>&1)
  rc_py=$?
  if { [ -n "$esperado" ] && [ "$rc_sh" = 0 ] && [ "$sh" = "$esperado" ] && [ "$rc_py" = 0 ] &&
       [ "$py" = "$esperado" ]; } ||
     { [ -z "$esperado" ] && [ "$rc_sh" = 1 ] && [ "$rc_py" = 1 ] &&
       [ "$sh" = "QUENDA_TRABAJOS must be a whole number above zero, not '$valor'" ] && [ "$py" = "$sh" ]; }; then
    pasados=$((pasados + 1))
  else
    fallidos=$((fallidos + 1))
    printf 'FAILED: QUENDA_TRABAJOS=[%s]%s: shell (%s) %s; python (%s) %s\n' "$valor" "${*:+ under $*}" \
      "$rc_sh" "$sh" "$rc_py" "$py"
  fi
}
for v in x 0 00 -1 ' 3' '3 ' $'\t3' $'3\n' +3 '٣' $'\xff'; do comprobar "$v" ""; done
comprobar 2 2
comprobar 007 7
comprobar "" "$(nproc)"
# One per core counts the processors this process may use: under taskset, the
# first of those alone (the computer may have more).
if command -v taskset >/dev/null; then
  primero=$(sed -n 's/^Cpus_allowed_list:[[:space:]]*\([0-9]*\).*/\1/p' /proc/self/status)
  comprobar "" 1 taskset -c "$primero"
fi
echo "$pasados passed, $fallidos failed"
[ "$fallidos" = 0 ]
