#include "platform/UserSettings.h"

#include "platform/CarpetaSegura.h"
#include "platform/QuienEscribe.h"

#include <QDeadlineTimer>
#include <QDir>
#include <QFile>
#include <QLockFile>
#include <QSettings>
#include <QStandardPaths>
#include <QThread>
#include <algorithm>
#include <fcntl.h>
#include <grp.h>
#include <map>
#include <memory>
#include <optional>
#include <pwd.h>
#include <set>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

namespace UserSettings {

namespace {

QString carpeta;
long lecturas = 0;
long escrituras = 0;
std::map<QString, std::unique_ptr<QSettings>> abiertos;

QString codificar(const QString& nombre) {
    QString r;
    r.reserve(nombre.size());
    for (QChar c : nombre) {
        if (c == u'%')
            r += QStringLiteral("%25");
        else if (c == u'/')
            r += QStringLiteral("%2F");
        else if (c == u'\\')
            r += QStringLiteral("%5C");
        else
            r += c;
    }
    return r;
}

QString decodificar(QString nombre) {
    nombre.replace(QStringLiteral("%2F"), QStringLiteral("/"));
    nombre.replace(QStringLiteral("%5C"), QStringLiteral("\\"));
    nombre.replace(QStringLiteral("%25"), QStringLiteral("%"));
    return nombre;
}

// A change held back while the program starts; no value is a deletion (of
// the whole section when the key is empty).
struct Retenida {
    QString aplicacion, seccion, clave;
    std::optional<QString> valor;
};
std::optional<std::vector<Retenida>> retenidas;

bool iguales(const QString& a, const QString& b) {
    return a.compare(b, Qt::CaseInsensitive) == 0;
}

// What the changes kept in memory say of a key: nothing (read the store), or
// its value (none when it was deleted).
std::optional<std::optional<QString>> retenido(const std::vector<Retenida>* cambios,
                                               const QString& aplicacion, const QString& seccion,
                                               const QString& clave) {
    if (!cambios) return std::nullopt;
    for (auto it = cambios->rbegin(); it != cambios->rend(); ++it) {
        if (!iguales(it->aplicacion, aplicacion) || !iguales(it->seccion, seccion)) continue;
        if (it->clave.isEmpty()) return std::optional<QString>();
        if (iguales(it->clave, clave)) return it->valor;
    }
    return std::nullopt;
}

// The store's file: its name in the folder.
QString nombreDe(const QString& aplicacion) {
    return codificar(aplicacion) + QStringLiteral(".ini");
}

using CarpetaSegura::Descriptor;
using Abierta = std::shared_ptr<Descriptor>;

// A path that names what `fd` is open on, whatever is put at its name later.
QString porDescriptor(int fd) {
    return QStringLiteral("/proc/self/fd/") + QString::number(fd);
}

QString unir(const QString& carpeta, const QString& nombre) {
    return (carpeta == QStringLiteral("/") ? carpeta : carpeta + QLatin1Char('/')) + nombre;
}

// Something on the store's way that is not this account's alone: where, why
// and what the user can do about it.
struct Rechazo {
    QString ruta, motivo, remedio;
    std::optional<uid_t> cuenta; // the other account that owns it, when that is why
};

// Whether group `gid` is this account's alone: this account is in it (the
// process's group or one of its groups) and no other account is, neither as
// its primary group in the account database nor as a member that the group
// database lists. Such is the group of its own that Debian gives each account,
// which a folder made under umask 002 may write. A group that this account is
// not in is not its own (a program's setgid group), and one whose members
// cannot be told is not believed either.
bool grupoPropio(gid_t gid) {
    if (!QuienEscribe::EsteProcesoEs(gid)) return false;
    const uid_t yo = ::geteuid();
    std::vector<char> buf(1 << 16);
    struct group g {};
    struct group* grupo = nullptr;
    if (::getgrgid_r(gid, &g, buf.data(), buf.size(), &grupo) != 0) return false;
    for (char** miembro = grupo ? grupo->gr_mem : nullptr; miembro && *miembro; ++miembro) {
        struct passwd p {};
        struct passwd* cuenta = nullptr;
        std::vector<char> datos(1 << 14);
        if (::getpwnam_r(*miembro, &p, datos.data(), datos.size(), &cuenta) != 0 || !cuenta ||
            cuenta->pw_uid != yo)
            return false;
    }
    bool otra = false;
    ::setpwent();
    for (;;) {
        struct passwd p {};
        struct passwd* cuenta = nullptr;
        const int error = ::getpwent_r(&p, buf.data(), buf.size(), &cuenta);
        if (error != 0 || !cuenta) {
            otra = error != 0 && error != ENOENT; // the database could not be read whole
            break;
        }
        if (cuenta->pw_gid == gid && cuenta->pw_uid != yo) {
            otra = true;
            break;
        }
    }
    ::endpwent();
    return !otra;
}

// A folder reached on a path: open (as a path only), and the path that names it.
struct Paso {
    Abierta fd;
    QString ruta;
};

// Whether this account may remove a name that another account owns from the
// folder `donde`: root may; another account where it may write the folder
// and the folder has no sticky bit (with it, only the name's owner, the
// folder's and root may), or where the folder is its own, whose rights it may
// give itself.
bool puedeQuitarDe(const Paso& donde) {
    if (::geteuid() == 0) return true;
    struct stat s {};
    if (::fstat(donde.fd->get(), &s) != 0) return false;
    if (s.st_uid == ::geteuid()) return true;
    return !(s.st_mode & S_ISVTX) && ::faccessat(donde.fd->get(), ".", W_OK | X_OK, AT_EACCESS) == 0;
}

// What to do about a link or file of account `cuenta` in folder `donde`:
// remove it where this account may; otherwise ask that account or root, or
// keep the settings in a folder of this account's own.
QString quitarLoAjeno(uid_t cuenta, const Paso* donde) {
    if (!donde || puedeQuitarDe(*donde)) return QStringLiteral("Bórrelo.");
    struct stat s {};
    const bool sticky = ::fstat(donde->fd->get(), &s) == 0 && (s.st_mode & S_ISVTX);
    return QStringLiteral("Este usuario no puede borrarlo, porque ") +
           (sticky ? QStringLiteral("la carpeta ") + donde->ruta +
                         QStringLiteral(" tiene el bit sticky (allí cada cuenta borra solo lo suyo)")
                   : QStringLiteral("no puede escribir en la carpeta ") + donde->ruta) +
           QStringLiteral(": pida que lo borre a la cuenta \"") + CarpetaSegura::NombreDeCuenta(cuenta) +
           QStringLiteral(
               "\" o al administrador del equipo (root), o use una carpeta de configuración propia "
               "(sin XDG_CONFIG_HOME, el programa usa ~/.config).");
}

// Why `s`, the folder, link or file at `ruta` in folder `donde` (none for
// "/"), is not this account's alone (none when it is): another account than
// this one or root owns it, or others may write it, or its group may and has
// another member (see grupoPropio). A folder above the store's own may have
// the sticky bit instead (/tmp): there others cannot move or remove what is
// not theirs, and what they put there is theirs, which this rule refuses.
std::optional<Rechazo> ajeno(const struct stat& s, const QString& ruta, bool propia, const Paso* donde) {
    const bool carpeta = S_ISDIR(s.st_mode), enlace = S_ISLNK(s.st_mode);
    if (s.st_uid != ::geteuid() && s.st_uid != 0)
        return Rechazo{ruta,
                       QStringLiteral("es de la cuenta \"") + CarpetaSegura::NombreDeCuenta(s.st_uid) +
                           QStringLiteral("\"."),
                       carpeta
                           ? QStringLiteral("Pida al administrador del equipo que la quite o la dé a este "
                                            "usuario.")
                           : quitarLoAjeno(s.st_uid, donde),
                       s.st_uid};
    if (enlace || !(s.st_mode & (S_IWGRP | S_IWOTH)) || (carpeta && !propia && (s.st_mode & S_ISVTX)))
        return {};
    const bool todos = s.st_mode & S_IWOTH;
    if (!todos && grupoPropio(s.st_gid)) return {};
    const QString modo = QStringLiteral(" (modo %1).").arg(s.st_mode & 07777, 4, 8, QLatin1Char('0'));
    if (!carpeta)
        return Rechazo{ruta,
                       (todos ? QStringLiteral("lo puede escribir cualquier cuenta del equipo")
                              : QStringLiteral("lo pueden escribir las cuentas de su grupo")) +
                           modo,
                       QStringLiteral("Revise lo que guarda, o bórrelo, y quite a los demás el permiso de "
                                      "escribirlo: chmod 600 ") +
                           ruta,
                       {}};
    return Rechazo{ruta,
                   (todos ? QStringLiteral("puede escribir en ella cualquier cuenta del equipo")
                          : QStringLiteral("pueden escribir en ella las cuentas de su grupo")) +
                       modo,
                   QStringLiteral("Quite a los demás el permiso de escribir en ella: chmod ") +
                       (propia ? QStringLiteral("700 ") : QStringLiteral("go-w ")) + ruta,
                   {}};
}

// Where a walk of a path ended (see recorrer).
struct Llegada {
    std::vector<Paso> carpetas; // "/" first; the last one reached holds `nombre` or the first of `faltan`
    QStringList faltan;         // the names that were not there, from the first one missing
    QByteArray nombre;          // the file walked to, when it is there
    bool sinSalida = false;     // the path leads nowhere, or a refusal ended it
};

// Walks `pendientes` name by name from `carpetas` (the last one holds the
// first name) as the kernel does, but follows no link that it has not judged:
// each name is opened without following it, a link (this account's or root's,
// see ajeno) is read and where it leads walked the same way, from "/" when it
// starts so, and ".." is the folder before in the walk. Every folder that
// holds a name on the way is judged, every link, and what the path ends at
// when it is there: a folder (`archivo` false, judged as the store's own) or a
// store's file, which must be a regular file. Each one that is not this
// account's alone goes to `rechazos`, so that the user reads them all at once;
// a name not there ends the walk quietly (the program makes it). Another
// account's file or folder that a link of this account leads to is that link's
// doing: the link is what is named, once.
Llegada recorrer(std::vector<Paso> carpetas, QStringList pendientes, bool archivo,
                 std::vector<Rechazo>& rechazos) {
    Llegada r;
    int enlaces = 0;
    struct EnlacePropio {
        QString ruta, destino;
        qsizetype despues; // how many names follow the link
    };
    std::optional<EnlacePropio> propio;
    while (!pendientes.isEmpty()) {
        if (propio && pendientes.size() <= propio->despues) propio.reset();
        const QString nombre = pendientes.takeFirst();
        if (nombre == QStringLiteral(".")) continue;
        if (nombre == QStringLiteral("..")) {
            if (carpetas.size() > 1) carpetas.pop_back();
            continue;
        }
        const QString aqui = carpetas.back().ruta, ruta = unir(aqui, nombre);
        auto fd = std::make_shared<Descriptor>(::openat(carpetas.back().fd->get(), QFile::encodeName(nombre).constData(),
                                                        O_PATH | O_NOFOLLOW | O_CLOEXEC));
        struct stat s {};
        if (!fd->valido() || ::fstat(fd->get(), &s) != 0) {
            if (errno == ENOENT)
                r.faltan = QStringList{nombre} + pendientes;
            else
                r.sinSalida = true;
            break;
        }
        // False when the walk ends here.
        const auto juzgar = [&](bool propia) {
            const auto rechazo = ajeno(s, ruta, propia, &carpetas.back());
            if (!rechazo) return true;
            if (!propio || !rechazo->cuenta) {
                rechazos.push_back(*rechazo);
                return true;
            }
            rechazos.push_back({propio->ruta,
                                QStringLiteral("es un enlace de este usuario que lleva a ") + propio->destino +
                                    QStringLiteral(", de la cuenta \"") +
                                    CarpetaSegura::NombreDeCuenta(*rechazo->cuenta) + QStringLiteral("\"."),
                                QStringLiteral("Quite el enlace: rm ") + propio->ruta,
                                {}});
            return false;
        };
        const bool final = pendientes.isEmpty();
        if (S_ISLNK(s.st_mode)) {
            const size_t antes = rechazos.size();
            if (!juzgar(false)) {
                r.sinSalida = true;
                break;
            }
            // Another account's link is not followed: what lies behind it is
            // that account's, and only the link is this account's concern.
            if (rechazos.size() > antes && rechazos.back().cuenta) {
                r.sinSalida = true;
                break;
            }
            QByteArray leido(4096, '\0');
            const ssize_t n = ::readlinkat(fd->get(), "", leido.data(), size_t(leido.size()));
            if (n <= 0 || n >= leido.size()) { // gone meanwhile, or a name no file system gives
                r.sinSalida = true;
                break;
            }
            if (++enlaces > 40) {
                rechazos.push_back(
                    {ruta, QStringLiteral("lleva a demasiados enlaces."), QStringLiteral("Quítelo."), {}});
                r.sinSalida = true;
                break;
            }
            const QString objetivo = QFile::decodeName(leido.left(n));
            const bool absoluto = objetivo.startsWith(QLatin1Char('/'));
            if (!propio && s.st_uid == ::geteuid())
                propio = EnlacePropio{ruta, QDir::cleanPath(absoluto ? objetivo : unir(aqui, objetivo)),
                                      pendientes.size()};
            if (absoluto) carpetas.resize(1);
            pendientes = objetivo.split(QLatin1Char('/'), Qt::SkipEmptyParts) + pendientes;
            continue;
        }
        if (final && archivo && !S_ISREG(s.st_mode)) {
            rechazos.push_back({ruta, QStringLiteral("no es un archivo."), QStringLiteral("Quítelo."), {}});
            r.sinSalida = true;
            break;
        }
        if (!(final && archivo) && !S_ISDIR(s.st_mode)) { // leads nowhere: nothing is read there
            r.sinSalida = true;
            break;
        }
        if (!juzgar(final)) {
            r.sinSalida = true;
            break;
        }
        if (final && archivo) {
            r.nombre = QFile::encodeName(nombre);
            break;
        }
        carpetas.push_back({std::move(fd), ruta});
    }
    r.carpetas = std::move(carpetas);
    return r;
}

// Where a store's file is read and written: the folder that holds what its
// name leads to, open, and the name there; no folder when it leads nowhere.
struct Lugar {
    Abierta carpeta;
    QByteArray nombre;
    bool enLaCarpeta = true; // the name itself, in the store's folder (not where a link leads)
};

// What was judged of the store's folder, once for each folder (see NoCreido).
struct Juicio {
    bool hecho = false;
    bool carpeta = true;        // the folder and its way are this account's alone
    std::set<QString> archivos; // the names of the store files that are not
    QString aviso;              // what the user reads; empty when all is believed
    // The walk to the store's folder, which is the last folder reached once
    // no name is missing; the missing ones are made at the first write,
    // through the folders that were judged.
    Llegada camino;
    std::map<QString, Lugar> lugares; // each store file that was there, by its name
    std::set<QByteArray> limpios;     // the store files whose leftover copies were removed
};
Juicio juicio;

// The folders whose descriptors name a store to QSettings, which keeps the
// files it read by their path: held open for the run, so that their numbers
// never come to name another folder.
std::vector<Abierta> nombradas;

std::function<void()> antesDeEscribir;

// The changes of the stores that are not believed, or that could not be
// written: read back for the rest of the run and never written.
std::vector<Retenida> soloEnMemoria;
std::set<QString> sinEscritura; // the stores (in capitals) that could not be written

// The store's folder as it stands, judged once (see NoCreido): the folder and
// its way, and each store's file in it, walked from the folder that was judged.
const Juicio& juzgar() {
    if (juicio.hecho) return juicio;
    juicio.hecho = true;
    const QString carpeta = QDir(Carpeta()).absolutePath();
    std::vector<Rechazo> rechazos;
    auto raiz = std::make_shared<Descriptor>(::open("/", O_PATH | O_DIRECTORY | O_CLOEXEC));
    struct stat s {};
    if (!raiz->valido() || ::fstat(raiz->get(), &s) != 0) {
        juicio.camino.sinSalida = true;
        return juicio;
    }
    if (auto r = ajeno(s, QStringLiteral("/"), false, nullptr)) rechazos.push_back(*r);
    juicio.camino = recorrer({{raiz, QStringLiteral("/")}}, carpeta.split(QLatin1Char('/'), Qt::SkipEmptyParts),
                             false, rechazos);
    juicio.carpeta = rechazos.empty();
    const Llegada& camino = juicio.camino;
    std::vector<QByteArray> nombres;
    if (!camino.sinSalida && camino.faltan.isEmpty())
        nombres = CarpetaSegura::Nombres(camino.carpetas.back().fd->get());
    std::sort(nombres.begin(), nombres.end());
    for (const QByteArray& n : nombres) {
        const QString nombre = QFile::decodeName(n);
        if (!nombre.endsWith(QStringLiteral(".ini"), Qt::CaseInsensitive)) continue;
        std::vector<Rechazo> delArchivo;
        const Llegada a = recorrer(camino.carpetas, {nombre}, true, delArchivo);
        Lugar& lugar = juicio.lugares[nombre];
        if (!a.sinSalida && (a.faltan.isEmpty() || a.faltan.size() == 1)) {
            lugar.carpeta = a.carpetas.back().fd;
            lugar.nombre = a.faltan.isEmpty() ? a.nombre : QFile::encodeName(a.faltan.first());
            lugar.enLaCarpeta = lugar.carpeta == camino.carpetas.back().fd && lugar.nombre == n;
        }
        // The folder's own refusals are not repeated for each file.
        for (const Rechazo& r : delArchivo) {
            if (std::any_of(rechazos.begin(), rechazos.end(),
                            [&](const Rechazo& o) { return o.ruta == r.ruta; }))
                continue;
            juicio.archivos.insert(nombre);
            rechazos.push_back(r);
        }
    }
    if (rechazos.empty()) return juicio;
    juicio.aviso =
        juicio.carpeta
            ? QStringLiteral(
                  "El programa no usa ni escribe estos archivos de la configuración de este usuario en ") +
                  carpeta + QStringLiteral(", porque otras cuentas del equipo pueden cambiarlos")
            : QStringLiteral("El programa no usa la configuración de este usuario en ") + carpeta +
                  QStringLiteral(" ni guarda nada allí, porque otras cuentas del equipo pueden cambiarla");
    juicio.aviso += QStringLiteral(
        ", y así decidirían qué perfil, qué bases de datos y qué archivos usa este usuario:\n");
    for (const Rechazo& r : rechazos)
        juicio.aviso +=
            QStringLiteral("\n- ") + r.ruta + QStringLiteral(": ") + r.motivo + QLatin1Char(' ') + r.remedio;
    juicio.aviso += QStringLiteral(
        "\n\nEl programa sigue con su propia configuración, sin el perfil ni las carpetas de la base "
        "de datos guardados allí. Cuando solo este usuario pueda cambiar lo que se indica, el programa lo "
        "vuelve a usar: antes, revise lo que guarda (la clave Perfil de EntityStore.ini, la sección BASES "
        "de QUENDA.ini) o borre esos archivos, y el programa vuelve a crear los suyos.");
    return juicio;
}

bool creido(const QString& aplicacion) {
    const Juicio& j = juzgar();
    return j.carpeta && !j.archivos.count(nombreDe(aplicacion));
}

// Where the changes of a store go instead of its file: those of a store that
// is not believed or could not be written, or the held ones while the start
// holds them; none when they are written.
std::vector<Retenida>* enMemoria(const QString& aplicacion) {
    if (!creido(aplicacion) || sinEscritura.count(aplicacion.toUpper())) return &soloEnMemoria;
    return retenidas ? &*retenidas : nullptr;
}

// The store's folder, once it is there.
const Paso* carpetaDelAlmacen() {
    const Llegada& camino = juzgar().camino;
    return camino.sinSalida || !camino.faltan.isEmpty() ? nullptr : &camino.carpetas.back();
}

// Where the store's file is: where the judgement found it, or, for one that
// was not there, its name in the store's folder; none while the folder is not
// there, or when its name leads nowhere.
std::optional<Lugar> lugarDe(const QString& aplicacion) {
    const QString nombre = nombreDe(aplicacion);
    const Juicio& j = juzgar();
    if (const auto it = j.lugares.find(nombre); it != j.lugares.end())
        return it->second.carpeta ? std::optional<Lugar>(it->second) : std::nullopt;
    const Paso* carpeta = carpetaDelAlmacen();
    if (!carpeta) return std::nullopt;
    return Lugar{carpeta->fd, QFile::encodeName(nombre), true};
}

// Sets the mode of what `fd` is open on (as a path only).
bool cambiarModo(int fd, mode_t modo) {
    return ::chmod(QFile::encodeName(porDescriptor(fd)).constData(), modo) == 0;
}

// Whether `nombre` is a copy of the store's file `archivo` as QSettings
// writes it before renaming it into place: "<archivo>." and QTemporaryFile's
// six random letters or digits.
bool copiaDe(const QByteArray& nombre, const QByteArray& archivo) {
    return nombre.size() == archivo.size() + 7 && nombre.startsWith(archivo + '.') &&
           std::all_of(nombre.end() - 6, nombre.end(), [](char c) {
               return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9');
           });
}

// Removes the copies of a store's file, in the store's own folder, that a
// save killed before its rename left there; once a run. QSettings holds
// "<file>.lock" while its copy has a name, so under that lock any such copy
// of this account is a leftover. A lock that a live process holds is not
// waited for: the copies are then left to a later run.
void quitarCopiasSobrantes(const Lugar& lugar) {
    if (!lugar.enLaCarpeta || juicio.limpios.count(lugar.nombre)) return;
    const int fd = lugar.carpeta->get();
    QLockFile cerrojo(porDescriptor(fd) + QLatin1Char('/') + QFile::decodeName(lugar.nombre) +
                      QStringLiteral(".lock"));
    if (!cerrojo.tryLock(std::chrono::milliseconds(100))) return;
    for (const QByteArray& nombre : CarpetaSegura::Nombres(fd)) {
        struct stat s {};
        if (copiaDe(nombre, lugar.nombre) && ::fstatat(fd, nombre.constData(), &s, AT_SYMLINK_NOFOLLOW) == 0 &&
            S_ISREG(s.st_mode) && s.st_uid == ::geteuid())
            ::unlinkat(fd, nombre.constData(), 0);
    }
    juicio.limpios.insert(lugar.nombre);
}

// Removes the lock file `nombre` from the store's folder `carpeta` when a
// process killed as it took it left it empty. QLockFile makes its file, then
// takes flock() on it and only then writes its process number into it; a
// lock whose text it cannot read it takes as left behind only once it is
// older than its stale time (30 s for the store's lock, kAnotarAbandonadoMs
// for Anotar's), which the next start would wait out before it shows its
// window. An empty regular file of this account that no process holds by
// flock() is such a leftover. A live process's new lock is empty and unheld
// as well for the moment between its making and its flock(), so one younger
// than a second is looked at again every few milliseconds, and removed once
// it is a second old (or was watched for a second) if it is still the same
// file, empty and unheld; a live process's lock is soon held, or gone. A
// lock that holds text is left to QLockFile, which judges it by its process
// number.
void quitarCerrojoVacio(int carpeta, const QByteArray& nombre) {
    constexpr qint64 kJovenMs = 1000;
    const QDeadlineTimer plazo(kJovenMs);
    std::optional<std::pair<dev_t, ino_t>> visto;
    // The descriptor, and with it the flock(), is let go before each wait, so
    // that a live process may take the lock meanwhile.
    for (;; QThread::msleep(10)) {
        const Descriptor fd(::openat(carpeta, nombre.constData(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC));
        struct stat s {};
        if (!fd.valido() || ::fstat(fd.get(), &s) != 0 || !S_ISREG(s.st_mode) || s.st_uid != ::geteuid() ||
            s.st_size != 0 || ::flock(fd.get(), LOCK_EX | LOCK_NB) != 0)
            return;
        const std::pair<dev_t, ino_t> este{s.st_dev, s.st_ino};
        if (visto && *visto != este) return; // another lock took its name meanwhile
        visto = este;
        if (!plazo.hasExpired() && !CarpetaSegura::Vencido(CarpetaSegura::EnMs(s.st_mtim), CarpetaSegura::AhoraMs(),
                                                           kJovenMs, CarpetaSegura::kAdelantoDelRelojMs))
            continue;
        // Removed by its name only while the name is still this file; held
        // meanwhile, so that no QLockFile removes it as stale and makes its
        // own under the name.
        struct stat ahora {};
        if (::fstatat(carpeta, nombre.constData(), &ahora, AT_SYMLINK_NOFOLLOW) == 0 && ahora.st_dev == s.st_dev &&
            ahora.st_ino == s.st_ino)
            ::unlinkat(carpeta, nombre.constData(), 0);
        return;
    }
}

// Makes the folders and the file of a store before they are written, this
// account's alone whatever the umask, through the folders that were judged
// and never through a name that changed since: each folder missing on the way
// is made 0700 in the folder judged before it and opened without following a
// link (a name taken meanwhile is judged as the walk would have: another
// start's folder is fine, a link or another account's folder is refused); a
// folder that was there, such as the user's own ~/.config, is left as it is;
// the store's own folder is 0700, and its file 0600 before its first byte
// (the new text that QSettings writes beside it takes the old file's mode;
// its lock and its new text are made inside the folder that only this account
// enters). A file kept elsewhere, that a link of the store leads to, keeps
// its mode. An empty lock and the copies that a killed save left beside the
// file are removed first (quitarCerrojoVacio, quitarCopiasSobrantes). False
// when the store cannot be written there.
bool prepararEscritura(const QString& aplicacion) {
    juzgar();
    if (antesDeEscribir) antesDeEscribir();
    Llegada& camino = juicio.camino;
    if (camino.sinSalida) return false;
    while (!camino.faltan.isEmpty()) {
        const QString nombre = camino.faltan.first();
        if (nombre == QStringLiteral(".")) {
            camino.faltan.removeFirst();
            continue;
        }
        if (nombre == QStringLiteral("..")) return false; // through a folder that is not there: nowhere
        const Paso& aqui = camino.carpetas.back();
        const QByteArray nativo = QFile::encodeName(nombre);
        const bool hecha = ::mkdirat(aqui.fd->get(), nativo.constData(), 0700) == 0;
        if (!hecha && errno != EEXIST) return false;
        auto fd = std::make_shared<Descriptor>(
            ::openat(aqui.fd->get(), nativo.constData(), O_PATH | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC));
        struct stat s {};
        const QString ruta = unir(aqui.ruta, nombre);
        if (!fd->valido() || ::fstat(fd->get(), &s) != 0 || s.st_uid != ::geteuid() ||
            (!hecha && ajeno(s, ruta, camino.faltan.size() == 1, &aqui)))
            return false;
        // Under a umask that leaves out even this account (0777) the new
        // folder could not be entered: its mode is set first.
        if (hecha && (s.st_mode & 07777) != 0700 && !cambiarModo(fd->get(), 0700)) return false;
        camino.faltan.removeFirst();
        camino.carpetas.push_back({std::move(fd), ruta});
    }
    struct stat s {};
    const Paso& carpeta = camino.carpetas.back();
    if (::fstat(carpeta.fd->get(), &s) != 0 || s.st_uid != ::geteuid()) return false;
    if ((s.st_mode & 07777) != 0700 && !cambiarModo(carpeta.fd->get(), 0700)) return false;
    const auto lugar = lugarDe(aplicacion);
    if (!lugar) return false;
    if (lugar->enLaCarpeta) quitarCerrojoVacio(lugar->carpeta->get(), lugar->nombre + ".lock");
    quitarCopiasSobrantes(*lugar);
    const Descriptor archivo(::openat(lugar->carpeta->get(), lugar->nombre.constData(),
                                      O_WRONLY | O_CREAT | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC, 0600));
    // A file of root's that this account may not write is replaced by the new text.
    if (!archivo.valido()) return errno == EACCES;
    if (::fstat(archivo.get(), &s) != 0 || !S_ISREG(s.st_mode)) return false;
    if (lugar->enLaCarpeta && s.st_uid == ::geteuid() && (s.st_mode & 07777) != 0600)
        ::fchmod(archivo.get(), 0600);
    return true;
}

// The store's settings, on the file that the judgement reached, named through
// the descriptor of its folder; none while that folder is not there (reading
// a store makes nothing: its folder is made when it is first written).
QSettings* almacen(const QString& aplicacion) {
    const QString clave = aplicacion.toUpper();
    if (const auto it = abiertos.find(clave); it != abiertos.end()) return it->second.get();
    const auto lugar = lugarDe(aplicacion);
    if (!lugar) return nullptr;
    if (std::find(nombradas.begin(), nombradas.end(), lugar->carpeta) == nombradas.end())
        nombradas.push_back(lugar->carpeta);
    auto s = std::make_unique<QSettings>(porDescriptor(lugar->carpeta->get()) + QLatin1Char('/') +
                                             QFile::decodeName(lugar->nombre),
                                         QSettings::IniFormat);
    return abiertos.emplace(clave, std::move(s)).first->second.get();
}

// The stored name that matches `nombre` without regard to case, or the encoded name itself.
QString buscar(const QStringList& existentes, const QString& nombre) {
    const QString cod = codificar(nombre);
    for (const QString& e : existentes)
        if (iguales(e, cod)) return e;
    return cod;
}

QString grupo(QSettings& s, const QString& seccion) {
    return buscar(s.childGroups(), seccion);
}

// Notes the value in the list as the store (with the held changes) reads now.
bool anotar(const QString& aplicacion, const QString& seccion, const QString& valor) {
    if (Anotado(aplicacion, seccion, valor)) return true;
    int mayor = 0;
    for (const QString& clave : Claves(aplicacion, seccion))
        mayor = std::max(mayor, clave.toInt());
    return SaveSetting(aplicacion, seccion, QString::number(mayor + 1), valor);
}

} // namespace

long Lecturas() {
    return lecturas;
}

long Escrituras() {
    return escrituras;
}

QString Carpeta() {
    if (carpeta.isEmpty())
        return QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation) +
               QStringLiteral("/QUENDA");
    return carpeta;
}

void UsarCarpeta(const QString& nueva) {
    for (auto& [_, s] : abiertos)
        s->sync();
    abiertos.clear();
    carpeta = nueva;
    juicio = Juicio();
    soloEnMemoria.clear();
    sinEscritura.clear();
}

void FijarAntesDeEscribir(std::function<void()> accion) {
    antesDeEscribir = std::move(accion);
}

QString NoCreido() {
    return juzgar().aviso;
}

QString GetSetting(const QString& aplicacion, const QString& seccion, const QString& clave,
                   const QString& porDefecto) {
    ++lecturas;
    if (clave.isEmpty()) return porDefecto;
    if (const auto r = retenido(enMemoria(aplicacion), aplicacion, seccion, clave))
        return r->value_or(porDefecto);
    QSettings* s = creido(aplicacion) ? almacen(aplicacion) : nullptr;
    if (!s) return porDefecto;
    s->beginGroup(grupo(*s, seccion));
    const QString k = buscar(s->childKeys(), clave);
    const QVariant v = s->value(k);
    s->endGroup();
    return v.isValid() ? v.toString() : porDefecto;
}

bool SaveSetting(const QString& aplicacion, const QString& seccion, const QString& clave,
                 const QString& valor) {
    return SaveSettings(aplicacion, {{seccion, clave, valor}});
}

bool SaveSettings(const QString& aplicacion, const std::vector<Valor>& valores) {
    if (auto* cambios = enMemoria(aplicacion)) {
        for (const Valor& v : valores)
            cambios->push_back({aplicacion, v.seccion, v.clave, v.valor});
        return cambios != &soloEnMemoria;
    }
    // Compared with the file as it stands now (another run of the program may
    // have written it); reading it again costs nothing when it did not change.
    // A store whose folder is not there holds nothing yet.
    std::vector<const Valor*> distintos;
    QSettings* s = almacen(aplicacion);
    if (s) s->sync();
    for (const Valor& v : valores) {
        if (s) {
            s->beginGroup(grupo(*s, v.seccion));
            const QVariant actual = s->value(buscar(s->childKeys(), v.clave));
            s->endGroup();
            if (actual.isValid() && actual.toString() == v.valor) continue;
        }
        distintos.push_back(&v);
    }
    if (distintos.empty()) return !s || s->status() == QSettings::NoError;
    // Changed only once the store can be written, so that nothing is left
    // pending for a later write to take where it should not go.
    if (!prepararEscritura(aplicacion) || !(s = almacen(aplicacion))) {
        sinEscritura.insert(aplicacion.toUpper());
        for (const Valor* v : distintos)
            soloEnMemoria.push_back({aplicacion, v->seccion, v->clave, v->valor});
        return false;
    }
    for (const Valor* v : distintos) {
        s->beginGroup(grupo(*s, v->seccion));
        s->setValue(buscar(s->childKeys(), v->clave), v->valor);
        s->endGroup();
    }
    s->sync();
    ++escrituras;
    return s->status() == QSettings::NoError;
}

void DeleteSetting(const QString& aplicacion, const QString& seccion, const QString& clave) {
    if (auto* cambios = enMemoria(aplicacion)) {
        cambios->push_back({aplicacion, seccion, clave, std::nullopt});
        return;
    }
    QSettings* s = almacen(aplicacion);
    if (!s) return; // nothing stored
    if (!prepararEscritura(aplicacion)) {
        sinEscritura.insert(aplicacion.toUpper());
        soloEnMemoria.push_back({aplicacion, seccion, clave, std::nullopt});
        return;
    }
    const QString g = grupo(*s, seccion);
    if (clave.isEmpty()) {
        s->remove(g);
    } else {
        s->beginGroup(g);
        s->remove(buscar(s->childKeys(), clave));
        s->endGroup();
    }
    s->sync();
}

QStringList Claves(const QString& aplicacion, const QString& seccion) {
    QStringList r;
    if (QSettings* s = creido(aplicacion) ? almacen(aplicacion) : nullptr) {
        s->beginGroup(grupo(*s, seccion));
        for (const QString& k : s->childKeys())
            r << decodificar(k);
        s->endGroup();
    }
    if (const auto* cambios = enMemoria(aplicacion)) {
        for (const Retenida& c : *cambios) {
            if (!iguales(c.aplicacion, aplicacion) || !iguales(c.seccion, seccion)) continue;
            if (c.clave.isEmpty()) {
                r.clear();
                continue;
            }
            const auto it = std::find_if(r.begin(), r.end(), [&](const QString& k) { return iguales(k, c.clave); });
            if (c.valor && it == r.end()) r << c.clave;
            if (!c.valor && it != r.end()) r.erase(it);
        }
    }
    return r;
}

bool Anotado(const QString& aplicacion, const QString& seccion, const QString& valor) {
    for (const QString& clave : Claves(aplicacion, seccion))
        if (clave == valor || GetSetting(aplicacion, seccion, clave) == valor) return true;
    return false;
}

bool Anotar(const QString& aplicacion, const QString& seccion, const QString& valor) {
    if (enMemoria(aplicacion)) return anotar(aplicacion, seccion, valor);
    // Reading the list and writing the next number is one step for all the
    // account's processes: otherwise two of them may take the same number and
    // the later write replace the earlier value.
    if (!prepararEscritura(aplicacion)) return false;
    const int donde = carpetaDelAlmacen()->fd->get();
    const QString nombre = nombreDe(aplicacion) + QStringLiteral(".anotar.lock");
    quitarCerrojoVacio(donde, QFile::encodeName(nombre));
    QLockFile cerrojo(porDescriptor(donde) + QLatin1Char('/') + nombre);
    cerrojo.setStaleLockTime(std::chrono::milliseconds(kAnotarAbandonadoMs));
    // Held a few milliseconds: looked at again every few, rather than after
    // QLockFile's own waits (100 ms, doubling).
    const QDeadlineTimer plazo(kAnotarEsperaMs);
    while (!cerrojo.tryLock(std::chrono::milliseconds(0))) {
        if (cerrojo.error() != QLockFile::LockFailedError || plazo.hasExpired()) return false;
        QThread::msleep(5);
    }
    almacen(aplicacion)->sync();
    return anotar(aplicacion, seccion, valor);
}

void Retener() {
    if (!retenidas) retenidas.emplace();
}

bool Reteniendo() {
    return retenidas.has_value();
}

void Soltar(bool escribir) {
    if (!retenidas) return;
    const std::vector<Retenida> cambios = std::move(*retenidas);
    retenidas.reset();
    if (!escribir) return;
    // In their order; the values saved one after another in one store go in one write.
    for (size_t i = 0; i < cambios.size();) {
        const Retenida& c = cambios[i];
        if (!c.valor) {
            DeleteSetting(c.aplicacion, c.seccion, c.clave);
            ++i;
            continue;
        }
        std::vector<Valor> valores;
        for (; i < cambios.size() && cambios[i].valor && iguales(cambios[i].aplicacion, c.aplicacion); ++i)
            valores.push_back({cambios[i].seccion, cambios[i].clave, *cambios[i].valor});
        SaveSettings(c.aplicacion, valores);
    }
}

} // namespace UserSettings
