#!/usr/bin/env python3
"""Groups the targets' source files into compile batches.

    lotes.py FOLDER

FOLDER/objetivos.txt lists, one target a line separated by tabs, the target's
name, the bytes of source a batch may hold and its source files. The batches
go to FOLDER/plan.txt, one a line: the target's name and the batch's files,
separated by tabs. plan.txt is written only when its text changes: CMake
reads it when it configures and configures again when it changes, so a run
with nothing changed touches nothing, and a file that gains a name another
file of its batch defines regroups the batches at the next build.

Files are taken in the given order and each goes to the first batch of its
target that has room for it (BYTES of source at most; a larger file is a
batch of its own) and defines none of the file-scope names it defines: the
names of an unnamed namespace, of static functions, of classes defined and
names brought in by a using-declaration outside any namespace, and of macros
left defined. Two files that both define a helper `caja` in an unnamed
namespace, for example, never share a batch, so that each file compiles in a
batch as it compiles alone.

The names are read from the code's own layout: a declaration at namespace
scope starts at the first column. Each file's names are kept in
FOLDER/nombres.json with its size and time of change, so a file is read again
only when it changed.
"""
import json
import os
import re
import sys

TIPO = re.compile(r'^(?:template\s*<.*>\s*)?(?:struct|class|union|enum(?:\s+class)?)\s+(\w+)\s*(?:final\s*)?[:{]?')
ALIAS = re.compile(r'^(?:template\s*<.*>\s*)?using\s+(\w+)\s*=')
USO = re.compile(r'^using\s+(?:typename\s+)?[\w:]*::(\w+)\s*;')
NOMBRE = re.compile(r'(\w+)\s*(?:\(|=|\{|\[|;)')
MACRO = re.compile(r'^#\s*define\s+(\w+)')
SIN_MACRO = re.compile(r'^#\s*undef\s+(\w+)')
PALABRAS = {'const', 'constexpr', 'static', 'inline', 'extern', 'thread_local', 'operator', 'if', 'for',
            'while', 'return', 'switch', 'sizeof', 'decltype', 'noexcept', 'alignas', 'Q_DECLARE_METATYPE'}


def nombre_de_declaracion(linea):
    """The name a declaration line at the first column defines, or None."""
    m = TIPO.match(linea) or ALIAS.match(linea) or USO.match(linea)
    if m:
        return m.group(1)
    for m in NOMBRE.finditer(linea):
        if m.group(1) not in PALABRAS:
            return m.group(1)
    return None


SIN_CODIGO = re.compile(r'R"([^(\s]*)\((?:.|\n)*?\)\1"|//[^\n]*|/\*(?:.|\n)*?\*/'
                        r'|"(?:\\.|[^"\\\n])*"|\'(?:\\.|[^\'\\\n])*\'')


def profundidades(texto):
    """Each line of the text, comments and literals blanked, with the brace depth at its start."""
    limpio = SIN_CODIGO.sub(lambda m: re.sub(r'[^\n]', ' ', m.group(0)), texto)
    salida = []
    prof = 0
    for linea in limpio.split('\n'):
        salida.append((linea, prof))
        prof += linea.count('{') - linea.count('}')
    return salida


def nombres(ruta):
    """The file-scope names of a source file that another file of its batch must not define."""
    with open(ruta, encoding='utf-8', errors='replace') as f:
        texto = f.read()
    propios = set()
    macros = set()
    pila = []  # the namespaces open here: (depth inside it, unnamed)
    for linea, prof in profundidades(texto):
        while pila and prof < pila[-1][0]:
            pila.pop()
        if not linea or linea[0] in ' \t/{})':
            continue
        m = MACRO.match(linea)
        if m:
            macros.add(m.group(1))
            continue
        m = SIN_MACRO.match(linea)
        if m:
            macros.discard(m.group(1))
            continue
        if linea.startswith('#'):
            continue
        ambito = pila[-1][0] if pila else 0
        if prof != ambito:
            continue  # inside a function or class body
        m = re.match(r'^(?:inline\s+)?namespace\s*([\w:]*)\s*\{', linea)
        if m:
            pila.append((prof + 1, m.group(1) == ''))
            continue
        if pila and pila[-1][1]:
            n = nombre_de_declaracion(linea)
            if n:
                propios.add(n)
        elif not pila:
            if linea.startswith('static '):
                n = nombre_de_declaracion(linea[len('static '):])
                if n:
                    propios.add(n)
            elif USO.match(linea):
                propios.add(USO.match(linea).group(1))
            else:
                m = TIPO.match(linea)
                if m and not re.match(r'^(?:class|struct|union|enum(?:\s+class)?)\s+\w+\s*;', linea):
                    propios.add(m.group(1))
    return propios | {'#' + m for m in macros}


def agrupar(limite, rutas, nombres_de):
    """The batches of one target's files: lists of paths."""
    lotes = []  # [bytes, names, files]
    for ruta in rutas:
        tam, suyos = nombres_de(ruta)
        for lote in lotes:
            if lote[0] + tam <= limite and not (lote[1] & suyos):
                break
        else:
            lote = [0, set(), []]
            lotes.append(lote)
        lote[0] += tam
        lote[1] |= suyos
        lote[2].append(ruta)
    return [lote[2] for lote in lotes]


def escribir_si_cambia(ruta, texto):
    """Writes the file only when its text changes, so its time stays otherwise."""
    try:
        with open(ruta, encoding='utf-8') as f:
            if f.read() == texto:
                return
    except FileNotFoundError:
        pass
    nuevo = ruta + '.nuevo'
    with open(nuevo, 'w', encoding='utf-8') as f:
        f.write(texto)
    os.replace(nuevo, ruta)


def main():
    carpeta = sys.argv[1]
    ruta_cache = os.path.join(carpeta, 'nombres.json')
    try:
        with open(ruta_cache, encoding='utf-8') as f:
            cache = json.load(f)
    except (FileNotFoundError, ValueError):
        cache = {}
    usados = {}

    def nombres_de(ruta):
        st = os.stat(ruta)
        clave = [st.st_mtime_ns, st.st_size]
        guardado = cache.get(ruta)
        if guardado and guardado[0] == clave:
            suyos = guardado[1]
        else:
            suyos = sorted(nombres(ruta))
        usados[ruta] = [clave, suyos]
        return st.st_size, set(suyos)

    lineas = []
    with open(os.path.join(carpeta, 'objetivos.txt'), encoding='utf-8') as f:
        for linea in f.read().splitlines():
            if not linea:
                continue
            campos = linea.split('\t')
            objetivo, limite, rutas = campos[0], int(campos[1]), campos[2:]
            # A file that is gone (deleted since the last configuration) is
            # left out: CMake configures again for it and lists the target anew.
            for lote in agrupar(limite, [r for r in rutas if os.path.exists(r)], nombres_de):
                lineas.append('\t'.join([objetivo] + lote))
    if usados != cache:
        escribir_si_cambia(ruta_cache, json.dumps(usados, sort_keys=True))
    escribir_si_cambia(os.path.join(carpeta, 'plan.txt'), ''.join(l + '\n' for l in lineas))


if __name__ == '__main__':
    main()
