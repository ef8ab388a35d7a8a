#include "platform/CarpetaSegura.h"

#include "platform/ListaDeAcceso.h"
#include "platform/Shell.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QList>
#include <QStringList>
#include <algorithm>
#include <atomic>
#include <cctype>
#include <cerrno>
#include <ctime>
#include <dirent.h>
#include <fcntl.h>
#include <pwd.h>
#include <stdio.h>
#include <unistd.h>
#include <utility>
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
        // The system's own text, as Qt's errorString() gives it elsewhere in
        // the program (strerror, in the language of the system's locale).
        return qt_error_string(codigo);
    }
}

namespace {

std::atomic<bool> comoRed{false};

// With the test switch on, a folder removed under its descriptor answers
// ESTALE, as it does on a network file system.
bool caducada(int carpeta) {
    struct stat s {};
    if (!comoRed || ::fstat(carpeta, &s) != 0 || !S_ISDIR(s.st_mode) || s.st_nlink != 0) return false;
    errno = ESTALE;
    return true;
}

} // namespace

void FijarComoRed(bool como) {
    comoRed = como;
}

Recorrido Recorrer(int carpeta, const std::function<bool(const QByteArray&)>& cada, const QDeadlineTimer& plazo) {
    if (caducada(carpeta)) return Recorrido::Fallido;
    const int copia = ::openat(carpeta, ".", O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (copia < 0) return Recorrido::Fallido;
    DIR* dir = ::fdopendir(copia);
    if (!dir) {
        const int error = errno;
        ::close(copia);
        errno = error;
        return Recorrido::Fallido;
    }
    // The C library reads the names from the system a batch at a time (getdents).
    Recorrido r = comoRed && !cada(".fuse_hidden0000000a00000001") ? Recorrido::Cortado : Recorrido::Completo;
    while (r == Recorrido::Completo) {
        if (plazo.hasExpired()) {
            r = Recorrido::Cortado;
            break;
        }
        errno = 0;
        const dirent* e = ::readdir(dir);
        if (!e) {
            if (errno != 0) r = Recorrido::Fallido;
            break;
        }
        const QByteArray n(e->d_name);
        if (n != "." && n != ".." && !cada(n)) r = Recorrido::Cortado;
    }
    const int error = errno;
    ::closedir(dir);
    errno = error;
    return r;
}

std::vector<QByteArray> Nombres(int carpeta) {
    std::vector<QByteArray> nombres;
    Recorrer(carpeta, [&](const QByteArray& n) {
        nombres.push_back(n);
        return true;
    });
    return nombres;
}

QString NombreDeCuenta(uid_t uid) {
    struct passwd pw {};
    struct passwd* r = nullptr;
    char buf[1024];
    if (::getpwuid_r(uid, &pw, buf, sizeof buf, &r) == 0 && r) return QString::fromLocal8Bit(r->pw_name);
    return QString::number(uid);
}

qint64 EnMs(const struct timespec& t) {
    return static_cast<qint64>(t.tv_sec) * 1000 + t.tv_nsec / 1000000;
}

qint64 AhoraMs() {
    struct timespec t {};
    ::clock_gettime(CLOCK_REALTIME, &t);
    return EnMs(t);
}

bool Vencido(qint64 momento, qint64 referencia, qint64 edadMs, qint64 adelantoMs) {
    return referencia - momento > edadMs || momento - referencia > adelantoMs;
}

bool NombreDeRed(const QByteArray& nombre) {
    const auto hexadecimal = [](const QByteArray& t, int cifras) {
        return t.size() == cifras &&
               std::all_of(t.begin(), t.end(), [](char c) { return std::isxdigit(static_cast<unsigned char>(c)); });
    };
    return (nombre.startsWith(".fuse_hidden") && hexadecimal(nombre.mid(12), 16)) ||
           (nombre.startsWith(".nfs") && hexadecimal(nombre.mid(4), 24));
}

bool CambioAlMirar(int codigo) {
    return codigo == ENOENT || codigo == EEXIST || codigo == ENOTEMPTY || codigo == ESTALE;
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
// for shared folders). Where it leads is judged once it is reached.
bool enlacePermitido(const struct stat& carpeta, const QString& expuesta, const struct stat& enlace) {
    if (enlace.st_uid == ::geteuid() || enlace.st_uid == 0) return true;
    return expuesta.isEmpty() && (!compartida(carpeta) || enlace.st_uid == carpeta.st_uid);
}

// What the office can do about a link that the program does not follow.
const QString& queHacerConElEnlace() {
    static const QString t =
        QStringLiteral(" Quite ese enlace, o pida a quien cuida la carpeta que lo quite o lo cambie.");
    return t;
}

// Run by root: why `s`, the file, folder or link at `ruta`, may be changed by
// an account other than root (another account owns it, or others may write
// it: a folder with the sticky bit excepted, where others cannot move what is
// not theirs); empty when only root can change it.
QString ajenoParaRoot(const struct stat& s, const QString& ruta) {
    const bool carpeta = S_ISDIR(s.st_mode), enlace = S_ISLNK(s.st_mode);
    const QString que = (enlace    ? QStringLiteral("El enlace ")
                         : carpeta ? QStringLiteral("La carpeta ")
                                   : QStringLiteral("El archivo ")) +
                        ruta;
    if (s.st_uid != 0)
        return que + QStringLiteral(" es de la cuenta \"") + NombreDeCuenta(s.st_uid) + QStringLiteral("\".");
    if (!enlace && (s.st_mode & (S_IWGRP | S_IWOTH)) && !(carpeta && (s.st_mode & S_ISVTX)))
        return que + QStringLiteral(" puede ser modificad") + (carpeta ? QStringLiteral("a") : QStringLiteral("o")) +
               QStringLiteral(" por otras cuentas (modo %1).").arg(s.st_mode & 07777, 4, 8, QLatin1Char('0'));
    return {};
}

// Run by root: what to do about `s`, refused by root's rule (see
// ajenoParaRoot), found in folder `carpeta` (none for "/" and for a folder
// reached by ".."), and open (as a path only) on `fd`. Root's own that an ACL
// lets other accounts or groups write loses those entries. Another account's name in a folder with the sticky bit
// that every account may write is that account's doing alone: root removes it
// or works in a folder of its own. Another account's name in a folder that
// no other account shares is that account's: it uses the program, or root
// works elsewhere. Anything else is shared by the accounts that may change it,
// which use the program instead.
QString queHacerComoRoot(const struct stat& s, const struct stat* carpeta, const QString& ruta, int fd) {
    const QString otraCarpeta = QStringLiteral("o use una carpeta de root en la que ninguna otra cuenta pueda escribir.");
    // What every account may write (a folder without the sticky bit, a file
    // of root's) no account of the office may use either: root, who alone may
    // change it whoever owns it, takes that right away. Root's own, which no
    // group shares, is then root's to use; anything else the accounts that
    // share it use.
    // Another account's file stays that account's: root works elsewhere (below).
    if ((s.st_mode & S_IWOTH) && (S_ISDIR(s.st_mode) ? !(s.st_mode & S_ISVTX) : S_ISREG(s.st_mode) && s.st_uid == 0)) {
        const bool deRoot = s.st_uid == 0 && !(s.st_gid != 0 && (s.st_mode & S_IWGRP));
        return QStringLiteral("quite a las demás cuentas el permiso de escribir") +
               (S_ISDIR(s.st_mode) ? QStringLiteral(" en ella") : QStringLiteral("lo")) +
               QStringLiteral(" con el comando\n\n    ") +
               (deRoot ? QStringLiteral("chmod go-w ") : QStringLiteral("chmod o-w ")) + Shell::Citar(ruta) +
               (deRoot ? QStringLiteral("\n\ny vuelva a iniciar el programa.")
                       : QStringLiteral("\n\ny luego inicie el programa con una de las cuentas que ") +
                             (S_ISDIR(s.st_mode) ? QStringLiteral("comparten la carpeta.")
                                                 : QStringLiteral("comparten el archivo.")));
    }
    if (s.st_uid == 0 && !S_ISLNK(s.st_mode)) {
        const auto acl = ListaDeAcceso::Leer(fd);
        if (acl && std::any_of(acl->begin(), acl->end(), [](const ListaDeAcceso::Entrada& e) {
                return (e.derechos & 02) && !(e.cuenta && e.id == 0);
            }))
            return QStringLiteral("quite las entradas de su lista de control de acceso (ACL), que dejan ") +
                   (S_ISDIR(s.st_mode) ? QStringLiteral("escribir en ella") : QStringLiteral("escribirlo")) +
                   QStringLiteral(" a otras cuentas o grupos, con el comando\n\n    setfacl -b ") +
                   Shell::Citar(ruta) +
                   QStringLiteral("\n\ny vuelva a iniciar el programa.");
    }
    if (carpeta && s.st_uid != 0) {
        if ((carpeta->st_mode & S_ISVTX) && (carpeta->st_mode & S_IWOTH)) {
            const bool esCarpeta = S_ISDIR(s.st_mode);
            return QStringLiteral("quite ") +
                   (S_ISLNK(s.st_mode) ? QStringLiteral("ese enlace")
                    : esCarpeta        ? QStringLiteral("esa carpeta")
                                       : QStringLiteral("ese archivo")) +
                   QStringLiteral(" (root puede quitarl") + (esCarpeta ? QLatin1Char('a') : QLatin1Char('o')) +
                   QStringLiteral(" aunque sea de otra cuenta), ") + otraCarpeta;
        }
        if (!compartida(*carpeta))
            return QStringLiteral("inicie el programa con la cuenta \"") + NombreDeCuenta(s.st_uid) +
                   QStringLiteral("\", ") + otraCarpeta;
    }
    return QStringLiteral("inicie el programa con una de las cuentas que comparten la carpeta.");
}

QString deRuta(const QList<QByteArray>& pila) {
    QByteArray r;
    for (const QByteArray& c : pila)
        r += '/' + c;
    return r.isEmpty() ? QStringLiteral("/") : QFile::decodeName(r);
}

// A step of a resolution still to take: a name to walk, or a mark left where a
// link of another account was followed, judged once its target is reached.
struct Paso {
    QByteArray nombre;
    bool marca = false;
    uid_t dueno = 0; // a mark's: the link's owner
    QString enlace;  // a mark's: the link's path
};

void agregarDelante(std::vector<Paso>& pendientes, const QByteArray& texto) {
    const QList<QByteArray> partes = texto.split('/');
    for (auto it = partes.rbegin(); it != partes.rend(); ++it)
        if (!it->isEmpty() && *it != ".") pendientes.push_back({*it, false, 0, {}});
}

bool quedanNombres(const std::vector<Paso>& pendientes) {
    return std::any_of(pendientes.begin(), pendientes.end(), [](const Paso& p) { return !p.marca; });
}

// Why a mark's link may not lead to `ruta`, whose owner is `dueno` (none when
// nothing is there); empty when it is the link owner's own.
QString destinoAjeno(const Paso& marca, const QString& ruta, std::optional<uid_t> dueno) {
    if (dueno && *dueno == marca.dueno) return {};
    return marca.enlace + QStringLiteral(" es un enlace de la cuenta \"") + NombreDeCuenta(marca.dueno) +
           QStringLiteral("\" que lleva a ") + ruta +
           (dueno ? QStringLiteral(", de la cuenta \"") + NombreDeCuenta(*dueno) + QLatin1Char('"')
                  : QStringLiteral(", donde no hay nada")) +
           QStringLiteral(": el programa sigue el enlace de otra cuenta solo hasta lo que es de esa misma cuenta.") +
           queHacerConElEnlace();
}

} // namespace

Ubicacion Resolver(const QString& rutaPedida, bool seguirUltimo, bool reglaDeRoot) {
    Ubicacion u;
    QString ruta = rutaPedida;
    if (!ruta.startsWith(QLatin1Char('/'))) ruta = QDir::currentPath() + QLatin1Char('/') + ruta;
    // Steps still to take, the next one last.
    std::vector<Paso> pendientes;
    agregarDelante(pendientes, QFile::encodeName(ruta));
    QList<QByteArray> pila; // the folders walked, none a link
    // For each folder walked, the shared folder in which another account could
    // have put it (a folder of that account in a folder that others may
    // write), empty when none could: what that account put there is its own.
    QList<QString> expuestas;
    // What each folder walked was, "/" first: pila's folders, with a path.
    std::vector<Ubicacion::Tramo> tramos;
    const auto expuesta = [&] { return expuestas.isEmpty() ? QString() : expuestas.last(); };
    const bool root = reglaDeRoot && ::geteuid() == 0;
    Descriptor actual(::open("/", O_PATH | O_DIRECTORY | O_CLOEXEC));
    int enlaces = 0;
    // The links followed on the way, which a refusal further on names: what it
    // refuses is where they led.
    QStringList seguidos;
    auto fallar = [&](int codigo, const QString& texto) {
        u.camino = tramos;
        u.codigo = codigo;
        u.error = texto;
        u.carpeta = std::move(actual);
        return std::move(u);
    };
    // A refusal by root's rule of `s`, found in folder `carpeta` (see queHacerComoRoot).
    auto fallarPorRoot = [&](const QString& texto, const struct stat& s, const struct stat* carpeta,
                             const QString& donde, int fd) {
        u.porRoot = true;
        u.queHacer = queHacerComoRoot(s, carpeta, donde, fd);
        if (seguidos.isEmpty()) return fallar(EPERM, texto);
        return fallar(EPERM, texto + (seguidos.size() == 1 ? QStringLiteral(" Se llegó allí por el enlace ")
                                                           : QStringLiteral(" Se llegó allí por los enlaces ")) +
                                 seguidos.join(QStringLiteral(", ")) + QLatin1Char('.'));
    };
    // The folder walked to now, as it is (for root's rule and the marks).
    struct stat aqui {};
    const auto leerAqui = [&] { return ::fstat(actual.get(), &aqui) == 0; };
    if (!actual.valido() || !leerAqui())
        return fallar(errno, QStringLiteral("No se puede abrir la carpeta raíz."));
    tramos.push_back({QStringLiteral("/"), aqui});
    // The marks still pending once no name is left: they all lead to what the path names.
    // The first of them, when they lead there, is reported (see Ubicacion::enlaceAjeno).
    const auto marcasFinales = [&](const QString& donde, std::optional<uid_t> dueno) {
        for (const Paso& p : pendientes)
            if (const QString r = p.marca ? destinoAjeno(p, donde, dueno) : QString(); !r.isEmpty()) return r;
        for (const Paso& p : pendientes)
            if (p.marca) {
                u.enlaceAjeno = p.enlace;
                u.duenoDelEnlace = p.dueno;
                break;
            }
        return QString();
    };
    if (root) {
        if (const QString r = ajenoParaRoot(aqui, QStringLiteral("/")); !r.isEmpty())
            return fallarPorRoot(r, aqui, nullptr, QStringLiteral("/"), actual.get());
    }

    while (!pendientes.empty()) {
        const Paso paso = pendientes.back();
        pendientes.pop_back();
        if (paso.marca) {
            if (!leerAqui()) return fallar(errno, QStringLiteral("No se puede leer la carpeta ") + deRuta(pila));
            if (const QString r = destinoAjeno(paso, deRuta(pila), aqui.st_uid); !r.isEmpty()) return fallar(EPERM, r);
            continue;
        }
        const QByteArray& nombre = paso.nombre;
        const bool ultimo = !quedanNombres(pendientes);
        if (nombre == "..") {
            if (!pila.isEmpty()) {
                Descriptor arriba(::openat(actual.get(), "..", O_PATH | O_DIRECTORY | O_CLOEXEC));
                if (!arriba.valido()) return fallar(errno, QStringLiteral("No se puede abrir la carpeta ") + deRuta(pila));
                actual = std::move(arriba);
                pila.removeLast();
                expuestas.removeLast();
                tramos.pop_back();
                if (!leerAqui())
                    return fallar(errno, QStringLiteral("No se puede leer la carpeta ") + deRuta(pila));
                if (root) {
                    if (const QString r = ajenoParaRoot(aqui, deRuta(pila)); !r.isEmpty())
                        return fallarPorRoot(r, aqui, nullptr, deRuta(pila), actual.get());
                }
            }
            if (ultimo) {
                // The path ends in a folder: it is named from the folder above it.
                if (const QString r = marcasFinales(deRuta(pila), aqui.st_uid); !r.isEmpty()) return fallar(EPERM, r);
                pendientes.clear();
                if (pila.isEmpty()) break;
                const QByteArray ultimoNombre = pila.takeLast();
                expuestas.removeLast();
                tramos.pop_back();
                Descriptor arriba(::openat(actual.get(), "..", O_PATH | O_DIRECTORY | O_CLOEXEC));
                if (!arriba.valido()) return fallar(errno, QStringLiteral("No se puede abrir la carpeta ") + deRuta(pila));
                actual = std::move(arriba);
                if (!leerAqui()) return fallar(errno, QStringLiteral("No se puede leer la carpeta ") + deRuta(pila));
                pendientes.push_back({ultimoNombre, false, 0, {}});
            }
            continue;
        }
        const QString donde = deRuta(pila + QList<QByteArray>{nombre});
        // The name itself, never what a link there points to: its owner and
        // its target are read from this one descriptor, so a link put in its
        // place meanwhile is not the one judged.
        Descriptor d(::openat(actual.get(), nombre.constData(), O_PATH | O_NOFOLLOW | O_CLOEXEC));
        struct stat s {};
        if (!d.valido() || ::fstat(d.get(), &s) != 0) {
            const int codigo = errno;
            if (codigo == ENOENT && ultimo) {
                // Another account's link that leads nowhere would have the program make a file for it.
                if (const QString r = marcasFinales(donde, std::nullopt); !r.isEmpty()) return fallar(EPERM, r);
                u.nombre = nombre;
                u.ruta = donde;
                u.carpeta = std::move(actual);
                u.camino = std::move(tramos);
                return u;
            }
            return fallar(codigo, codigo == ENOENT ? QStringLiteral("No existe la carpeta ") + donde
                                                   : QStringLiteral("No se puede abrir ") + donde + QStringLiteral(": ") +
                                                         Motivo(codigo) + QLatin1Char('.'));
        }
        if (S_ISLNK(s.st_mode) && (!ultimo || seguirUltimo)) {
            const QString deQuien = donde + QStringLiteral(" es un enlace de la cuenta \"") + NombreDeCuenta(s.st_uid) +
                                    QStringLiteral("\" en la carpeta ") + deRuta(pila);
            if (!enlacePermitido(aqui, expuesta(), s))
                return fallar(
                    EPERM,
                    (expuesta().isEmpty()
                         ? deQuien + QStringLiteral(", en la que otras cuentas pueden escribir: el programa no sigue "
                                                    "allí un enlace que no sea de este usuario, de root o del dueño de "
                                                    "la carpeta (\"") +
                               NombreDeCuenta(aqui.st_uid) + QStringLiteral("\").")
                         : deQuien + QStringLiteral(", de la cuenta \"") + NombreDeCuenta(aqui.st_uid) +
                               QStringLiteral("\", dentro de la carpeta ") + expuesta() +
                               QStringLiteral(", en la que otras cuentas pueden escribir: el programa no sigue allí un "
                                              "enlace que no sea de este usuario o de root.")) +
                        queHacerConElEnlace());
            if (root) {
                if (const QString r = ajenoParaRoot(s, donde); !r.isEmpty()) return fallarPorRoot(r, s, &aqui, donde, d.get());
            }
            if (++enlaces > 40) return fallar(ELOOP, donde + QStringLiteral(": demasiados enlaces seguidos."));
            QByteArray destino(4096, '\0');
            const ssize_t n = ::readlinkat(d.get(), "", destino.data(), destino.size());
            if (n <= 0 || n >= destino.size()) return fallar(errno, QStringLiteral("No se puede leer el enlace ") + donde);
            destino.truncate(n);
            // Another account's link: what it leads to must be that account's own.
            if (s.st_uid != ::geteuid() && s.st_uid != 0) pendientes.push_back({{}, true, s.st_uid, donde});
            seguidos << donde;
            if (destino.startsWith('/')) {
                actual = Descriptor(::open("/", O_PATH | O_DIRECTORY | O_CLOEXEC));
                if (!actual.valido() || !leerAqui()) return fallar(errno, QStringLiteral("No se puede abrir la carpeta raíz."));
                pila.clear();
                expuestas.clear();
                tramos = {{QStringLiteral("/"), aqui}};
            }
            agregarDelante(pendientes, destino);
            continue;
        }
        if (root) {
            if (const QString r = ajenoParaRoot(s, donde); !r.isEmpty()) return fallarPorRoot(r, s, &aqui, donde, d.get());
        }
        if (ultimo) {
            if (const QString r = marcasFinales(donde, s.st_uid); !r.isEmpty()) return fallar(EPERM, r);
            u.nombre = nombre;
            u.existe = true;
            u.datos = s;
            u.ruta = donde;
            u.carpeta = std::move(actual);
            u.camino = std::move(tramos);
            return u;
        }
        if (!S_ISDIR(s.st_mode)) return fallar(ENOTDIR, donde + QStringLiteral(" no es una carpeta."));
        // A folder of another account in a shared folder may have been put
        // there by that account, and so may all it holds.
        QString e = expuesta();
        if (e.isEmpty() && compartida(aqui) && s.st_uid != ::geteuid() && s.st_uid != 0 && s.st_uid != aqui.st_uid)
            e = deRuta(pila);
        actual = std::move(d);
        aqui = s;
        pila << nombre;
        expuestas << e;
        tramos.push_back({deRuta(pila), s});
    }
    // The path named "/" (or a link to it).
    u.existe = true;
    u.datos = aqui;
    u.ruta = QStringLiteral("/");
    u.carpeta = std::move(actual);
    tramos.pop_back(); // "/" is the name itself, held by no folder
    u.camino = std::move(tramos);
    return u;
}

namespace {

// What `fd` holds, `maximo` bytes at most.
QByteArray leerAcotado(int fd, qint64 maximo) {
    QByteArray datos;
    char buf[8192];
    while (datos.size() < maximo) {
        const ssize_t n = ::read(fd, buf, static_cast<size_t>(std::min<qint64>(sizeof buf, maximo - datos.size())));
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) break;
        datos.append(buf, n);
    }
    return datos;
}

} // namespace

