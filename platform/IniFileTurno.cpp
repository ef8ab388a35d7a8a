#include "platform/IniFileTurno.h"

#include "platform/CarpetaSegura.h"
#include "platform/IniFile.h"
#include "platform/SistemaDeArchivos.h"
#include "platform/Titular.h"

#include <QElapsedTimer>
#include <algorithm>
#include <cerrno>
#include <chrono>
#include <fcntl.h>
#include <optional>
#include <sys/stat.h>
#include <thread>
#include <unistd.h>

namespace IniFile {

namespace {

// A ticket or lock: a regular file, read without following a link, no more
// than a writer's text can hold.
QByteArray leerEn(int carpeta, const QByteArray& nombre) {
    return CarpetaSegura::Leer(carpeta, nombre, 4096).value_or(QByteArray());
}

// Why this account could not make a folder in `carpeta` (`codigo`, the
// system's error), a sentence for the user. A FUSE mount that checks rights
// by the one owner it shows of every file (default_permissions) refuses the
// accounts the folders they make there, which show that owner: the mount is
// named, and what to do about it.
QString noSeCrea(int carpeta, int codigo) {
    struct stat s {};
    if ((codigo == EACCES || codigo == EPERM) && ::fstat(carpeta, &s) == 0) {
        if (const auto m = SistemaDeArchivos::MontajeDe(s.st_dev);
            m && SistemaDeArchivos::RevisaPorUnDueno(*m))
            return QStringLiteral("la carpeta está en el montaje ") + m->punto + QStringLiteral(" (") +
                   m->tipo +
                   QStringLiteral(
                       "), que revisa los permisos según el único dueño que muestra de todos los archivos "
                       "(opción default_permissions) y por eso le niega a este usuario las carpetas que "
                       "crea. Monte ") +
                   m->punto +
                   QStringLiteral(
                       " sin la opción default_permissions, o pida al administrador del equipo que "
                       "lo haga.");
    }
    return CarpetaSegura::Motivo(codigo) + QLatin1Char('.');
}

// The last change of a name of `carpeta` in milliseconds, -1 when it is not there.
qint64 modificado(int carpeta, const QByteArray& nombre) {
    struct stat s {};
    if (nombre.isEmpty() || ::fstatat(carpeta, nombre.constData(), &s, AT_SYMLINK_NOFOLLOW) != 0) return -1;
    return CarpetaSegura::EnMs(s.st_mtim);
}

// Whether a writer's text names exactly a process of this workstation that no
// longer runs (or of an earlier start of it): what it holds is then left
// behind at once. Any other, a living writer's included, is judged by its
// age (Turno::vencido): a living writer renews its ticket every second and
// holds the lock for milliseconds, so a text naming a process that lives on
// without doing so (the system's first process, say) holds no place for ever.
// A writer that this process cannot look at (another account's, under a /proc
// mounted with hidepid) is not taken for gone.
bool muerto(const std::optional<Titular::Firma>& firma) {
    return firma && !firma->inicio.isEmpty() && Titular::EstadoDe(*firma) == Titular::Estado::Ido;
}

// Removes a name that is not a regular file (a link, a pipe, an empty
// folder) as a name, never what a link points to.
bool quitarNombre(int carpeta, const QByteArray& nombre, const struct stat& s) {
    return ::unlinkat(carpeta, nombre.constData(), S_ISDIR(s.st_mode) ? AT_REMOVEDIR : 0) == 0;
}

// Ticket numbers stay at most this: a name of more digits is no ticket, and a
// queue folder whose numbers reach it is set aside for a new one.
constexpr qint64 kNumeroMaximo = 999999999;

// The ticket number a queue entry's name holds; 0 for other names.
qint64 numeroDe(const QByteArray& nombre) {
    return CarpetaSegura::SoloCifras(nombre, 9) && !nombre.startsWith('0') ? nombre.toLongLong() : 0;
}

// The name under which a writer sets a lock left behind aside in the queue folder.
QByteArray apartado() {
    return "x." + QByteArray::number(static_cast<qint64>(getpid()));
}

// What a name in the queue folder (or in one set aside) is: a writer's ticket,
// another file that writers make there (a lock set aside, a ticket or lock
// being made on a file system without unnamed files), each a regular file
// holding a writer's text or nothing yet; or anything else, which writers
// never remove.
struct Entrada {
    enum Clase { Turno, DeEscritor, Ajena, Ida } clase = Ajena; // Ida: no longer there
    std::optional<Titular::Firma> firma; // none while it is empty
    qint64 momento = 0;         // its last change, in milliseconds
};

Entrada entrada(int carpeta, const QByteArray& nombre, const QByteArray& bloqueo) {
    Entrada e;
    // A ticket removed while another writer read it, shown for a moment under
    // a name of the network file system's: gone, not a stranger's.
    if (CarpetaSegura::NombreDeRed(nombre)) {
        e.clase = Entrada::Ida;
        return e;
    }
    const bool propio = numeroDe(nombre) > 0 || (nombre.startsWith("x.") && CarpetaSegura::SoloCifras(nombre.mid(2), 7));
    const auto desde = nombre.indexOf(".nuevo.");
    const QByteArray de = desde > 1 && nombre.startsWith('.') ? nombre.mid(1, desde - 1) : QByteArray();
    const bool pasajero = (numeroDe(de) > 0 || de == bloqueo) && CarpetaSegura::PasajeroDe(nombre, de);
    if (!propio && !pasajero) return e;
    // A writer that ends removes its ticket at any moment: what went meanwhile is no stranger's.
    struct stat s {};
    if (::fstatat(carpeta, nombre.constData(), &s, AT_SYMLINK_NOFOLLOW) != 0) {
        e.clase = Entrada::Ida;
        return e;
    }
    if (!S_ISREG(s.st_mode)) return e;
    const std::optional<QByteArray> texto = CarpetaSegura::Leer(carpeta, nombre, 4096);
    if (!texto) {
        e.clase = Entrada::Ida;
        return e;
    }
    e.firma = Titular::Leer(*texto);
    if (!e.firma && !texto->isEmpty()) return e;
    e.momento = CarpetaSegura::EnMs(s.st_mtim);
    e.clase = numeroDe(nombre) > 0 ? Entrada::Turno : Entrada::DeEscritor;
    return e;
}

// Queue folders hold a ticket per waiting writer and, for a moment, a file
// being made: a folder of more names than this is no writers' queue (another
// account may have put a million names there), and is set aside unread.
constexpr int kNombresMaximos = 1024;

// A folder that CrearCarpeta is still setting up at the queue folder's name
// (where the file system cannot rename without replacing) is waited for; one
// that stays so this long, by this writer's own clock, was left by a writer
// that stopped, and is set aside.
constexpr int kHechuraMs = kTurnoAjenoMs;

std::function<void()> alEsperarCola;

// The time that removing what others left may take of a save's wait:
// what is not removed now is left for a later save.
QDeadlineTimer paraLimpiar(const QDeadlineTimer& plazo) {
    const QDeadlineTimer limpieza(kLimpiezaMs);
    return plazo < limpieza ? plazo : limpieza;
}

} // namespace

void FijarAlEsperarCola(std::function<void()> accion) {
    alEsperarCola = std::move(accion);
}

Turno::Turno(int carpeta, const QByteArray& nombre)
    : carpeta_(carpeta), nombreCola_(nombre + ".cola"), nombreBloqueo_(nombre + ".lock"), firma_(Titular::Nuevo()) {}

Turno::~Turno() {
    if (bloqueado_) quitarSiEsPropio(carpeta_, nombreBloqueo_);
    if (cola_.valido()) quitarSiEsPropio(cola_.get(), numero_);
    // An empty queue folder goes; one still in use stays, and so does one
    // that writers did not make.
    struct stat dondeEsta {}, s {};
    if (::fstat(carpeta_, &dondeEsta) == 0 &&
        ::fstatat(carpeta_, nombreCola_.constData(), &s, AT_SYMLINK_NOFOLLOW) == 0 && S_ISDIR(s.st_mode) &&
        CarpetaSegura::HechaPorCrearCarpeta(s, dondeEsta))
        ::unlinkat(carpeta_, nombreCola_.constData(), AT_REMOVEDIR);
}

bool Turno::esPropio(int carpeta, const QByteArray& nombre) const {
    return !nombre.isEmpty() && leerEn(carpeta, nombre) == firma_;
}

// A ticket or lock given up as left behind may since carry another writer's name.
void Turno::quitarSiEsPropio(int carpeta, const QByteArray& nombre) const {
    if (esPropio(carpeta, nombre)) ::unlinkat(carpeta, nombre.constData(), 0);
}

bool Turno::Vigente() const {
    return esPropio(carpeta_, nombreBloqueo_);
}

QString Turno::Motivo() const {
    return motivo_;
}

// Leaves the queue folder, taking this writer's ticket with it, and sets it
// aside when it is still the one at its name: it holds what writers do not
// make there (another account may have put one of this account's own folders
// under that name), which no writer empties, or its numbers ran out.
void Turno::apartarCola() {
    quitarSiEsPropio(cola_.get(), numero_);
    numero_.clear();
    struct stat abierta {}, nombrada {};
    if (::fstat(cola_.get(), &abierta) == 0 &&
        ::fstatat(carpeta_, nombreCola_.constData(), &nombrada, AT_SYMLINK_NOFOLLOW) == 0 &&
        abierta.st_dev == nombrada.st_dev && abierta.st_ino == nombrada.st_ino)
        CarpetaSegura::Apartar(carpeta_, nombreCola_);
    cola_ = CarpetaSegura::Descriptor();
}

// The queue folder, open: the one at its name when this writer can use it,
// else one made anew. What stops a writer there is cleared at once: a link or
// a file in its place is removed as a name; a folder that writers did not make
// (CarpetaSegura::HechaPorCrearCarpeta: another account may have renamed a
// folder of this one there), that this account cannot write (left by a writer
// of another account that stopped before the folder was the group's, or put
// there), or run by root one of another account, is moved aside whole. One
// that another writer is still setting up is waited for, also when it is
// another account's that this one cannot enter yet. An answer that tells
// that the name changed under this look (a network file system's ESTALE
// among them) means looking again, never "cannot".
bool Turno::abrirCola(const QDeadlineTimer& plazo) {
    struct stat dondeEsta {};
    if (::fstat(carpeta_, &dondeEsta) != 0) return false;
    struct stat enHechura {}; // the folder being set up that this writer waits for
    QElapsedTimer esperandoHechura;
    // Whether `s` is a folder still being set up, to be waited for: not once
    // it has stayed so too long.
    const auto esperar = [&](const struct stat& s) {
        if (!CarpetaSegura::EnHechura(s)) return false;
        if (!esperandoHechura.isValid() || s.st_dev != enHechura.st_dev || s.st_ino != enHechura.st_ino) {
            enHechura = s;
            esperandoHechura.start();
        }
        const bool espera = !esperandoHechura.hasExpired(kHechuraMs);
        if (espera && alEsperarCola) alEsperarCola();
        return espera;
    };
    for (int vuelta = 0;; ++vuelta) {
        if (vuelta > 0) {
            if (plazo.hasExpired()) return false;
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
        CarpetaSegura::Descriptor d(
            ::openat(carpeta_, nombreCola_.constData(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC));
        const int error = errno;
        struct stat s {};
        if (d.valido()) {
            if (::fstat(d.get(), &s) != 0) continue;
            const bool escribible = CarpetaSegura::PuedeEscribir(d.get());
            if (!escribible && CarpetaSegura::CambioAlMirar(errno)) continue;
            if (escribible && CarpetaSegura::HechaPorCrearCarpeta(s, dondeEsta)) {
                cola_ = std::move(d);
                return true;
            }
            if (esperar(s)) continue;
            if (!CarpetaSegura::Apartar(carpeta_, nombreCola_) && !CarpetaSegura::CambioAlMirar(errno)) {
                motivo_ = QStringLiteral("No se puede usar la carpeta de turnos ") + QString::fromLocal8Bit(nombreCola_) +
                          QStringLiteral(" ni apartarla: ") + CarpetaSegura::Motivo(errno) + QLatin1Char('.');
                return false;
            }
        } else if (error == ENOENT) {
            // Folders of writers that stopped before naming them, and those set aside, go first.
            CarpetaSegura::QuitarCarpetasAbandonadas(
                carpeta_, nombreCola_, kBloqueoAjenoMs,
                [this](int carpeta, const QByteArray& nombre) {
                    const Entrada e = entrada(carpeta, nombre, nombreBloqueo_);
                    return (e.clase == Entrada::Turno || e.clase == Entrada::DeEscritor) &&
                           (e.firma || CarpetaSegura::Vencido(e.momento, CarpetaSegura::AhoraMs(), kBloqueoAjenoMs,
                                                              CarpetaSegura::kAdelantoDelRelojMs));
                },
                paraLimpiar(plazo));
            d = CarpetaSegura::CrearCarpeta(carpeta_, nombreCola_);
            if (d.valido()) {
                cola_ = std::move(d);
                return true;
            }
            if (!CarpetaSegura::CambioAlMirar(errno)) {
                motivo_ = QStringLiteral("No se puede crear la carpeta de turnos ") +
                          QString::fromLocal8Bit(nombreCola_) + QStringLiteral(": ") +
                          noSeCrea(carpeta_, errno);
                return false;
            }
        } else if (CarpetaSegura::CambioAlMirar(error) ||
                   ::fstatat(carpeta_, nombreCola_.constData(), &s, AT_SYMLINK_NOFOLLOW) != 0) {
            // Gone or replaced meanwhile: looked at again.
        } else if (S_ISDIR(s.st_mode) && esperar(s)) {
            // Another account's folder being set up, which only that account
            // may enter until it is.
        } else if (!S_ISDIR(s.st_mode)) {
            if (!quitarNombre(carpeta_, nombreCola_, s)) {
                motivo_ = QStringLiteral("En lugar de la carpeta de turnos ") + QString::fromLocal8Bit(nombreCola_) +
                          QStringLiteral(" hay ") +
                          (S_ISLNK(s.st_mode) ? QStringLiteral("un enlace") : QStringLiteral("un archivo")) +
                          QStringLiteral(" que este usuario no puede quitar.");
                return false;
            }
        } else if (!CarpetaSegura::Apartar(carpeta_, nombreCola_) && !CarpetaSegura::CambioAlMirar(errno)) {
            // A folder that this account cannot even open.
            motivo_ = QStringLiteral("No se puede abrir la carpeta de turnos ") + QString::fromLocal8Bit(nombreCola_) +
                      QStringLiteral(" ni apartarla: ") + CarpetaSegura::Motivo(error) + QLatin1Char('.');
            return false;
        }
    }
}

// The next number after the highest one waiting; a writer that asked at the
// same moment takes the one after. A writer that leaves removes the queue
// folder once it is empty, also between this one's finding it there and its
// ticket being in it: a ticket that could not be made is tried again, the
// folder made anew, until `plazo`. A folder of more names than a queue holds,
// or whose numbers ran out, is set aside.
bool Turno::tomarNumero(const QDeadlineTimer& plazo) {
    if (cola_.valido()) quitarSiEsPropio(cola_.get(), numero_);
    numero_.clear();
    for (;;) {
        if (!cola_.valido() && !abrirCola(plazo)) return false;
        qint64 mayor = 0;
        int nombres = 0;
        const CarpetaSegura::Recorrido r = CarpetaSegura::Recorrer(
            cola_.get(),
            [&](const QByteArray& n) {
                mayor = std::max(mayor, numeroDe(n));
                return ++nombres <= kNombresMaximos;
            });
        if (nombres > kNombresMaximos || mayor >= kNumeroMaximo) {
            apartarCola();
        } else if (r == CarpetaSegura::Recorrido::Completo) {
            for (qint64 n = mayor + 1; n <= std::min(mayor + 64, kNumeroMaximo); ++n) {
                const QByteArray nombre = QByteArray::number(n);
                const CarpetaSegura::Creacion c =
                    CarpetaSegura::CrearArchivo(cola_.get(), nombre, firma_, cola_.get(), 0644, false);
                if (c == CarpetaSegura::Creacion::Creado) {
                    numero_ = nombre;
                    return true;
                }
                if (c == CarpetaSegura::Creacion::Error) break; // the folder went meanwhile: opened or made again
            }
            cola_ = CarpetaSegura::Descriptor();
        } else {
            cola_ = CarpetaSegura::Descriptor(); // gone under its descriptor
        }
        if (plazo.hasExpired()) return false;
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
}

// Marks the ticket as still waiting; false when it is no longer this writer's
// (given up as left behind while this process stood still).
bool Turno::renovarNumero() {
    return esPropio(cola_.get(), numero_) &&
           ::utimensat(cola_.get(), numero_.constData(), nullptr, AT_SYMLINK_NOFOLLOW) == 0;
}

// Whether the time `momento` of a ticket or lock (stamped by the file server)
// is older than `edad` against this writer's ticket, or more than a few
// seconds ahead of it. Before a time ahead is judged, the ticket is stamped
// again: this writer may have stood still since it last did.
bool Turno::vencido(qint64 momento, qint64 edad) {
    if (momento < 0 || referencia_ < 0) return false;
    if (momento - referencia_ > CarpetaSegura::kAdelantoMaximoMs && renovarNumero())
        referencia_ = modificado(cola_.get(), numero_);
    return CarpetaSegura::Vencido(momento, referencia_, edad, CarpetaSegura::kAdelantoMaximoMs);
}

// How many living writers wait ahead of this one; what writers left behind
// there is removed on the way. None when this writer needs a ticket in
// another folder: the folder holds anything that writers do not make, or more
// names than a queue holds (it is then set aside), or it went under its
// descriptor.
std::optional<int> Turno::anteriores(qint64 propio) {
    referencia_ = modificado(cola_.get(), numero_);
    int vivos = 0, nombres = 0;
    bool ajena = false;
    const CarpetaSegura::Recorrido r = CarpetaSegura::Recorrer(
        cola_.get(),
        [&](const QByteArray& n) {
            if (++nombres > kNombresMaximos) return false;
            if (n == numero_) return true;
            const Entrada e = entrada(cola_.get(), n, nombreBloqueo_);
            if (e.clase == Entrada::Ida) return true;
            if (e.clase == Entrada::Ajena) {
                ajena = true;
                return false;
            }
            const qint64 numero = numeroDe(n);
            if (numero >= propio) return true;
            // Files that are not tickets only last a moment, unless their writer died.
            if (muerto(e.firma) || vencido(e.momento, e.firma && numero > 0 ? kTurnoAjenoMs : kBloqueoAjenoMs))
                ::unlinkat(cola_.get(), n.constData(), 0);
            else if (numero > 0)
                ++vivos;
            return true;
        });
    if (ajena || nombres > kNombresMaximos) {
        apartarCola();
        return std::nullopt;
    }
    if (r == CarpetaSegura::Recorrido::Fallido) {
        cola_ = CarpetaSegura::Descriptor();
        numero_.clear();
        return std::nullopt;
    }
    return vivos;
}

// Puts a lock that was moved aside (to `aparte` of `carpeta`) back at its
// name, without replacing a lock taken there meanwhile; false when it could not.
bool Turno::devolverBloqueo(int carpeta, const QByteArray& aparte) const {
    return CarpetaSegura::MoverSinReemplazar(carpeta, aparte, carpeta_, nombreBloqueo_) == 0;
}

bool Turno::tomarBloqueo() {
    for (int intento = 0; intento < 2; ++intento) {
        switch (CarpetaSegura::CrearArchivo(carpeta_, nombreBloqueo_, firma_, cola_.get(), 0644, false)) {
        case CarpetaSegura::Creacion::Creado:
            bloqueado_ = true;
            return true;
        case CarpetaSegura::Creacion::Error:
            return false;
        case CarpetaSegura::Creacion::Existe:
            break;
        }
        // A lock is a file: anything else in its place is removed as a name,
        // or moved aside when it is a folder that holds something.
        struct stat s {};
        if (::fstatat(carpeta_, nombreBloqueo_.constData(), &s, AT_SYMLINK_NOFOLLOW) != 0) continue;
        if (!S_ISREG(s.st_mode)) {
            if (!quitarNombre(carpeta_, nombreBloqueo_, s) && !CarpetaSegura::Apartar(carpeta_, nombreBloqueo_)) {
                motivo_ = QStringLiteral("En lugar del archivo de bloqueo ") + QString::fromLocal8Bit(nombreBloqueo_) +
                          QStringLiteral(" hay algo que este usuario no puede quitar.");
                return false;
            }
            continue;
        }
        const QByteArray titular = leerEn(carpeta_, nombreBloqueo_);
        const std::optional<Titular::Firma> firma = Titular::Leer(titular);
        referencia_ = modificado(cola_.get(), numero_);
        if (!muerto(firma) && !vencido(modificado(carpeta_, nombreBloqueo_), kBloqueoAjenoMs)) return false;
        // The lock left behind is moved aside and looked at there: a lock
        // taken meanwhile by another writer goes back. A writer's is then
        // removed; a file that holds no writer's text stays aside, beside the
        // file, since writers remove only what writers make.
        const int dondeVa = firma ? cola_.get() : carpeta_;
        const QByteArray aparte =
            firma ? apartado() : CarpetaSegura::NombrePropio(nombreBloqueo_, "apartada");
        if (::renameat(carpeta_, nombreBloqueo_.constData(), dondeVa, aparte.constData()) != 0) return false;
        if (leerEn(dondeVa, aparte) != titular) {
            if (!devolverBloqueo(dondeVa, aparte) && firma) ::unlinkat(dondeVa, aparte.constData(), 0);
            return false;
        }
        if (firma) ::unlinkat(dondeVa, aparte.constData(), 0);
    }
    return false;
}

bool Turno::Esperar(int ms) {
    const QDeadlineTimer plazo(ms);
    QElapsedTimer reloj;
    reloj.start();
    if (!tomarNumero(plazo)) return false;
    qint64 renovado = 0;
    for (;;) {
        if (reloj.elapsed() - renovado >= 1000) {
            if (!renovarNumero() && !tomarNumero(plazo)) return false;
            renovado = reloj.elapsed();
        }
        const std::optional<int> delante = anteriores(numeroDe(numero_));
        if (!delante) {
            // The folder was set aside or went: a ticket in a new one.
            if (!tomarNumero(plazo)) return false;
            renovado = reloj.elapsed();
            continue;
        }
        if (*delante == 0 && tomarBloqueo()) return true;
        if (!motivo_.isEmpty() || plazo.hasExpired()) return false;
        // The head of the queue looks often; the others the less, the farther back they are.
        std::this_thread::sleep_for(std::chrono::milliseconds(*delante == 0 ? 1 : std::min(2 * *delante, 20)));
    }
}

} // namespace IniFile
