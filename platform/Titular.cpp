#include "platform/Titular.h"

#include "platform/CarpetaSegura.h"

#include <QList>
#include <QSysInfo>
#include <atomic>
#include <cerrno>
#include <csignal>
#include <mutex>
#include <unistd.h>

namespace Titular {

namespace {

const QByteArray& maquina() {
    static const QByteArray m = QSysInfo::machineHostName().toUtf8() + '/' + QSysInfo::machineUniqueId();
    return m;
}

const QByteArray& arranque() {
    static const QByteArray a = CarpetaSegura::LeerDelSistema("/proc/sys/kernel/random/boot_id").trimmed();
    return a;
}

// The largest process number the kernel gives (no pid_max goes above it).
constexpr qint64 kPidMaximo = 4194304;

// The fields of /proc/<pid>/stat after the program's name (the state first),
// empty when the process is not there or this process may not read it.
// `pid` is a number checked before.
QList<QByteArray> estadoDe(const QByteArray& pid) {
    const QByteArray stat = CarpetaSegura::LeerDelSistema("/proc/" + pid + "/stat");
    const auto fin = stat.lastIndexOf(')');
    if (fin < 0) return {};
    return stat.mid(fin + 1).simplified().split(' ');
}

QByteArray inicioDe(const QByteArray& pid) {
    const QList<QByteArray> campos = estadoDe(pid);
    return campos.size() > 19 && CarpetaSegura::SoloCifras(campos[19], 20) ? campos[19] : QByteArray();
}

// This process's four first lines.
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

} // namespace

QByteArray Nuevo() {
    static std::atomic<qint64> serie{0};
    return proceso() + QByteArray::number(++serie) + '\n';
}

std::optional<Firma> Leer(const QByteArray& texto) {
    if (!texto.endsWith('\n')) return std::nullopt;
    const QList<QByteArray> l = texto.chopped(1).split('\n');
    if (l.size() != 5 || l[0].isEmpty() || !CarpetaSegura::SoloCifras(l[2], 7) || l[2].startsWith('0') ||
        l[2].toLongLong() > kPidMaximo || !(l[3].isEmpty() || CarpetaSegura::SoloCifras(l[3], 20)) ||
        !CarpetaSegura::SoloCifras(l[4], 19))
        return std::nullopt;
    return Firma{l[0], l[1], l[2], l[3]};
}

Estado EstadoDe(const Firma& f) {
    if (f.maquina != maquina()) return Estado::EnOtroEquipo;
    if (f.arranque != arranque()) return Estado::Ido;
    const QList<QByteArray> campos = estadoDe(f.pid);
    if (!campos.isEmpty()) {
        if (campos[0] == "Z" || campos[0] == "X") return Estado::Ido;
        return f.inicio.isEmpty() || (campos.size() > 19 && campos[19] == f.inicio) ? Estado::Vivo : Estado::Ido;
    }
    // Hidden, or gone: the pid (checked by Leer) is one process, never a group.
    if (::kill(pid_t(f.pid.toLongLong()), 0) == 0) return Estado::Vivo;
    return errno == EPERM ? Estado::DeOtraCuenta : Estado::Ido;
}

} // namespace Titular
