#include "data/VfsSinEnlaces.h"

#include <mutex>
#include <sqlite3.h>

namespace VfsSinEnlaces {

namespace {

sqlite3_vfs propio;
int (*nombreCompleto)(sqlite3_vfs*, const char*, int, char*) = nullptr;

// The system's own resolution of the name, which says when it met a link:
// such a path is refused as the no-follow flag refuses it.
int sinEnlaces(sqlite3_vfs* vfs, const char* nombre, int largo, char* salida) {
    const int r = nombreCompleto(vfs, nombre, largo, salida);
    return r == SQLITE_OK_SYMLINK ? SQLITE_CANTOPEN_SYMLINK : r;
}

} // namespace

void Registrar() {
    static std::once_flag una;
    std::call_once(una, [] {
        sqlite3_vfs* sistema = sqlite3_vfs_find(nullptr);
        if (!sistema) return;
        propio = *sistema; // the same files, locks and data: only the path's resolution differs
        propio.zName = "quenda-sin-enlaces";
        propio.pNext = nullptr;
        nombreCompleto = sistema->xFullPathname;
        propio.xFullPathname = sinEnlaces;
        sqlite3_vfs_register(&propio, 1);
    });
}

} // namespace VfsSinEnlaces
