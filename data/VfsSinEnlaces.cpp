#include "data/VfsSinEnlaces.h"

#include <cerrno>
#include <fcntl.h>
#include <mutex>
#include <sqlite3.h>
#include <sys/stat.h>
#include <unistd.h>

namespace VfsSinEnlaces {

namespace {

sqlite3_vfs propio;
int (*nombreCompleto)(sqlite3_vfs*, const char*, int, char*) = nullptr;
int (*abrir)(sqlite3_vfs*, sqlite3_filename, sqlite3_file*, int, int*) = nullptr;

// The system's own resolution of the name, which says when it met a link:
// such a path is refused as the no-follow flag refuses it.
int sinEnlaces(sqlite3_vfs* vfs, const char* nombre, int largo, char* salida) {
    const int r = nombreCompleto(vfs, nombre, largo, salida);
    return r == SQLITE_OK_SYMLINK ? SQLITE_CANTOPEN_SYMLINK : r;
}

// Run by root, a journal is opened only when it is root's and no other
// account may write it: the engine reads a journal to undo a change left
// halfway, and makes it by name without refusing one that is there. One
// still to be made is made here first, so that the engine opens root's file
// and not one that another account made in the moment between (in a folder
// with the sticky bit, others cannot then move it away).
bool diarioDeRoot(const char* nombre, int flags) {
    const int d = ::open(nombre, O_RDWR | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC | ((flags & SQLITE_OPEN_CREATE) ? O_CREAT : 0),
                         0600);
    if (d < 0) return errno == ENOENT; // the engine finds nothing there either
    struct stat s {};
    const bool bien = ::fstat(d, &s) == 0 && S_ISREG(s.st_mode) && s.st_uid == 0 && !(s.st_mode & (S_IWGRP | S_IWOTH));
    ::close(d);
    return bien;
}

int abrirSinAjenos(sqlite3_vfs* vfs, sqlite3_filename nombre, sqlite3_file* archivo, int flags, int* salida) {
    if (nombre && (flags & (SQLITE_OPEN_MAIN_JOURNAL | SQLITE_OPEN_WAL)) && ::geteuid() == 0 &&
        !diarioDeRoot(nombre, flags)) {
        archivo->pMethods = nullptr;
        return SQLITE_CANTOPEN;
    }
    return abrir(vfs, nombre, archivo, flags, salida);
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
        abrir = sistema->xOpen;
        propio.xOpen = abrirSinAjenos;
        sqlite3_vfs_register(&propio, 1);
    });
}

} // namespace VfsSinEnlaces
