#!/usr/bin/env python3
"""Checks that every source file compiles on its own.

    scripts/comprobar-archivos.py [BUILD_FOLDER]     (default: build)

The build compiles the files in batches and with a precompiled header; a file
can then lean on an include or a name that another file of its batch, or the
precompiled header, brings. This reads the build's compile commands and
compiles (syntax only) each source of every batch alone, with its batch's
flags but without the precompiled header, one per core at a time (or
QUENDA_TRABAJOS at a time, a whole number above zero, as for the build; unset
or empty, one per core). It prints the files that fail with the compiler's
first lines, and exits 1 when any does.
"""
import concurrent.futures
import json
import os
import re
import shlex
import subprocess
import sys

# The rule and message of scripts/trabajos.sh, checked before anything is read:
# the digits 0-9 only (int() alone would also take " 3", "+3" and the digits of
# other alphabets) and above zero. Cores are counted as nproc counts them: the
# processors this process may use (os.cpu_count() counts every one of the
# computer's, also under taskset or a container's limit). The message quotes
# the value byte for byte, as the shell prints it.
valor = os.environ.get('QUENDA_TRABAJOS', '')
if not valor:
    try:
        a_la_vez = len(os.sched_getaffinity(0))
    except (AttributeError, OSError):
        a_la_vez = os.cpu_count() or 1
elif re.fullmatch(r'[0-9]+', valor) and int(valor) > 0:
    a_la_vez = int(valor)
else:
    sys.stderr.buffer.write(b"QUENDA_TRABAJOS must be a whole number above zero, not '" +
                            os.fsencode(valor) + b"'\n")
    sys.exit(1)

raiz = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))
carpeta = os.path.abspath(sys.argv[1] if len(sys.argv) > 1 else os.path.join(raiz, 'build'))
with open(os.path.join(carpeta, 'compile_commands.json')) as f:
    comandos = json.load(f)


def sin_cabecera_precompilada(args):
    salida = []
    saltar = False
    for i, a in enumerate(args):
        if saltar:
            saltar = False
            continue
        if a == '-include' and i + 1 < len(args) and 'cmake_pch' in args[i + 1]:
            saltar = True
            continue
        if a == '-Winvalid-pch':
            continue
        salida.append(a)
    return salida


trabajos = {}
for c in comandos:
    archivo = c['file']
    args = shlex.split(c['command']) if 'command' in c else c['arguments']
    args = sin_cabecera_precompilada(args)
    i = args.index('-o')
    del args[i:i + 2]
    j = args.index('-c')
    base = args[:j] + ['-fsyntax-only']
    fuentes = [archivo]
    if os.sep + 'lotes' + os.sep in archivo:
        with open(archivo) as f:
            fuentes = [os.path.join(raiz, m) for m in re.findall(r'#include "([^"]+)"', f.read())]
    elif not archivo.startswith(raiz + os.sep) or os.sep + 'build' in archivo[len(raiz):]:
        continue  # generated files: moc, resources
    for fuente in fuentes:
        trabajos[fuente] = (base + ['-c', fuente], c['directory'])


def compilar(fuente):
    args, directorio = trabajos[fuente]
    r = subprocess.run(args, cwd=directorio, capture_output=True, text=True)
    return fuente, r.returncode, r.stderr


fallidos = 0
with concurrent.futures.ThreadPoolExecutor(max_workers=a_la_vez) as grupo:
    for fuente, rc, err in grupo.map(compilar, sorted(trabajos)):
        if rc != 0:
            fallidos += 1
            print(f'== {os.path.relpath(fuente, raiz)}')
            print('\n'.join(err.splitlines()[:8]))
print(f'{len(trabajos) - fallidos} passed, {fallidos} failed')
sys.exit(1 if fallidos else 0)
