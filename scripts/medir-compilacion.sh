#!/usr/bin/env bash
# Measures what the README's two commands cost a new office: from a fresh
# clone of REVISION (default HEAD) with an empty compiler cache it times
#   1. scripts/run.sh up to the program's main window (packages already installed),
#   2. a rebuild of the program after an edit of one file (caratula/FrmCaratula.cpp),
#   3. scripts/build.sh without arguments (program, tests and benchmarks) from another
#      fresh clone and another empty cache,
# and compares the CPU time (user and system of every process of the build) with
# compiling and linking a one-file Qt Widgets program with the same flags.
# A measurement, not a test: run it on an otherwise idle machine.
#   scripts/medir-compilacion.sh [REVISION] [--conservar]
# With --conservar the temporary folder (clones and caches) is kept and named.
set -euo pipefail
origen=$(cd "$(dirname "$0")/.." && pwd)
revision=HEAD
conservar=0
for a in "$@"; do
  case "$a" in
    --conservar) conservar=1 ;;
    *) revision=$a ;;
  esac
done
commit=$(git -C "$origen" rev-parse --verify "$revision^{commit}")
# The clones' builds take QUENDA_TRABAJOS too: a wrong value stops here, before anything is installed.
# shellcheck source=scripts/trabajos.sh
. "$origen/scripts/trabajos.sh"
"$origen/scripts/deps.sh"
command -v xwininfo >/dev/null || { echo "xwininfo (x11-utils) is needed to see the main window" >&2; exit 1; }

tmp=$(mktemp -d /tmp/quenda-medir.XXXXXX)
xpid=
limpiar() {
  [ -n "$xpid" ] && kill "$xpid" 2>/dev/null || true
  if [ "$conservar" = 1 ]; then echo "kept: $tmp"; else rm -rf "$tmp"; fi
}
trap limpiar EXIT

# Runs a command and prints "wall user system" in seconds: the command's own
# CPU and that of every process it waited for (compilers, moc, linker).
medir() {
  python3 - "$@" <<'EOF'
import resource, subprocess, sys, time
t = time.monotonic()
r = subprocess.run(sys.argv[1:], stdout=subprocess.DEVNULL)
w = time.monotonic() - t
u = resource.getrusage(resource.RUSAGE_CHILDREN)
print(f"{w:.1f} {u.ru_utime:.1f} {u.ru_stime:.1f}")
sys.exit(r.returncode)
EOF
}

clonar() {
  git clone -q --no-local "$origen" "$1"
  git -C "$1" checkout -q "$commit"
}

# The reference: one file, a QApplication and a QLabel, built as the program is
# (same build type and warnings), without the compiler cache.
mkdir -p "$tmp/uno"
cat >"$tmp/uno/main.cpp" <<'EOF'
#include <QApplication>
#include <QLabel>
int main(int argc, char* argv[]) {
    QApplication app(argc, argv);
    QLabel etiqueta(QStringLiteral("Hola"));
    etiqueta.show();
    return app.exec();
}
EOF
cat >"$tmp/uno/CMakeLists.txt" <<'EOF'
cmake_minimum_required(VERSION 3.25)
project(uno LANGUAGES CXX)
set(CMAKE_CXX_STANDARD 20)
find_package(Qt6 REQUIRED COMPONENTS Widgets)
add_compile_options(-Wall -Wextra)
add_executable(uno main.cpp)
target_link_libraries(uno PRIVATE Qt6::Widgets)
EOF
cmake -S "$tmp/uno" -B "$tmp/uno/build" -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
read -r uno_w uno_u uno_s < <(medir cmake --build "$tmp/uno/build")

