#include "platform/IniFileTurno.h"

#include "platform/IniFile.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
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

// The last change of a file in milliseconds, -1 when it is not there.
qint64 modificado(const QString& ruta) {
    struct stat s {};
    if (::stat(QFile::encodeName(ruta).constData(), &s) != 0) return -1;
    return static_cast<qint64>(s.st_mtim.tv_sec) * 1000 + s.st_mtim.tv_nsec / 1000000;
}

// Whether the ticket or lock at `ruta` (whose content is `contenido`) was left
// behind: by a process of this workstation that no longer runs, at once; by
// another workstation, when it is older than `edadMaxima` against
// `referencia`, the time of a file that this writer has just renewed.
bool abandonado(const QString& ruta, const QByteArray& contenido, qint64 referencia, int edadMaxima) {
    const QList<QByteArray> l = contenido.split('\n');
    if (l.size() >= 4 && l[0] == maquina() && !l[2].isEmpty())
        return l[1] != arranque() || !procesoVivo(l[2], l[3]);
    const qint64 m = modificado(ruta);
    return m >= 0 && referencia >= 0 && referencia - m > edadMaxima;
}

enum class Creacion { Creado, Existe, Error };

// Creates `destino` holding this writer's identity, never over a file there:
// the identity is written beside it first and then linked in one step, so the
// name never holds a half-written file. Where the folder has no links, the
// file is created exclusively and then written.
Creacion crearExclusivo(const QString& destino, const QByteArray& contenido, const QString& carpeta) {
    static std::atomic<int> contador{0};
    const QString temporal = carpeta + QStringLiteral("/t.") + QString::number(getpid()) + QLatin1Char('.') +
                             QString::number(++contador);
    const QByteArray t = QFile::encodeName(temporal), d = QFile::encodeName(destino);
    int fd = ::open(t.constData(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0644);
    if (fd < 0) return Creacion::Error;
    const bool escrito = ::write(fd, contenido.constData(), contenido.size()) == contenido.size();
    ::close(fd);
    if (!escrito) {
        ::unlink(t.constData());
        return Creacion::Error;
    }
    const int r = ::link(t.constData(), d.constData());
    const int error = errno;
    ::unlink(t.constData());
    if (r == 0) return Creacion::Creado;
    if (error == EEXIST) return Creacion::Existe;
    if (error != EPERM && error != ENOTSUP && error != ENOSYS && error != EXDEV && error != EMLINK)
        return Creacion::Error;
    fd = ::open(d.constData(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0644);
    if (fd < 0) return errno == EEXIST ? Creacion::Existe : Creacion::Error;
    [[maybe_unused]] const auto n = ::write(fd, contenido.constData(), contenido.size());
    ::close(fd);
    return Creacion::Creado;
}

// The ticket number a queue entry's name holds; 0 for other files.
qint64 numeroDe(const QString& nombre) {
    bool ok = false;
    const qint64 n = nombre.toLongLong(&ok);
    return ok && n > 0 ? n : 0;
}

// A queue folder just made in a folder that its group can write (the file is
// shared by several accounts of the computer) gets that folder's group, where
// this account may, and the group's right to write it, which the umask may
// have taken away: a writer of another account of the group then adds its
// ticket and removes those left behind, whoever made the queue folder. As the
// database files do, it follows its folder; in a folder with the setgid bit
// the system gives it the group and that bit itself.
void compartirCola(const QString& cola) {
    const QByteArray c = QFile::encodeName(cola);
    struct stat carpeta {};
    if (::stat(QFile::encodeName(QFileInfo(cola).absolutePath()).constData(), &carpeta) != 0 ||
        !(carpeta.st_mode & S_IWGRP))
        return;
    [[maybe_unused]] const int r = ::chown(c.constData(), static_cast<uid_t>(-1), carpeta.st_gid);
    struct stat s {};
    if (::stat(c.constData(), &s) == 0 && !(s.st_mode & S_IWGRP))
        ::chmod(c.constData(), (s.st_mode & 07777) | S_IWGRP);
}

} // namespace

Turno::Turno(const QString& archivo)
    : cola_(archivo + QStringLiteral(".cola")), bloqueo_(archivo + QStringLiteral(".lock")), firma_(firmaNueva()) {}

Turno::~Turno() {
    if (bloqueado_) quitarSiEsPropio(bloqueo_);
    quitarSiEsPropio(numero_);
    // An empty queue folder goes; one still in use stays.
    ::rmdir(QFile::encodeName(cola_).constData());
}

bool Turno::esPropio(const QString& ruta) const {
    return !ruta.isEmpty() && leerTodo(ruta) == firma_;
}

// A ticket or lock given up as left behind may since carry another writer's name.
void Turno::quitarSiEsPropio(const QString& ruta) const {
    if (esPropio(ruta)) QFile::remove(ruta);
}

bool Turno::Vigente() const {
    return esPropio(bloqueo_);
}

// The next number after the highest one waiting; a writer that asked at the
// same moment takes the one after. A writer that leaves removes the queue
// folder once it is empty, also between this one's finding it there and its
// ticket being in it: a ticket that could not be made is tried again, the
// folder made anew, until `plazo`.
bool Turno::tomarNumero(const QDeadlineTimer& plazo) {
    quitarSiEsPropio(numero_);
    numero_.clear();
    const QByteArray carpeta = QFile::encodeName(cola_);
    for (;;) {
        // The queue folder sits beside the file: a file whose folder is missing cannot be written.
        if (::mkdir(carpeta.constData(), 0777) == 0)
            compartirCola(cola_);
        else if (errno != EEXIST)
            return false;
        qint64 mayor = 0;
        for (const QString& n : QDir(cola_).entryList(QDir::Files | QDir::Hidden))
            mayor = std::max(mayor, numeroDe(n));
        for (qint64 n = mayor + 1; n <= mayor + 64; ++n) {
            const QString ruta = cola_ + QLatin1Char('/') + QString::number(n);
            const Creacion c = crearExclusivo(ruta, firma_, cola_);
            if (c == Creacion::Creado) {
                numero_ = ruta;
                return true;
            }
            if (c == Creacion::Error) break; // the folder went meanwhile: made again
        }
        if (plazo.hasExpired()) return false;
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
}

// Marks the ticket as still waiting; false when it is no longer this writer's
// (given up as left behind while this process stood still).
bool Turno::renovarNumero() {
    return esPropio(numero_) && ::utimensat(AT_FDCWD, QFile::encodeName(numero_).constData(), nullptr, 0) == 0;
}

// How many living writers wait ahead of this one; tickets and files left behind
// are removed on the way.
int Turno::anteriores(qint64 propio) {
    const qint64 referencia = modificado(numero_);
    int vivos = 0;
    for (const QString& n : QDir(cola_).entryList(QDir::Files | QDir::Hidden)) {
        const qint64 numero = numeroDe(n);
        if (numero >= propio) continue;
        const QString ruta = cola_ + QLatin1Char('/') + n;
        // Files that are not tickets only last a moment, unless their writer died.
        const int edad = numero > 0 ? kTurnoAjenoMs : kBloqueoAjenoMs;
        if (abandonado(ruta, leerTodo(ruta), referencia, edad))
            QFile::remove(ruta);
        else if (numero > 0)
            ++vivos;
    }
    return vivos;
}

bool Turno::tomarBloqueo() {
    for (int intento = 0; intento < 2; ++intento) {
        switch (crearExclusivo(bloqueo_, firma_, cola_)) {
        case Creacion::Creado:
            bloqueado_ = true;
            return true;
        case Creacion::Error:
            return false;
        case Creacion::Existe:
            break;
        }
        const QByteArray titular = leerTodo(bloqueo_);
        if (!abandonado(bloqueo_, titular, modificado(numero_), kBloqueoAjenoMs)) return false;
        // The lock left behind is moved aside, and removed only when it is the
        // one judged: a lock taken meanwhile by another writer goes back.
        const QString aparte = cola_ + QStringLiteral("/x.") + QString::number(getpid());
        if (::rename(QFile::encodeName(bloqueo_).constData(), QFile::encodeName(aparte).constData()) != 0)
            return false;
        if (leerTodo(aparte) != titular) {
            [[maybe_unused]] const int r =
                ::link(QFile::encodeName(aparte).constData(), QFile::encodeName(bloqueo_).constData());
            QFile::remove(aparte);
            return false;
        }
        QFile::remove(aparte);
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
        const int delante = anteriores(numeroDe(numero_.mid(cola_.size() + 1)));
        if (delante == 0 && tomarBloqueo()) return true;
        if (plazo.hasExpired()) return false;
        // The head of the queue looks often; the others the less, the farther back they are.
        std::this_thread::sleep_for(std::chrono::milliseconds(delante == 0 ? 1 : std::min(2 * delante, 20)));
    }
}

} // namespace IniFile