std::optional<QByteArray> Leer(int carpeta, const QByteArray& nombre, qint64 maximo) {
    Descriptor d(::openat(carpeta, nombre.constData(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC));
    struct stat s {};
    if (!d.valido() || ::fstat(d.get(), &s) != 0 || !S_ISREG(s.st_mode)) return std::nullopt;
    return leerAcotado(d.get(), maximo);
}

QByteArray LeerDelSistema(const QByteArray& ruta, qint64 maximo) {
    const Descriptor d(::open(ruta.constData(), O_RDONLY | O_NONBLOCK | O_NOFOLLOW | O_CLOEXEC));
    return d.valido() ? leerAcotado(d.get(), maximo) : QByteArray();
}

bool SoloCifras(const QByteArray& texto, int cifras) {
    return !texto.isEmpty() && texto.size() <= cifras &&
           std::all_of(texto.begin(), texto.end(), [](char c) { return c >= '0' && c <= '9'; });
}

mode_t Mascara() {
    // The umask cannot be read without setting it, which would change it for
    // every thread meanwhile: the kernel shows it in the process's status.
    for (const QByteArray& linea : LeerDelSistema("/proc/self/status", 16384).split('\n')) {
        if (!linea.startsWith("Umask:")) continue;
        bool ok = false;
        const uint m = linea.mid(6).trimmed().toUInt(&ok, 8);
        if (ok && m <= 0777) return static_cast<mode_t>(m);
    }
    return 022;
}

void SeguirCarpeta(int fd, const struct stat& carpeta, std::optional<mode_t> base) {
    struct stat s {};
    if (::fstat(fd, &s) != 0) return;
    mode_t modo = (base ? *base : s.st_mode) & 07777 & ~S_IWOTH;
    // Root's program works only where no other account can change anything,
    // and what it makes stays so: no other account may write it.
    if (::geteuid() == 0) modo &= ~S_IWGRP;
    else if (carpeta.st_mode & S_IWGRP) {
        // The group only where this account could give it: otherwise the
        // right would go to the account's own group, not the folder's.
        if (s.st_gid != carpeta.st_gid && ::fchown(fd, static_cast<uid_t>(-1), carpeta.st_gid) == 0)
            s.st_gid = carpeta.st_gid;
        // A folder gets the setgid bit too, so that whatever is made in it
        // later (the engine's journals among them) is the group's as well.
        // What the office shares through its group is the office's alone to
        // read too: an account outside it reads nothing there, whatever a
        // folder on the way lets it reach.
        if (s.st_gid == carpeta.st_gid) {
            modo |= S_IRGRP | S_IWGRP | (S_ISDIR(s.st_mode) ? S_IXGRP | S_ISGID : 0);
            if (!(carpeta.st_mode & S_IWOTH)) modo &= ~S_IRWXO;
        }
    }
    if (modo != (s.st_mode & 07777)) ::fchmod(fd, modo);
}

QByteArray NombrePropio(const QByteArray& nombre, const char* clase) {
    static std::atomic<int> contador{0};
    return nombre + '.' + clase + '.' + QByteArray::number(static_cast<qint64>(::getpid())) + '.' +
           QByteArray::number(++contador);
}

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

namespace {

std::atomic<bool> sinArchivosSinNombre{false};

// Makes `nombre` of `carpeta` an unnamed file holding `contenido`, then gives
// it that name; nullopt where the file system has no unnamed files or they
// cannot be named (no /proc and no right to name them otherwise).
std::optional<Creacion> crearSinNombre(int carpeta, const QByteArray& nombre, const QByteArray& contenido,
                                       mode_t modo, const struct stat* dondeVa) {
    if (sinArchivosSinNombre) return std::nullopt;
    Descriptor fd(::openat(carpeta, ".", O_TMPFILE | O_WRONLY | O_CLOEXEC, modo));
    if (!fd.valido()) {
        if (errno == EOPNOTSUPP || errno == EISDIR || errno == EINVAL || errno == ENOENT) return std::nullopt;
        return Creacion::Error;
    }
    if (dondeVa) SeguirCarpeta(fd.get(), *dondeVa);
    if (!EscribirTodo(fd.get(), contenido)) return Creacion::Error;
    const QByteArray propio = "/proc/self/fd/" + QByteArray::number(fd.get());
    int r = ::linkat(AT_FDCWD, propio.constData(), carpeta, nombre.constData(), AT_SYMLINK_FOLLOW);
    if (r != 0 && errno == ENOENT && ::access("/proc/self/fd", X_OK) != 0)
        r = ::linkat(fd.get(), "", carpeta, nombre.constData(), AT_EMPTY_PATH); // without /proc: root only
    if (r == 0) return Creacion::Creado;
    if (errno == EEXIST) return Creacion::Existe;
    if (errno == ENOENT || errno == EPERM || errno == EACCES) return std::nullopt;
    return Creacion::Error;
}

} // namespace

void FijarSinArchivosSinNombre(bool sin) {
    sinArchivosSinNombre = sin;
}

bool PasajeroDe(const QByteArray& nombre, const QByteArray& de) {
    const QByteArray prefijo = '.' + de + ".nuevo.";
    if (!nombre.startsWith(prefijo)) return false;
    const QList<QByteArray> numeros = nombre.mid(prefijo.size()).split('.');
    return numeros.size() == 2 && SoloCifras(numeros[0], 20) && SoloCifras(numeros[1], 20);
}

namespace {
std::function<void()> trasContarPasajeros;
} // namespace

void FijarTrasContarPasajeros(std::function<void()> accion) {
    trasContarPasajeros = std::move(accion);
}

bool SoloNombresPasajeros(int carpeta, const QByteArray& nombre, const struct stat& s) {
    // The file's number of names, while `nombre` is still that file.
    const auto nombres = [&]() -> std::optional<nlink_t> {
        struct stat ahora {};
        if (::fstatat(carpeta, nombre.constData(), &ahora, AT_SYMLINK_NOFOLLOW) != 0 || ahora.st_dev != s.st_dev ||
            ahora.st_ino != s.st_ino)
            return std::nullopt;
        return ahora.st_nlink;
    };
    // The passing names are found one by one while others may give or take
    // names: a count holds only when the number of names was the same before
    // and after it, and the same count and number came twice running (a
    // passing name removed while the others were counted would otherwise
    // cover a name elsewhere). Names that keep changing are not believed.
    std::optional<std::pair<nlink_t, std::vector<QByteArray>>> anterior;
    for (int vuelta = 0; vuelta < 8; ++vuelta) {
        const std::optional<nlink_t> antes = nombres();
        if (!antes) return false;
        std::vector<QByteArray> pasajeros;
        for (const QByteArray& n : Nombres(carpeta)) {
            struct stat otro {};
            if (PasajeroDe(n, nombre) && ::fstatat(carpeta, n.constData(), &otro, AT_SYMLINK_NOFOLLOW) == 0 &&
                otro.st_dev == s.st_dev && otro.st_ino == s.st_ino)
                pasajeros.push_back(n);
        }
        if (trasContarPasajeros) trasContarPasajeros();
        const std::optional<nlink_t> despues = nombres();
        if (!despues) return false;
        if (*antes != *despues) {
            anterior.reset();
            continue;
        }
        std::sort(pasajeros.begin(), pasajeros.end());
        if (anterior && anterior->first == *despues && anterior->second == pasajeros)
            return *despues <= 1 + pasajeros.size();
        anterior = std::pair{*despues, std::move(pasajeros)};
    }
    return false;
}

Creacion CrearArchivo(int carpeta, const QByteArray& nombre, const QByteArray& contenido, int temporal,
                      mode_t modo, bool seguir) {
    struct stat dondeVa {};
    if (seguir && ::fstat(carpeta, &dondeVa) != 0) return Creacion::Error;
    if (const std::optional<Creacion> c = crearSinNombre(carpeta, nombre, contenido, modo, seguir ? &dondeVa : nullptr))
        return *c;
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

bool HechaPorCrearCarpeta(const struct stat& s, const struct stat& carpeta) {
    // Root works only where no other account can move a folder of root's.
    if (::geteuid() == 0) return s.st_uid == 0;
    if (!compartida(carpeta)) return true;
    const mode_t m = s.st_mode;
    return (m & S_ISGID) && !(m & (S_ISVTX | S_IWOTH)) && (s.st_gid != carpeta.st_gid || (m & S_IRWXG) == S_IRWXG);
}

bool EnHechura(const struct stat& s) {
    return S_ISDIR(s.st_mode) && (s.st_mode & S_ISVTX) && !(s.st_mode & 077);
}

bool PuedeEscribir(int carpeta) {
    return !caducada(carpeta) && ::faccessat(carpeta, ".", W_OK | X_OK, AT_EACCESS) == 0;
}

int RenombrarSinReemplazar(int de, const QByteArray& nombre, int a, const QByteArray& nuevo) {
    if (comoRed) {
        errno = EINVAL;
        return -1;
    }
    return ::renameat2(de, nombre.constData(), a, nuevo.constData(), RENAME_NOREPLACE);
}

int Intercambiar(int carpeta, const QByteArray& uno, const QByteArray& otro) {
    if (comoRed) {
        errno = EINVAL;
        return -1;
    }
    return ::renameat2(carpeta, uno.constData(), carpeta, otro.constData(), RENAME_EXCHANGE);
}

int MoverSinReemplazar(int de, const QByteArray& nombre, int a, const QByteArray& nuevo) {
    if (RenombrarSinReemplazar(de, nombre, a, nuevo) == 0) return 0;
    if (errno != EINVAL) return -1;
    if (::linkat(de, nombre.constData(), a, nuevo.constData(), 0) != 0) return -1;
    return ::unlinkat(de, nombre.constData(), 0);
}

int Renombrar(int de, const QByteArray& nombre, int a, const QByteArray& nuevo) {
    if (caducada(de) || caducada(a)) return -1;
    if (comoRed) {
        // sshfs: a rename onto a folder that holds anything is refused as not permitted.
        const Descriptor destino(::openat(a, nuevo.constData(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC));
        bool llena = false;
        if (destino.valido())
            Recorrer(destino.get(), [&](const QByteArray& n) {
                llena = !n.startsWith(".fuse_hidden0000000a");
                return !llena;
            });
        if (llena) {
            errno = EPERM;
            return -1;
        }
    }
    return ::renameat(de, nombre.constData(), a, nuevo.constData());
}

namespace {

std::atomic<qint64> duenoVisto{-1}; // the test switch's owner; -1: none
std::atomic<bool> montajeQueNiega{false};
std::function<void()> enHechura;

// What folder `fd` is, as its file system shows it (with the test switch, the
// one owner that it shows of every file).
bool datosDe(int fd, struct stat& s) {
    if (::fstat(fd, &s) != 0) return false;
    if (const qint64 dueno = duenoVisto; dueno >= 0) s.st_uid = static_cast<uid_t>(dueno);
    return true;
}

// Gives folder `fd`, just made in `carpeta`, what CrearCarpeta gives its
// folders: what the folder asks and the mode that the umask leaves, and
// where other accounts may write `carpeta` the mark of a writers' folder
// (the setgid bit, and the group's rights where it has the folder's group,
// also where only others' right lets accounts in).
void prepararCarpeta(int fd, const struct stat& carpeta) {
    SeguirCarpeta(fd, carpeta, 0777 & ~Mascara());
    struct stat s {};
    if (::geteuid() == 0 || !compartida(carpeta) || ::fstat(fd, &s) != 0) return;
    const mode_t modo = (s.st_mode & 07777) | S_ISGID | (s.st_gid == carpeta.st_gid ? S_IRWXG : 0);
    if (modo != (s.st_mode & 07777)) ::fchmod(fd, modo);
}

} // namespace

Descriptor CrearCarpeta(int carpeta, const QByteArray& nombre) {
    struct stat dondeVa {};
    if (::fstat(carpeta, &dondeVa) != 0) return {};
    const QByteArray t = NombrePropio(nombre, "nueva");
    // Only this account may enter it until it has its group and its mode:
    // nothing of another account gets in meanwhile, whatever the umask.
    if (::mkdirat(carpeta, t.constData(), 0700) != 0) return {};
    Descriptor d(::openat(carpeta, t.constData(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC));
    if (montajeQueNiega) {
        d = Descriptor();
        errno = EACCES;
    }
    // The owner that this file system shows for a folder that this account
    // makes, read from the one just made under a name of its own: this
    // account where owners are kept, the mount's one account where every
    // file shows one owner whoever made it (sshfs with allow_other, SMB/CIFS
    // mounted with uid=).
    struct stat hecha {};
    if (!d.valido() || !datosDe(d.get(), hecha)) {
        const int error = errno;
        ::unlinkat(carpeta, t.constData(), AT_REMOVEDIR);
        errno = error;
        return {};
    }
    prepararCarpeta(d.get(), dondeVa);
    if (antesDeNombrar) antesDeNombrar();
    if (RenombrarSinReemplazar(carpeta, t, carpeta, nombre) == 0) return d;
    const int error = errno;
    ::unlinkat(carpeta, t.constData(), AT_REMOVEDIR);
    if (error != EINVAL) {
        errno = error == ENOTEMPTY ? EEXIST : error;
        return {};
    }
    // A file system that cannot rename without replacing (sshfs, some NFS
    // servers): looking first and then renaming would replace a folder that
    // another writer made meanwhile. The folder is made at its name directly,
    // which never replaces anything, sticky and closed to all but this
    // account until it is set up, so that no other account gets in meanwhile
    // and writers tell it from a finished one (EnHechura).
    if (::mkdirat(carpeta, nombre.constData(), S_ISVTX | 0700) != 0) return {};
    if (enHechura) enHechura();
    d = Descriptor(::openat(carpeta, nombre.constData(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC));
    // A writer that leaves removes an empty queue folder at any moment: what
    // is at the name now may be another writer's, which is not set up here.
    // What is told is what the file system keeps: the owner of what this
    // account makes, where it keeps one, and the mode of a folder in the
    // making.
    struct stat s {};
    if (!d.valido() || !datosDe(d.get(), s) || s.st_uid != hecha.st_uid || !EnHechura(s)) {
        errno = EEXIST;
        return {};
    }
    prepararCarpeta(d.get(), dondeVa);
    return d;
}

void FijarEnHechura(std::function<void()> accion) {
    enHechura = std::move(accion);
}

void FijarDuenoVisto(std::optional<uid_t> dueno) {
    duenoVisto = dueno ? static_cast<qint64>(*dueno) : -1;
}

void FijarMontajeQueNiega(bool niega) {
    montajeQueNiega = niega;
}

void QuitarArchivosAbandonados(int carpeta, const QByteArray& prefijo, qint64 edadMs, const QDeadlineTimer& plazo) {
    const qint64 ahora = AhoraMs();
    Recorrer(
        carpeta,
        [&](const QByteArray& n) {
            struct stat s {};
            if (n.startsWith(prefijo) && ::fstatat(carpeta, n.constData(), &s, AT_SYMLINK_NOFOLLOW) == 0 &&
                S_ISREG(s.st_mode) && Vencido(EnMs(s.st_mtim), ahora, edadMs, kAdelantoDelRelojMs))
                ::unlinkat(carpeta, n.constData(), 0);
            return true;
        },
        plazo);
}

bool Apartar(int carpeta, const QByteArray& nombre) {
    return Renombrar(carpeta, nombre, carpeta, NombrePropio(nombre, "apartada")) == 0;
}

void QuitarCarpetasAbandonadas(int carpeta, const QByteArray& nombre, qint64 edadMs,
                               const std::function<bool(int carpeta, const QByteArray& nombre)>& quitable,
                               const QDeadlineTimer& plazo) {
    const QByteArray nueva = nombre + ".nueva.", apartada = nombre + ".apartada.";
    const qint64 ahora = AhoraMs();
    struct stat dondeEsta {};
    if (::fstat(carpeta, &dondeEsta) != 0) return;
    Recorrer(
        carpeta,
        [&](const QByteArray& n) {
            if (!n.startsWith(nueva) && !n.startsWith(apartada)) return true;
            struct stat s {};
            if (::fstatat(carpeta, n.constData(), &s, AT_SYMLINK_NOFOLLOW) != 0 || !S_ISDIR(s.st_mode)) return true;
            if (n.startsWith(apartada)) {
                // Another account may have put one of this account's own
                // folders under such a name: only a writers' folder is
                // emptied, and only of what writers make there, never
                // following a link.
                const Descriptor d(::openat(carpeta, n.constData(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC));
                struct stat abierta {};
                if (!d.valido() || ::fstat(d.get(), &abierta) != 0 ||
                    !(HechaPorCrearCarpeta(abierta, dondeEsta) || EnHechura(abierta)))
                    return true;
                Recorrer(
                    d.get(),
                    [&](const QByteArray& dentro) {
                        if (quitable(d.get(), dentro)) ::unlinkat(d.get(), dentro.constData(), 0);
                        return true;
                    },
                    plazo);
            } else if (!Vencido(EnMs(s.st_mtim), ahora, edadMs, kAdelantoDelRelojMs)) {
                return true;
            }
            ::unlinkat(carpeta, n.constData(), AT_REMOVEDIR); // only when empty
            return true;
        },
        plazo);
}

} // namespace CarpetaSegura
