#!/usr/bin/env bash
# Checks that the compile batches follow the sources with no manual step: in a
# copy of this source tree it builds the platform library with
# scripts/build.sh, then builds it again after each of three changes:
#   1. a new source file (its function is in the library),
#   2. a file that gains a file-scope helper of the same name as a helper of
#      another file of its batch (the two must share a batch before, and be in
#      different batches after),
#   3. a deleted source file (its function is gone from the library).
# Each build must succeed. Prints "N passed, N failed"; exit status 1 on a failure.
#   scripts/comprobar-lotes.sh     (one compile job per core, or QUENDA_TRABAJOS=N)
set -euo pipefail
raiz=$(cd "$(dirname "$0")/.." && pwd)
# shellcheck source=scripts/trabajos.sh
. "$raiz/scripts/trabajos.sh"
tmp=$(mktemp -d /tmp/quenda-lotes.XXXXXX)
trap 'rm -rf "$tmp"' EXIT
copia=$tmp/fuente
mkdir -p "$copia"
(cd "$raiz" && git ls-files -z --cached --others --exclude-standard |
  while IFS= read -r -d '' f; do [ -e "$f" ] && printf '%s\0' "$f"; done |
  tar --null -T - -cf -) | tar -xf - -C "$copia"

pasados=0
fallidos=0
resultado() {
  if [ "$2" = 0 ]; then
    pasados=$((pasados + 1))
    echo "ok: $1"
  else
    fallidos=$((fallidos + 1))
    echo "FAILED: $1"
  fi
}
construir() {
  (cd "$copia" && QUENDA_TRABAJOS=$trabajos scripts/build.sh quenda_platform >"$tmp/build.log" 2>&1) ||
    { tail -n 30 "$tmp/build.log"; return 1; }
}
simbolos() { nm -C "$copia/build/libquenda_platform.a" 2>/dev/null | grep -c " T $1()" || true; }
# The batch that holds a file, as the plan lists it.
lote_de() { grep -n "/platform/$1	\|/platform/$1\$" "$copia/build/lotes/plan.txt" | cut -d: -f1 || true; }

construir || { echo "the copy does not build"; echo "0 passed, 1 failed"; exit 1; }

# A small source file of the copy: function $2 returns its unnamed-namespace helper $3.
fuente() {
  printf 'namespace {\nint %s() { return 1; }\n} // namespace\nint %s() { return %s(); }\n' "$3" "$2" "$3" \
    >"$copia/platform/$1"
}

# Two small new files whose names sort before every other file of the folder:
# the batching takes the files in that order, so the first one opens the
# library's first batch and the second one joins it.
fuente 0LotesUno.cpp zzLotesUno ayudaLotesUno
fuente 0LotesDos.cpp zzLotesDos ayudaLotesDos
r=0
construir && [ "$(simbolos zzLotesUno)" = 1 ] && [ "$(simbolos zzLotesDos)" = 1 ] || r=1
resultado "new source files are built into the library" $r

# The second file now defines the first one's helper too: in one batch that is
# a redefinition, so the batches must part them. That proves something only
# when they shared a batch before.
r=0
uno=$(lote_de 0LotesUno.cpp)
if [ -z "$uno" ] || [ "$uno" != "$(lote_de 0LotesDos.cpp)" ]; then
  echo "the two new files were not put in one batch"
  r=1
fi
fuente 0LotesDos.cpp zzLotesDos ayudaLotesUno
construir && [ "$(lote_de 0LotesUno.cpp)" != "$(lote_de 0LotesDos.cpp)" ] && [ "$(simbolos zzLotesDos)" = 1 ] || r=1
resultado "a file that gains a clashing helper leaves its batch" $r

r=0
rm "$copia/platform/0LotesUno.cpp"
construir && [ "$(simbolos zzLotesUno)" = 0 ] && [ -z "$(lote_de 0LotesUno.cpp)" ] || r=1
resultado "a deleted source file leaves the library" $r

echo "$pasados passed, $fallidos failed"
[ "$fallidos" = 0 ]
