#include "platform/IniFileTurno.h"

#include "platform/IniFile.h"
#include "platform/CarpetaSegura.h"

#include <QElapsedTimer>
#include <QFile>
#include <QSysInfo>
#include <algorithm>
#include <atomic>
#include <cerrno>
#include <chrono>
#include <csignal>
#include <fcntl.h>
#include <mutex>
#include <sys/stat.h>
#include <thread>
#include <unistd.h>

namespace IniFile {

namespace {

QByteArray leerTodo(const QString& ruta) {
    QFile f(ruta);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

// A ticket or lock: a regular file, read without following a link.
QByteArray leerEn(int carpeta, const QByteArray& nombre) {
    return CarpetaSegura::Leer(carpeta, nombre, 4096).value_or(QByteArray());
}

// This workstation: its name and the system's own id, so that two machines of
// one name (or two copies of one system image) are not taken for one.
const QByteArray& maquina() {
    static const QByteArray m = QSysInfo::machineHostName().toUtf8() + '/' + QSysInfo::machineUniqueId();
    return m;
}

// This start of the workstation: a process of an earlier one no longer runs.
const QByteArray& arranque() {
    static const QByteArray a = leerTodo(QStringLiteral("/proc/sys/kernel/random/boot_id")).trimmed();
    return a;
}

// The fields of /proc/<pid>/stat after the program's name (the state first),
// empty when the process is not there.
QList<QByteArray> estadoDe(const QByteArray& pid) {
    const QByteArray stat = leerTodo(QStringLiteral("/proc/") + QString::fromLatin1(pid) + QStringLiteral("/stat"));
    const auto fin = stat.lastIndexOf(')');
    if (fin < 0) return {};
    return stat.mid(fin + 1).simplified().split(' ');
}

// When the process started, in clock ticks since the system started: with the
// pid it names one process, even once the pid is given to another.
QByteArray inicioDe(const QByteArray& pid) {
    const QList<QByteArray> campos = estadoDe(pid);
    return campos.size() > 19 ? campos[19] : QByteArray();
}

// This process: workstation, its start, pid and the process's start. Taken
// again after a fork, since the child is another process.
QByteArray proceso() {
    static std::mutex cerrojo;
    static pid_t de = -1;
    static QByteArray id;
    const std::lock_guard<std::mutex> guardia(cerrojo);
    const pid_t ahora = getpid();
    if (ahora != de) {
        const QByteArray pid = QByteArray::number(static_cast<qint64>(ahora));
        id = maquina() + '\n' + arranque() + '\n' + pid + '\n' + inicioDe(pid) + '\n';
        de = ahora;
    }
    return id;
}

// What a writer's ticket and lock hold: its process and a number of its own
// (two writers of one process are not taken for one).
QByteArray firmaNueva() {
    static std::atomic<qint64> serie{0};
    return proceso() + QByteArray::number(++serie) + '\n';
}

// Whether a process of this workstation still runs: a pid that is gone, ended
// (a zombie its parent has not collected) or given to a later process does not.
bool procesoVivo(const QByteArray& pid, const QByteArray& inicio) {
    static const bool conProc = !estadoDe(QByteArray::number(static_cast<qint64>(getpid()))).isEmpty();
    if (!conProc) {
        bool ok = false;
        const pid_t p = static_cast<pid_t>(pid.toLongLong(&ok));
        return !ok || p <= 0 || kill(p, 0) == 0 || errno == EPERM;
    }
    const QList<QByteArray> campos = estadoDe(pid);
    if (campos.isEmpty() || campos[0] == "Z" || campos[0] == "X") return false;
    return inicio.isEmpty() || (campos.size() > 19 && campos[19] == inicio);
}

// The last change of a name of `carpeta` in milliseconds, -1 when it is not there.
qint64 modificado(int carpeta, const QByteArray& nombre) {
    struct stat s {};
    if (nombre.isEmpty() || ::fstatat(carpeta, nombre.constData(), &s, AT_SYMLINK_NOFOLLOW) != 0) return -1;
    return static_cast<qint64>(s.st_mtim.tv_sec) * 1000 + s.st_mtim.tv_nsec / 1000000;
}

// Whether the ticket or lock `nombre` of `carpeta` (whose content is
// `contenido`) was left behind: by a process of this workstation that no
// longer runs, at once; by another workstation, when it is older than
// `edadMaxima` against `referencia`, the time of a file that this writer has
// just renewed.
bool abandonado(int carpeta, const QByteArray& nombre, const QByteArray& contenido, qint64 referencia,
                int edadMaxima) {
    const QList<QByteArray> l = contenido.split('\n');
    if (l.size() >= 4 && l[0] == maquina() && !l[2].isEmpty())
        return l[1] != arranque() || !procesoVivo(l[2], l[3]);
    const qint64 m = modificado(carpeta, nombre);
    return m >= 0 && referencia >= 0 && referencia - m > edadMaxima;
}

// Removes a name that is not a regular file (a link, a pipe, an empty
// folder) as a name, never what a link points to.
bool quitarNombre(int carpeta, const QByteArray& nombre, const struct stat& s) {
    return ::unlinkat(carpeta, nombre.constData(), S_ISDIR(s.st_mode) ? AT_REMOVEDIR : 0) == 0;
}

// The ticket number a queue entry's name holds; 0 for other files.
qint64 numeroDe(const QByteArray& nombre) {
    bool ok = false;
    const qint64 n = nombre.toLongLong(&ok);
    return ok && n > 0 ? n : 0;
}

} // namespace

Turno::Turno(int carpeta, const QByteArray& nombre)
    : carpeta_(carpeta), nombreCola_(nombre + ".cola"), nombreBloqueo_(nombre + ".lock"), firma_(firmaNueva()) {}

Turno::~Turno() {
    if (bloqueado_) quitarSiEsPropio(carpeta_, nombreBloqueo_);
    if (cola_.valido()) quitarSiEsPropio(cola_.get(), numero_);
    // An empty queue folder goes; one still in use stays.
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

// The queue folder, open: the one at its name when this writer can use it,
// else one made anew. What stops a writer there is cleared at once: a link or
// a file in its place is removed as a name; a folder that this account cannot
// write (left by a writer of another account that stopped before the folder
// was the group's, or put there) is moved aside.
bool Turno::abrirCola(const QDeadlineTimer& plazo) {
    for (;;) {
        CarpetaSegura::Descriptor d(
            ::openat(carpeta_, nombreCola_.constData(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC));
        const int error = errno;
        struct stat s {};
        if (d.valido()) {
            if (::faccessat(d.get(), ".", W_OK | X_OK, AT_EACCESS) == 0) {
                cola_ = std::move(d);
                return true;
            }
            if (!CarpetaSegura::Apartar(carpeta_, nombreCola_)) {
                motivo_ = QStringLiteral("No se puede usar la carpeta de turnos ") + QString::fromLocal8Bit(nombreCola_) +
                          QStringLiteral(" ni apartarla: ") + CarpetaSegura::Motivo(errno) + QLatin1Char('.');
                return false;
            }
        } else if (error == ENOENT) {
            // Folders of writers that stopped before naming them, and those set aside, go first.
            CarpetaSegura::QuitarCarpetasAbandonadas(carpeta_, nombreCola_, kBloqueoAjenoMs);
            d = CarpetaSegura::CrearCarpeta(carpeta_, nombreCola_);
            if (d.valido()) {
                cola_ = std::move(d);
                return true;
            }
            if (errno != EEXIST) {
                motivo_ = QStringLiteral("No se puede crear la carpeta de turnos ") + QString::fromLocal8Bit(nombreCola_) +
                          QStringLiteral(": ") + CarpetaSegura::Motivo(errno) + QLatin1Char('.');
                return false;
            }
        } else if (::fstatat(carpeta_, nombreCola_.constData(), &s, AT_SYMLINK_NOFOLLOW) != 0) {
            // Gone meanwhile: looked at again.
        } else if (!S_ISDIR(s.st_mode)) {
            if (!quitarNombre(carpeta_, nombreCola_, s)) {
                motivo_ = QStringLiteral("En lugar de la carpeta de turnos ") + QString::fromLocal8Bit(nombreCola_) +
                          QStringLiteral(" hay ") +
                          (S_ISLNK(s.st_mode) ? QStringLiteral("un enlace") : QStringLiteral("un archivo")) +
                          QStringLiteral(" que este usuario no puede quitar.");
                return false;
            }
        } else if (!CarpetaSegura::Apartar(carpeta_, nombreCola_)) {
            // A folder that this account cannot even open.
            motivo_ = QStringLiteral("No se puede abrir la carpeta de turnos ") + QString::fromLocal8Bit(nombreCola_) +
                      QStringLiteral(" ni apartarla: ") + CarpetaSegura::Motivo(error) + QLatin1Char('.');
            return false;
        }
        if (plazo.hasExpired()) return false;
    }
}

// The next number after the highest one waiting; a writer that asked at the
// same moment takes the one after. A writer that leaves removes the queue
// folder once it is empty, also between this one's finding it there and its
// ticket being in it: a ticket that could not be made is tried again, the
// folder made anew, until `plazo`.
bool Turno::tomarNumero(const QDeadlineTimer& plazo) {
    if (cola_.valido()) quitarSiEsPropio(cola_.get(), numero_);
    numero_.clear();
    for (;;) {
        if (!cola_.valido() && !abrirCola(plazo)) return false;
        qint64 mayor = 0;
        for (const QByteArray& n : CarpetaSegura::Nombres(cola_.get()))
            mayor = std::max(mayor, numeroDe(n));
        for (qint64 n = mayor + 1; n <= mayor + 64; ++n) {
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

// How many living writers wait ahead of this one; tickets and files left behind
// are removed on the way, and so is any name that is not a file.
int Turno::anteriores(qint64 propio) {
    const qint64 referencia = modificado(cola_.get(), numero_);
    int vivos = 0;
    for (const QByteArray& n : CarpetaSegura::Nombres(cola_.get())) {
        const qint64 numero = numeroDe(n);
        if (numero >= propio) continue;
        struct stat s {};
        if (::fstatat(cola_.get(), n.constData(), &s, AT_SYMLINK_NOFOLLOW) != 0) continue;
        if (!S_ISREG(s.st_mode)) {
            quitarNombre(cola_.get(), n, s);
            continue;
        }
        // Files that are not tickets only last a moment, unless their writer died.
        const int edad = numero > 0 ? kTurnoAjenoMs : kBloqueoAjenoMs;
        if (abandonado(cola_.get(), n, leerEn(cola_.get(), n), referencia, edad))
            ::unlinkat(cola_.get(), n.constData(), 0);
        else if (numero > 0)
            ++vivos;
    }
    return vivos;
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
        // A lock is a file: anything else in its place is removed as a name.
        struct stat s {};
        if (::fstatat(carpeta_, nombreBloqueo_.constData(), &s, AT_SYMLINK_NOFOLLOW) != 0) continue;
        if (!S_ISREG(s.st_mode)) {
            if (!quitarNombre(carpeta_, nombreBloqueo_, s)) {
                motivo_ = QStringLiteral("En lugar del archivo de bloqueo ") + QString::fromLocal8Bit(nombreBloqueo_) +
                          QStringLiteral(" hay algo que este usuario no puede quitar.");
                return false;
            }
            continue;
        }
        const QByteArray titular = leerEn(carpeta_, nombreBloqueo_);
        if (!abandonado(carpeta_, nombreBloqueo_, titular, modificado(cola_.get(), numero_), kBloqueoAjenoMs))
            return false;
        // The lock left behind is moved aside, and removed only when it is the
        // one judged: a lock taken meanwhile by another writer goes back.
        const QByteArray aparte = "x." + QByteArray::number(static_cast<qint64>(getpid()));
        if (::renameat(carpeta_, nombreBloqueo_.constData(), cola_.get(), aparte.constData()) != 0) return false;
        if (leerEn(cola_.get(), aparte) != titular) {
            [[maybe_unused]] const int r =
                ::linkat(cola_.get(), aparte.constData(), carpeta_, nombreBloqueo_.constData(), 0);
            ::unlinkat(cola_.get(), aparte.constData(), 0);
            return false;
        }
        ::unlinkat(cola_.get(), aparte.constData(), 0);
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
        const int delante = anteriores(numeroDe(numero_));
        if (delante == 0 && tomarBloqueo()) return true;
        if (!motivo_.isEmpty() || plazo.hasExpired()) return false;
        // The head of the queue looks often; the others the less, the farther back they are.
        std::this_thread::sleep_for(std::chrono::milliseconds(delante == 0 ? 1 : std::min(2 * delante, 20)));
    }
}

} // namespace IniFile
