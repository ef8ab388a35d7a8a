#include "data/VfsSinEnlaces.h"

#include "platform/CarpetaSegura.h"
#include "platform/QuienEscribe.h"

#include <QFile>
#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <map>
#include <memory>
#include <mutex>
#include <sqlite3.h>
#include <sys/stat.h>
#include <unistd.h>
#include <utility>

namespace VfsSinEnlaces {

namespace {

sqlite3_vfs propio;
int (*nombreCompleto)(sqlite3_vfs*, const char*, int, char*) = nullptr;
int (*abrir)(sqlite3_vfs*, sqlite3_filename, sqlite3_file*, int, int*) = nullptr;

// The system calls of the engine's unix files that take a path, as the
// engine makes them by default.
using Abrir = int (*)(const char*, int, int);
using Acceso = int (*)(const char*, int);
using Datos = int (*)(const char*, struct stat*);
using Quitar = int (*)(const char*);
using AbrirCarpeta = int (*)(const char*, int*);
Abrir sistemaAbrir = nullptr;
Acceso sistemaAcceso = nullptr;
Datos sistemaDatos = nullptr;
Quitar sistemaQuitar = nullptr;
AbrirCarpeta sistemaAbrirCarpeta = nullptr;

// A database file as it was judged.
struct Anotado {
    CarpetaSegura::Descriptor carpeta;
    QByteArray nombre;
    dev_t dispositivo = 0;
    ino_t nodo = 0;
};

std::mutex candado;
std::map<QByteArray, std::shared_ptr<const Anotado>> anotados; // by the path handed to the engine
std::function<void(const QString&)> antesDeAbrir;
thread_local QString rechazo;

// What a path the engine asks for is: a noted database file, one of its
// journals (their names are the file's path and a suffix), or neither.
struct Destino {
    std::shared_ptr<const Anotado> de;
    QByteArray nombre; // in the noted folder
    bool diario = false;
};

Destino buscar(const char* ruta) {
    if (!ruta) return {};
    const QByteArray r(ruta);
    const std::lock_guard<std::mutex> cerrado(candado);
    if (anotados.empty()) return {};
    if (const auto it = anotados.find(r); it != anotados.end()) return {it->second, it->second->nombre, false};
    for (const char* sufijo : {"-journal", "-wal", "-shm"}) {
        if (!r.endsWith(sufijo)) continue;
        if (const auto it = anotados.find(r.chopped(static_cast<qsizetype>(std::strlen(sufijo))));
            it != anotados.end())
            return {it->second, it->second->nombre + sufijo, true};
    }
    // The journal of a change across attached files: "<file>-mj" and a few letters.
    const qsizetype mj = r.lastIndexOf("-mj");
    if (mj > 0 && !r.mid(mj).contains('/'))
        if (const auto it = anotados.find(r.left(mj)); it != anotados.end())
            return {it->second, it->second->nombre + r.mid(mj), true};
    return {};
}

QString enPalabras(const char* ruta, const QString& motivo) {
    return QStringLiteral("No se abre el archivo de la base de datos ") + QFile::decodeName(ruta) +
           QStringLiteral(": ") + motivo;
}

// Why what `fd` holds, opened for `d`, is not used; empty when it may be.
QString juzgar(int fd, const Destino& d) {
    struct stat s {};
    if (::fstat(fd, &s) != 0) return CarpetaSegura::Motivo(errno) + QLatin1Char('.');
    if (!S_ISREG(s.st_mode))
        return QStringLiteral("no es un archivo común, y el motor de la base de datos no lo usa.");
    if (::geteuid() == 0 && (s.st_uid != 0 || (s.st_mode & (S_IWGRP | S_IWOTH))))
        return (s.st_uid != 0 ? QStringLiteral("es un archivo de la cuenta \"") +
                                    CarpetaSegura::NombreDeCuenta(s.st_uid) + QLatin1Char('"')
                              : QStringLiteral("es un archivo que otras cuentas pueden modificar (modo %1)")
                                    .arg(s.st_mode & 07777, 4, 8, QLatin1Char('0'))) +
               QStringLiteral(", y el programa iniciado por root no lo usa: otra cuenta decidiría lo que root lee "
                              "o escribe. Si ningún programa está usando la base de datos, quite ese archivo, o pida "
                              "a quien cuida la carpeta que lo quite.");
    if (d.diario) {
        // A database changes through its journal only as the journal's owner
        // could change the database itself.
        struct stat base {};
        if (::fstatat(d.de->carpeta.get(), d.de->nombre.constData(), &base, AT_SYMLINK_NOFOLLOW) != 0)
            return CarpetaSegura::Motivo(errno) + QLatin1Char('.');
        if (const QString r = QuienEscribe::Diario(s, base); !r.isEmpty())
            return QStringLiteral(
                       "el archivo temporal que el motor de la base de datos hace en cada cambio ") +
                   r;
        // A journal is made by the engine under its one name: another name
        // is another file's, which the engine would write over.
        if (s.st_nlink <= 1) return {};
        return QStringLiteral("es el archivo temporal que el motor de la base de datos hace en cada cambio, y "
                              "tiene también otro nombre (un enlace duro): puede ser un archivo de otro lugar, y el "
                              "motor no escribe en él. Si ningún programa está usando la base de datos, quite ese "
                              "nombre, o pida a quien cuida la carpeta que lo quite.");
    }
    if (s.st_dev != d.de->dispositivo || s.st_ino != d.de->nodo)
        return QStringLiteral("ya no es el archivo que el programa comprobó al abrirlo: el archivo o su carpeta "
                              "cambiaron de lugar mientras tanto (otra cuenta pudo ponerlos allí), y el programa no "
                              "lo usa. Vuelva a iniciar el programa; si vuelve a ocurrir, pida a quien cuida la "
                              "carpeta que la revise.");
    if (s.st_nlink > 1 && !(s.st_mode & (S_IWGRP | S_IWOTH)) &&
        !CarpetaSegura::SoloNombresPasajeros(d.de->carpeta.get(), d.nombre, s))
        return QStringLiteral("solo su dueño puede escribirlo y ahora tiene también otro nombre (un enlace duro): "
                              "otra cuenta pudo darle ese nombre para que el programa escriba en un archivo de este "
                              "usuario, y el programa no lo usa. Pida a quien cuida la carpeta que quite el otro "
                              "nombre.");
    return {};
}

// The engine's opening of a file. A noted file or journal is opened in the
// noted folder, never following a link, and judged before the engine gets it.
int abrirAnotado(const char* ruta, int flags, int modo) {
    const Destino d = buscar(ruta);
    if (!d.de) return sistemaAbrir(ruta, flags, modo);
    // The program made the database file before it judged it: the engine
    // never makes one in its place.
    if (!d.diario) flags &= ~(O_CREAT | O_EXCL);
    // Never waiting on what is not a file (a pipe) before it is judged.
    const int fd = ::openat(d.de->carpeta.get(), d.nombre.constData(), flags | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC,
                            static_cast<mode_t>(modo));
    if (fd < 0) {
        const int error = errno;
        if (error == ELOOP || (!d.diario && error == ENOENT)) rechazo = enPalabras(ruta, CarpetaSegura::Motivo(error) + QLatin1Char('.'));
        errno = error;
        return -1;
    }
    if (const QString r = juzgar(fd, d); !r.isEmpty()) {
        ::close(fd);
        rechazo = enPalabras(ruta, r);
        errno = EPERM;
        return -1;
    }
    if (!(flags & O_NONBLOCK)) ::fcntl(fd, F_SETFL, ::fcntl(fd, F_GETFL) & ~O_NONBLOCK);
    return fd;
}

int accesoAnotado(const char* ruta, int modo) {
    const Destino d = buscar(ruta);
    if (!d.de) return sistemaAcceso(ruta, modo);
    return ::faccessat(d.de->carpeta.get(), d.nombre.constData(), modo, AT_SYMLINK_NOFOLLOW);
}

int datosAnotado(const char* ruta, struct stat* s) {
    const Destino d = buscar(ruta);
    if (!d.de) return sistemaDatos(ruta, s);
    return ::fstatat(d.de->carpeta.get(), d.nombre.constData(), s, AT_SYMLINK_NOFOLLOW);
}

int quitarAnotado(const char* ruta) {
    const Destino d = buscar(ruta);
    if (!d.de) return sistemaQuitar(ruta);
    return ::unlinkat(d.de->carpeta.get(), d.nombre.constData(), 0);
}

// The folder that the engine syncs after it makes or removes a journal.
int abrirCarpetaAnotada(const char* ruta, int* fd) {
    const Destino d = buscar(ruta);
    if (!d.de) return sistemaAbrirCarpeta(ruta, fd);
    *fd = ::openat(d.de->carpeta.get(), ".", O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    return *fd >= 0 ? SQLITE_OK : SQLITE_CANTOPEN;
}

// Replaces the engine's system call `nombre` with `propia`, keeping the
// engine's own in `sistema`; false when the engine has no such call.
template <typename F>
bool reemplazar(sqlite3_vfs* vfs, const char* nombre, F& sistema, F propia) {
    sistema = reinterpret_cast<F>(vfs->xGetSystemCall(vfs, nombre));
    return sistema && vfs->xSetSystemCall(vfs, nombre, reinterpret_cast<sqlite3_syscall_ptr>(propia)) == SQLITE_OK;
}

// The system's own resolution of the name, which says when it met a link:
// such a path is refused as the no-follow flag refuses it. A noted path is
// the one that its resolution reached, with no link in it, and is taken as
// it is: its folder is the noted one whatever the path now leads to.
int sinEnlaces(sqlite3_vfs* vfs, const char* nombre, int largo, char* salida) {
    if (const Destino d = buscar(nombre); d.de && !d.diario) {
        const size_t n = std::strlen(nombre);
        if (n + 1 > static_cast<size_t>(largo)) return SQLITE_CANTOPEN;
        std::memcpy(salida, nombre, n + 1);
        return SQLITE_OK;
    }
    const int r = nombreCompleto(vfs, nombre, largo, salida);
    return r == SQLITE_OK_SYMLINK ? SQLITE_CANTOPEN_SYMLINK : r;
}

// Run by root, a journal of a file not noted here is opened only when it is
// root's and no other account may write it: the engine reads a journal to
// undo a change left halfway, and makes it by name without refusing one that
// is there. One still to be made is made here first, so that the engine
// opens root's file and not one that another account made in the moment
// between (in a folder with the sticky bit, others cannot then move it away).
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
    if (nombre && (flags & (SQLITE_OPEN_MAIN_JOURNAL | SQLITE_OPEN_WAL)) && ::geteuid() == 0 && !buscar(nombre).de &&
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
        // The engine's unix files make these calls by path; a path not noted
        // goes on to the engine's own call.
        const bool porCarpeta = sistema->iVersion >= 3 && sistema->xSetSystemCall && sistema->xGetSystemCall &&
                                reemplazar(sistema, "open", sistemaAbrir, &abrirAnotado) &&
                                reemplazar(sistema, "access", sistemaAcceso, &accesoAnotado) &&
                                reemplazar(sistema, "stat", sistemaDatos, &datosAnotado) &&
                                reemplazar(sistema, "unlink", sistemaQuitar, &quitarAnotado) &&
                                reemplazar(sistema, "openDirectory", sistemaAbrirCarpeta, &abrirCarpetaAnotada);
        if (!porCarpeta) {
            // An engine without them: nothing is noted, and it opens by path as it always did.
            for (const char* llamada : {"open", "access", "stat", "unlink", "openDirectory"})
                if (sistema->xSetSystemCall) sistema->xSetSystemCall(sistema, llamada, nullptr);
            sistemaAbrir = nullptr;
        }
        sqlite3_vfs_register(&propio, 1);
    });
}

bool Anotar(const QString& ruta, int carpeta, const QByteArray& nombre, const struct stat& datos) {
    rechazo.clear();
    if (sistemaAbrir) {
        auto a = std::make_shared<Anotado>();
        a->carpeta = CarpetaSegura::Descriptor(::fcntl(carpeta, F_DUPFD_CLOEXEC, 0));
        if (!a->carpeta.valido()) return false;
        a->nombre = nombre;
        a->dispositivo = datos.st_dev;
        a->nodo = datos.st_ino;
        const std::lock_guard<std::mutex> cerrado(candado);
        // Folders removed since (a test's, a profile's gone) are forgotten.
        for (auto it = anotados.begin(); it != anotados.end();) {
            struct stat s {};
            if (::fstat(it->second->carpeta.get(), &s) != 0 || s.st_nlink == 0)
                it = anotados.erase(it);
            else
                ++it;
        }
        anotados[QFile::encodeName(ruta)] = std::move(a);
    }
    if (antesDeAbrir) antesDeAbrir(ruta);
    return true;
}

QString TomarRechazo() {
    return std::exchange(rechazo, QString());
}

void FijarAntesDeAbrir(std::function<void(const QString& ruta)> accion) {
    antesDeAbrir = std::move(accion);
}

} // namespace VfsSinEnlaces