# 1. scripts/run.sh to the main window, on a display of its own.
clonar "$tmp/a"
export CCACHE_DIR="$tmp/ccache-a"
export HOME="$tmp/casa" XDG_CONFIG_HOME="$tmp/casa/.config" XDG_DATA_HOME="$tmp/casa/.local/share"
mkdir -p "$HOME"
pantalla=:$((90 + RANDOM % 100))
Xvfb "$pantalla" -screen 0 1280x1024x24 >/dev/null 2>&1 &
xpid=$!
sleep 1
inicio=$(date +%s.%N)
(cd "$tmp/a" && DISPLAY=$pantalla QT_QPA_PLATFORM=xcb medir scripts/run.sh >"$tmp/run.medida" 2>"$tmp/run.log") &
runpid=$!
ventana=
while kill -0 "$runpid" 2>/dev/null; do
  if DISPLAY=$pantalla xwininfo -root -tree 2>/dev/null | grep -q '"[^"]*QUENDA[^"]*"'; then
    ventana=$(python3 -c "import sys; print(f'{float(sys.argv[2]) - float(sys.argv[1]):.1f}')" "$inicio" "$(date +%s.%N)")
    break
  fi
  sleep 0.2
done
# The program's end ends run.sh, which then gives its CPU time (the build's).
descendientes() { for c in $(pgrep -P "$1"); do echo "$c"; descendientes "$c"; done; }
for p in $(descendientes "$runpid"); do
  [ "$(cat "/proc/$p/comm" 2>/dev/null)" = quenda ] && kill "$p" 2>/dev/null || true
done
wait "$runpid" 2>/dev/null || true
[ -n "$ventana" ] || { cat "$tmp/run.log" >&2; echo "the main window did not appear" >&2; exit 1; }
read -r a_w a_u a_s <"$tmp/run.medida"

# 2. One edited file: rebuild and relink the program.
touch "$tmp/a/caratula/FrmCaratula.cpp"
read -r e_w e_u e_s < <(cd "$tmp/a" && medir scripts/build.sh quenda) || true

# Another checkout of the same revision, on the cache that the first one filled:
# the compiler cache must serve it.
clonar "$tmp/a2"
ccache -z >/dev/null
read -r c_w c_u c_s < <(cd "$tmp/a2" && medir scripts/build.sh quenda quenda_configuracion)
aciertos=$(ccache --print-stats | awk -F'\t' '$1=="direct_cache_hit"{d=$2} $1=="preprocessed_cache_hit"{p=$2} $1=="cache_miss"{m=$2} END{printf "%d of %d", d+p, d+p+m}')

# 3. Everything, from another fresh clone and an empty cache.
clonar "$tmp/b"
export CCACHE_DIR="$tmp/ccache-b"
read -r b_w b_u b_s < <(cd "$tmp/b" && medir scripts/build.sh)

python3 - "$commit" "$(nproc)" "$(cut -d' ' -f1-3 /proc/loadavg)" \
  "$aciertos" "$uno_w" "$uno_u" "$uno_s" "$ventana" "$a_w" "$a_u" "$a_s" "$e_w" "$c_w" "$b_w" "$b_u" "$b_s" <<'EOF'
import sys
c, n, carga, aciertos = sys.argv[1:5]
uno_w, uno_u, uno_s, ventana, a_w, a_u, a_s, e_w, c_w, b_w, b_u, b_s = map(float, sys.argv[5:])
uno = uno_u + uno_s
def m(s): return f"{int(s // 60)} min {s % 60:04.1f} s"
print(f"revision {c[:10]}, {n} cores, load average at the end {carga}")
print(f"one-file Qt Widgets program: {uno:.1f} s CPU ({uno_w:.1f} s wall)")
print(f"scripts/run.sh to the main window (packages installed): {m(ventana)}")
print(f"  its CPU time: {a_u + a_s:.0f} s "
      f"(user {a_u:.0f}, system {a_s:.0f}) = {(a_u + a_s) / uno:.0f} x the one-file program")
print(f"edit of caratula/FrmCaratula.cpp, rebuild and relink: {e_w:.1f} s")
print(f"the program in another checkout on the same compiler cache: {c_w:.1f} s, {aciertos} compilations from the cache")
print(f"scripts/build.sh (program, tests, benchmarks): {m(b_w)} wall, {b_u + b_s:.0f} s CPU "
      f"(user {b_u:.0f}, system {b_s:.0f}) = {(b_u + b_s) / uno:.0f} x the one-file program")
EOF
