#include "platform/CarpetaSegura.h"

#include <QDir>
#include <QFile>
#include <QList>
#include <atomic>
#include <cerrno>
#include <ctime>
#include <dirent.h>
#include <fcntl.h>
#include <pwd.h>
#include <stdio.h>
#include <unistd.h>
#include <vector>

namespace CarpetaSegura {

Descriptor& Descriptor::operator=(Descriptor&& otro) noexcept {
    if (this != &otro) {
        if (fd_ >= 0) ::close(fd_);
        fd_ = otro.fd_;
        otro.fd_ = -1;
    }
    return *this;
}

Descriptor::~Descriptor() {
    if (fd_ >= 0) ::close(fd_);
}

QString Motivo(int codigo) {
    switch (codigo) {
    case EACCES:
    case EPERM:
        return QStringLiteral("este usuario no tiene permiso");
    case ENOENT:
        return QStringLiteral("no existe");
    case ELOOP:
        return QStringLiteral("es un enlace, que el programa no sigue allí");
    case ENOTDIR:
        return QStringLiteral("no es una carpeta");
    case EISDIR:
        return QStringLiteral("es una carpeta");
    case EROFS:
        return QStringLiteral("el sistema de archivos es de solo lectura");
    case ENOSPC:
    case EDQUOT:
        return QStringLiteral("no queda espacio en el disco");
    case EEXIST:
    case ENOTEMPTY:
        return QStringLiteral("ya existe");
    default:
        return QStringLiteral("error %1 del sistema").arg(codigo);
    }
}

std::vector<QByteArray> Nombres(int carpeta) {
    std::vector<QByteArray> nombres;
    const int copia = ::openat(carpeta, ".", O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (copia < 0) return nombres;
    DIR* dir = ::fdopendir(copia);
    if (!dir) {
        ::close(copia);
        return nombres;
    }
    while (const dirent* e = ::readdir(dir)) {
        const QByteArray n(e->d_name);
        if (n != "." && n != "..") nombres.push_back(n);
    }
    ::closedir(dir);
    return nombres;
}

namespace {

// Whether accounts other than its owner may write the folder: its group or everybody.
bool compartida(const struct stat& carpeta) {
    return carpeta.st_mode & (S_IWGRP | S_IWOTH);
}

// Whether the link `enlace`, found in folder `carpeta`, may be followed. A
// link of this account or of root always; one of another account only in a
// folder that no other account could have put where it is (`expuesta` empty),
// and there, in a shared folder, only the folder owner's (the kernel's rule
// for shared folders).
bool enlacePermitido(const struct stat& carpeta, const QString& expuesta, const struct stat& enlace) {
    if (enlace.st_uid == ::geteuid() || enlace.st_uid == 0) return true;
    return expuesta.isEmpty() && (!compartida(carpeta) || enlace.st_uid == carpeta.st_uid);
}

// The name of the account `uid`, or its number.
QString nombreDeCuenta(uid_t uid) {
    struct passwd pw {};
    struct passwd* r = nullptr;
    char buf[1024];
    if (::getpwuid_r(uid, &pw, buf, sizeof buf, &r) == 0 && r) return QString::fromLocal8Bit(r->pw_name);
    return QString::number(uid);
}

QString deRuta(const QList<QByteArray>& pila) {
    QByteArray r;
    for (const QByteArray& c : pila)
        r += '/' + c;
    return r.isEmpty() ? QStringLiteral("/") : QFile::decodeName(r);
}

void agregarDelante(std::vector<QByteArray>& pendientes, const QByteArray& texto) {
    const QList<QByteArray> partes = texto.split('/');
    for (auto it = partes.rbegin(); it != partes.rend(); ++it)
        if (!it->isEmpty() && *it != ".") pendientes.push_back(*it);
}

// Milliseconds since the epoch of a time of the file system.
qint64 enMs(const struct timespec& t) {
    return static_cast<qint64>(t.tv_sec) * 1000 + t.tv_nsec / 1000000;
}

qint64 ahoraMs() {
    struct timespec t {};
    ::clock_gettime(CLOCK_REALTIME, &t);
    return enMs(t);
}

} // namespace

Ubicacion Resolver(const QString& rutaPedida, bool seguirUltimo) {
    Ubicacion u;
    QString ruta = rutaPedida;
    if (!ruta.startsWith(QLatin1Char('/'))) ruta = QDir::currentPath() + QLatin1Char('/') + ruta;
    // Components still to walk, the next one last.
    std::vector<QByteArray> pendientes;
    agregarDelante(pendientes, QFile::encodeName(ruta));
    QList<QByteArray> pila; // the folders walked, none a link
    // For each folder walked, the shared folder in which another account could
    // have put it (a folder of that account in a folder that others may
    // write), empty when none could: what that account put there is its own.
    QList<QString> expuestas;
    const auto expuesta = [&] { return expuestas.isEmpty() ? QString() : expuestas.last(); };
    Descriptor actual(::open("/", O_PATH | O_DIRECTORY | O_CLOEXEC));
    int enlaces = 0;
    auto fallar = [&](int codigo, const QString& texto) {
        u.codigo = codigo;
        u.error = texto;
        u.carpeta = std::move(actual);
        return std::move(u);
    };
    if (!actual.valido()) return fallar(errno, QStringLiteral("No se puede abrir la carpeta raíz."));

    while (!pendientes.empty()) {
        const QByteArray nombre = pendientes.back();
        pendientes.pop_back();
        const bool ultimo = pendientes.empty();
        if (nombre == "..") {
            if (!pila.isEmpty()) {
                Descriptor arriba(::openat(actual.get(), "..", O_PATH | O_DIRECTORY | O_CLOEXEC));
                if (!arriba.valido()) return fallar(errno, QStringLiteral("No se puede abrir la carpeta ") + deRuta(pila));
                actual = std::move(arriba);
                pila.removeLast();
                expuestas.removeLast();
            }
            if (ultimo) {
                // The path ends in a folder: it is named from the folder above it.
                pendientes.clear();
                if (pila.isEmpty()) break;
                const QByteArray ultimoNombre = pila.takeLast();
                expuestas.removeLast();
                Descriptor arriba(::openat(actual.get(), "..", O_PATH | O_DIRECTORY | O_CLOEXEC));
                if (!arriba.valido()) return fallar(errno, QStringLiteral("No se puede abrir la carpeta ") + deRuta(pila));
                actual = std::move(arriba);
                pendientes.push_back(ultimoNombre);
            }
            continue;
        }
        // The name itself, never what a link there points to: its owner and
        // its target are read from this one descriptor, so a link put in its
        // place meanwhile is not the one judged.
        Descriptor d(::openat(actual.get(), nombre.constData(), O_PATH | O_NOFOLLOW | O_CLOEXEC));
        struct stat s {};
        if (!d.valido() || ::fstat(d.get(), &s) != 0) {
            const int codigo = errno;
            if (codigo == ENOENT && ultimo) {
                u.nombre = nombre;
                u.ruta = deRuta(pila + QList<QByteArray>{nombre});
                u.carpeta = std::move(actual);
                return u;
            }
            const QString falta = deRuta(pila + QList<QByteArray>{nombre});
            return fallar(codigo, codigo == ENOENT ? QStringLiteral("No existe la carpeta ") + falta
                                                   : QStringLiteral("No se puede abrir ") + falta + QStringLiteral(": ") +
                                                         Motivo(codigo) + QLatin1Char('.'));
        }
        struct stat carpeta {};
        if (::fstat(actual.get(), &carpeta) != 0)
            return fallar(errno, QStringLiteral("No se puede leer la carpeta ") + deRuta(pila));
        if (S_ISLNK(s.st_mode) && (!ultimo || seguirUltimo)) {
            const QString enlace = deRuta(pila + QList<QByteArray>{nombre});
            const QString deQuien = enlace + QStringLiteral(" es un enlace de la cuenta \"") + nombreDeCuenta(s.st_uid) +
                                    QStringLiteral("\" en la carpeta ") + deRuta(pila);
            if (!enlacePermitido(carpeta, expuesta(), s))
                return fallar(
                    EPERM,
                    expuesta().isEmpty()
                        ? deQuien + QStringLiteral(", en la que otras cuentas pueden escribir: el programa no sigue "
                                                   "allí un enlace que no sea de este usuario, de root o del dueño de "
                                                   "la carpeta (\"") +
                              nombreDeCuenta(carpeta.st_uid) + QStringLiteral("\").")
                        : deQuien + QStringLiteral(", de la cuenta \"") + nombreDeCuenta(carpeta.st_uid) +
                              QStringLiteral("\", dentro de la carpeta ") + expuesta() +
                              QStringLiteral(", en la que otras cuentas pueden escribir: el programa no sigue allí un "
                                             "enlace que no sea de este usuario o de root."));
            if (++enlaces > 40) return fallar(ELOOP, enlace + QStringLiteral(": demasiados enlaces seguidos."));
            QByteArray destino(4096, '\0');
            const ssize_t n = ::readlinkat(d.get(), "", destino.data(), destino.size());
            if (n <= 0 || n >= destino.size()) return fallar(errno, QStringLiteral("No se puede leer el enlace ") + enlace);
            destino.truncate(n);
            if (destino.startsWith('/')) {
                Descriptor raiz(::open("/", O_PATH | O_DIRECTORY | O_CLOEXEC));
                actual = std::move(raiz);
                pila.clear();
                expuestas.clear();
            }
            agregarDelante(pendientes, destino);
            if (pendientes.empty()) {
                // A link to "/" itself.
                break;
            }
            continue;
        }
        if (ultimo) {
            u.nombre = nombre;
            u.existe = true;
            u.datos = s;
            u.ruta = deRuta(pila + QList<QByteArray>{nombre});
            u.carpeta = std::move(actual);
            return u;
        }
        if (!S_ISDIR(s.st_mode))
            return fallar(ENOTDIR, deRuta(pila + QList<QByteArray>{nombre}) + QStringLiteral(" no es una carpeta."));
        // A folder of another account in a shared folder may have been put
        // there by that account, and so may all it holds.
        QString e = expuesta();
        if (e.isEmpty() && compartida(carpeta) && s.st_uid != ::geteuid() && s.st_uid != 0 &&
            s.st_uid != carpeta.st_uid)
            e = deRuta(pila);
        actual = std::move(d);
        pila << nombre;
        expuestas << e;
    }
    // The path named "/" (or a link to it).
    u.existe = true;
    ::fstat(actual.get(), &u.datos);
    u.ruta = QStringLiteral("/");
    u.carpeta = std::move(actual);
    return u;
}

std::optional<QByteArray> Leer(int carpeta, const QByteArray& nombre, qint64 maximo) {
    Descriptor d(::openat(carpeta, nombre.constData(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC));
    struct stat s {};
    if (!d.valido() || ::fstat(d.get(), &s) != 0 || !S_ISREG(s.st_mode)) return std::nullopt;
    QByteArray datos;
    char buf[8192];
    while (datos.size() < maximo) {
        const ssize_t n = ::read(d.get(), buf, sizeof buf);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) break;
        datos.append(buf, n);
    }
    return datos;
}

void SeguirCarpeta(int fd, const struct stat& carpeta) {
    struct stat s {};
    if (::fstat(fd, &s) != 0) return;
    mode_t modo = s.st_mode & 07777 & ~S_IWOTH;
    if (carpeta.st_mode & S_IWGRP) {
        // The group only where this account could give it: otherwise the
        // right would go to the account's own group, not the folder's.
        if (s.st_gid != carpeta.st_gid && ::fchown(fd, static_cast<uid_t>(-1), carpeta.st_gid) == 0)
            s.st_gid = carpeta.st_gid;
        // A folder gets the setgid bit too, so that whatever is made in it
        // later (the engine's journals among them) is the group's as well.
        if (s.st_gid == carpeta.st_gid) modo |= S_IRGRP | S_IWGRP | (S_ISDIR(s.st_mode) ? S_IXGRP | S_ISGID : 0);
    }
    if (modo != (s.st_mode & 07777)) ::fchmod(fd, modo);
}

QByteArray NombrePropio(const QByteArray& nombre, const char* clase) {
    static std::atomic<int> contador{0};
    return nombre + '.' + clase + '.' + QByteArray::number(static_cast<qint64>(::getpid())) + '.' +
           QByteArray::number(++contador);
}

namespace {

// Removes the names in folder `nombre` of `carpeta` that are not folders,
// never following a link.
void vaciar(int carpeta, const QByteArray& nombre) {
    const Descriptor d(::openat(carpeta, nombre.constData(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC));
    if (!d.valido()) return;
    for (const QByteArray& n : Nombres(d.get())) {
        struct stat s {};
        if (::fstatat(d.get(), n.constData(), &s, AT_SYMLINK_NOFOLLOW) == 0 && !S_ISDIR(s.st_mode))
            ::unlinkat(d.get(), n.constData(), 0);
    }
}

} // namespace

bool EscribirTodo(int fd, const QByteArray& contenido) {
    qint64 hecho = 0;
    while (hecho < contenido.size()) {
        const ssize_t n = ::write(fd, contenido.constData() + hecho, contenido.size() - hecho);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) return false;
        hecho += n;
    }
    return true;
}

Creacion CrearArchivo(int carpeta, const QByteArray& nombre, const QByteArray& contenido, int temporal,
                      mode_t modo, bool seguir) {
    struct stat dondeVa {};
    if (seguir && ::fstat(carpeta, &dondeVa) != 0) return Creacion::Error;
    const QByteArray t = NombrePropio(QByteArray(".") + nombre, "nuevo");
    Descriptor fd(::openat(temporal, t.constData(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, modo));
    if (!fd.valido()) return Creacion::Error;
    if (seguir) SeguirCarpeta(fd.get(), dondeVa);
    const bool escrito = EscribirTodo(fd.get(), contenido);
    fd = Descriptor();
    if (!escrito) {
        ::unlinkat(temporal, t.constData(), 0);
        return Creacion::Error;
    }
    const int r = ::linkat(temporal, t.constData(), carpeta, nombre.constData(), 0);
    const int error = errno;
    ::unlinkat(temporal, t.constData(), 0);
    if (r == 0) return Creacion::Creado;
    if (error == EEXIST) return Creacion::Existe;
    if (error != EPERM && error != ENOTSUP && error != ENOSYS && error != EXDEV && error != EMLINK) {
        errno = error;
        return Creacion::Error;
    }
    fd = Descriptor(::openat(carpeta, nombre.constData(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, modo));
    if (!fd.valido()) return errno == EEXIST ? Creacion::Existe : Creacion::Error;
    if (seguir) SeguirCarpeta(fd.get(), dondeVa);
    return EscribirTodo(fd.get(), contenido) ? Creacion::Creado : Creacion::Error;
}

namespace {
std::function<void()> antesDeNombrar;
} // namespace

void FijarAntesDeNombrar(std::function<void()> accion) {
    antesDeNombrar = std::move(accion);
}

Descriptor CrearCarpeta(int carpeta, const QByteArray& nombre) {
    struct stat dondeVa {};
    if (::fstat(carpeta, &dondeVa) != 0) return {};
    const QByteArray t = NombrePropio(nombre, "nueva");
    if (::mkdirat(carpeta, t.constData(), 0777) != 0) return {};
    Descriptor d(::openat(carpeta, t.constData(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC));
    if (!d.valido()) {
        const int error = errno;
        ::unlinkat(carpeta, t.constData(), AT_REMOVEDIR);
        errno = error;
        return {};
    }
    SeguirCarpeta(d.get(), dondeVa);
    if (antesDeNombrar) antesDeNombrar();
    int r = ::renameat2(carpeta, t.constData(), carpeta, nombre.constData(), RENAME_NOREPLACE);
    if (r != 0 && errno == EINVAL) {
        // A file system that cannot rename without replacing (some network
        // ones): an empty folder there would be replaced, so look first.
        struct stat s {};
        if (::fstatat(carpeta, nombre.constData(), &s, AT_SYMLINK_NOFOLLOW) == 0)
            errno = EEXIST;
        else
            r = ::renameat(carpeta, t.constData(), carpeta, nombre.constData());
    }
    if (r != 0) {
        const int error = errno == ENOTEMPTY ? EEXIST : errno;
        ::unlinkat(carpeta, t.constData(), AT_REMOVEDIR);
        errno = error;
        return {};
    }
    return d;
}

void QuitarArchivosAbandonados(int carpeta, const QByteArray& prefijo, qint64 edadMs) {
    const qint64 ahora = ahoraMs();
    for (const QByteArray& n : Nombres(carpeta)) {
        struct stat s {};
        if (n.startsWith(prefijo) && ::fstatat(carpeta, n.constData(), &s, AT_SYMLINK_NOFOLLOW) == 0 &&
            S_ISREG(s.st_mode) && ahora - enMs(s.st_mtim) > edadMs)
            ::unlinkat(carpeta, n.constData(), 0);
    }
}

bool Apartar(int carpeta, const QByteArray& nombre) {
    return ::renameat(carpeta, nombre.constData(), carpeta, NombrePropio(nombre, "apartada").constData()) == 0;
}

void QuitarCarpetasAbandonadas(int carpeta, const QByteArray& nombre, qint64 edadMs) {
    const QByteArray nueva = nombre + ".nueva.", apartada = nombre + ".apartada.";
    const qint64 ahora = ahoraMs();
    for (const QByteArray& n : Nombres(carpeta)) {
        if (!n.startsWith(nueva) && !n.startsWith(apartada)) continue;
        struct stat s {};
        if (::fstatat(carpeta, n.constData(), &s, AT_SYMLINK_NOFOLLOW) != 0 || !S_ISDIR(s.st_mode)) continue;
        // What a folder set aside holds is removed as names, where this account may.
        if (n.startsWith(apartada))
            vaciar(carpeta, n);
        else if (ahora - enMs(s.st_mtim) <= edadMs)
            continue;
        ::unlinkat(carpeta, n.constData(), AT_REMOVEDIR); // only when empty
    }
}

QString MotivoNoConfiable(const QString& ruta) {
    const Ubicacion u = Resolver(ruta);
    if (u.rechazada()) {
        QString r = u.error; // a reason for the caller's sentence, without its full stop
        if (r.endsWith(QLatin1Char('.'))) r.chop(1);
        return r;
    }
    if (!u.valida()) return {}; // nothing there to decide anything
    const uid_t yo = ::geteuid();
    auto ajeno = [&](const struct stat& s, const QString& que) -> QString {
        if (s.st_uid != 0 && s.st_uid != yo)
            return que + QStringLiteral(" es de la cuenta \"") + nombreDeCuenta(s.st_uid) + QStringLiteral("\"");
        const bool carpeta = S_ISDIR(s.st_mode);
        if ((s.st_mode & (S_IWGRP | S_IWOTH)) && !(carpeta && (s.st_mode & S_ISVTX)))
            return que + QStringLiteral(" puede ser modificad") + (carpeta ? QStringLiteral("a") : QStringLiteral("o")) +
                   QStringLiteral(" por otras cuentas (modo %1)").arg(s.st_mode & 07777, 4, 8, QLatin1Char('0'));
        return {};
    };
    // A name not there yet would be made in the folders above it: they are judged.
    const bool esCarpeta = S_ISDIR(u.datos.st_mode);
    QString r = u.existe ? ajeno(u.datos, (esCarpeta ? QStringLiteral("La carpeta ") : QStringLiteral("El archivo ")) + u.ruta)
                         : QString();
    if (!r.isEmpty()) return r;
    // Every folder above it, from the nearest up.
    QString arriba = u.ruta;
    while (arriba != QStringLiteral("/")) {
        arriba = arriba.left(arriba.lastIndexOf(QLatin1Char('/')));
        if (arriba.isEmpty()) arriba = QStringLiteral("/");
        struct stat s {};
        if (::lstat(QFile::encodeName(arriba).constData(), &s) != 0) break;
        r = ajeno(s, QStringLiteral("La carpeta ") + arriba);
        if (!r.isEmpty()) return r;
    }
    return {};
}

} // namespace CarpetaSegura
