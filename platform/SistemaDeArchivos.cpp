#include "platform/SistemaDeArchivos.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStringList>
#include <algorithm>
#include <climits>
#include <sys/sysmacros.h>
#include <sys/vfs.h>
#include <unistd.h>
#include <vector>

namespace SistemaDeArchivos {

namespace {

std::function<Tipo(const QString&)> lecturaFijada;

constexpr quint32 kFuse = 0x65735546;

// A mount point as /proc/self/mountinfo writes it: blanks, tabs, new lines
// and backslashes as octal escapes.
QString sinEscapes(const QByteArray& texto) {
    QByteArray r;
    for (qsizetype i = 0; i < texto.size(); ++i) {
        if (texto[i] == '\\' && i + 3 < texto.size()) {
            bool ok = false;
            const int c = texto.mid(i + 1, 3).toInt(&ok, 8);
            if (ok) {
                r += char(c);
                i += 3;
                continue;
            }
        }
        r += texto[i];
    }
    return QFile::decodeName(r);
}

std::optional<QByteArray> montajesFijados;

// A mount as a line of /proc/self/mountinfo lists it ("41 22 0:52 / /srv/red
// rw,nosuid - fuse.sshfs ana@servidor:/red rw,user_id=0,default_permissions"):
// its device, the folder of its file system that it shows, and the mount.
struct Linea {
    QByteArray dispositivo, raiz;
    Montaje montaje;
};

// The text a test put in place of the system's file `ruta`, or that file's;
// empty when it cannot be read.
QByteArray textoDe(const std::optional<QByteArray>& fijado, const QString& ruta) {
    if (fijado) return *fijado;
    QFile f(ruta);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

std::vector<Linea> lineas() {
    const QByteArray texto = textoDe(montajesFijados, QStringLiteral("/proc/self/mountinfo"));
    std::vector<Linea> r;
    for (const QByteArray& linea : texto.split('\n')) {
        const QList<QByteArray> campos = linea.split(' ');
        const qsizetype separador = campos.indexOf("-");
        if (campos.size() < 5 || separador < 0 || separador + 1 >= campos.size()) continue;
        Linea l{campos[2], campos[3], {sinEscapes(campos[4]), QString::fromUtf8(campos[separador + 1]), {}}};
        if (separador + 3 < campos.size())
            l.montaje.opciones = QString::fromUtf8(campos[separador + 3]).split(QLatin1Char(','));
        r.push_back(std::move(l));
    }
    return r;
}

// The type of the mount that holds a folder: the mount whose point is the
// longest one above the folder (the last such line, as a later mount hides
// an earlier one on the same point).
QString tipoDeMontaje(const QString& carpeta) {
    QString mejor;
    qsizetype largo = -1;
    for (const Linea& l : lineas()) {
        const QString& punto = l.montaje.punto;
        const bool contiene = punto == QStringLiteral("/") || carpeta == punto ||
                              carpeta.startsWith(punto + QLatin1Char('/'));
        if (contiene && punto.size() >= largo) {
            largo = punto.size();
            mejor = l.montaje.tipo;
        }
    }
    return mejor;
}

Tipo leer(const QString& carpeta) {
    // A folder that is not there yet lies on its nearest existing parent's file system.
    QFileInfo info(carpeta);
    while (!info.exists() && !info.isRoot() && info.absolutePath() != info.absoluteFilePath())
        info = QFileInfo(info.absolutePath());
    const QString ruta = info.canonicalFilePath();
    Tipo t;
    struct statfs datos {};
    if (ruta.isEmpty() || ::statfs(QFile::encodeName(ruta).constData(), &datos) != 0) return t;
    t.magico = static_cast<quint32>(datos.f_type);
    // The kernel tells every FUSE file system apart by its mount type only.
    if (t.magico == kFuse) t.montaje = tipoDeMontaje(ruta);
    return t;
}

} // namespace

Tipo De(const QString& carpeta) {
    return lecturaFijada ? lecturaFijada(carpeta) : leer(carpeta);
}

QString DeRed(const Tipo& tipo) {
    switch (tipo.magico) {
    case 0x6969:
        return QStringLiteral("NFS");
    case 0x517B:     // smbfs
    case 0xFF534D42: // cifs
    case 0xFE534D42: // smb3
        return QStringLiteral("SMB/CIFS");
    case 0x5346414F: // OpenAFS
    case 0x6B414653: // kAFS
        return QStringLiteral("AFS");
    case 0x73757245:
        return QStringLiteral("Coda");
    case 0x564C:
        return QStringLiteral("NCP");
    case 0x01021997:
        return QStringLiteral("9P");
    case 0x00C36400:
        return QStringLiteral("Ceph");
    case 0x0BD00BD0:
        return QStringLiteral("Lustre");
    case kFuse: {
        // FUSE file systems that reach another computer through the network.
        static const QStringList deRed = {
            QStringLiteral("sshfs"),     QStringLiteral("rclone"),   QStringLiteral("s3fs"),
            QStringLiteral("gcsfuse"),   QStringLiteral("glusterfs"), QStringLiteral("ceph-fuse"),
            QStringLiteral("curlftpfs"), QStringLiteral("smbnetfs"), QStringLiteral("davfs")};
        const QString sub = tipo.montaje.section(QLatin1Char('.'), 1);
        return deRed.contains(sub) ? sub : QString();
    }
    default:
        return {};
    }
}

void FijarLectura(std::function<Tipo(const QString&)> lectura) {
    lecturaFijada = std::move(lectura);
}

std::optional<Montaje> MontajeDe(dev_t dispositivo) {
    const QByteArray buscado =
        QByteArray::number(major(dispositivo)) + ':' + QByteArray::number(minor(dispositivo));
    std::optional<Montaje> r;
    for (const Linea& l : lineas()) {
        if (l.dispositivo != buscado) continue;
        if (l.raiz == "/") return l.montaje;
        if (!r) r = l.montaje;
    }
    return r;
}

bool RevisaPorUnDueno(const Montaje& m) {
    return m.tipo.startsWith(QStringLiteral("fuse")) &&
           m.opciones.contains(QStringLiteral("default_permissions"));
}

void FijarMontajes(std::optional<QByteArray> texto) {
    montajesFijados = std::move(texto);
}

QString Resuelta(const QString& ruta) {
    // Name by name, as realpath -m walks it: a link is followed where it can
    // be read, even when what it leads to cannot be reached (a folder closed
    // to this account) or is not there; any other name is kept as written.
    const QString absoluta =
        ruta.startsWith(QLatin1Char('/')) ? ruta : QDir::currentPath() + QLatin1Char('/') + ruta;
    QStringList resto = absoluta.split(QLatin1Char('/'), Qt::SkipEmptyParts);
    QString hecha; // what was walked, "" for "/"
    int enlaces = 0;
    while (!resto.isEmpty()) {
        const QString nombre = resto.takeFirst();
        if (nombre == QStringLiteral(".")) continue;
        if (nombre == QStringLiteral("..")) {
            hecha.truncate(std::max<qsizetype>(0, hecha.lastIndexOf(QLatin1Char('/'))));
            continue;
        }
        const QString siguiente = hecha + QLatin1Char('/') + nombre;
        char destino[PATH_MAX];
        const ssize_t largo = ::readlink(QFile::encodeName(siguiente).constData(), destino, sizeof destino);
        // As the system gives up on a loop of links, past 40 none is followed.
        if (largo <= 0 || largo == ssize_t(sizeof destino) || ++enlaces > 40) {
            hecha = siguiente;
            continue;
        }
        if (destino[0] == '/') hecha.clear();
        const QString leido = QFile::decodeName(QByteArray(destino, largo));
        resto = leido.split(QLatin1Char('/'), Qt::SkipEmptyParts) + resto;
    }
    return hecha.isEmpty() ? QStringLiteral("/") : hecha;
}

namespace {

std::optional<QByteArray> tablaFijada;

// A mount point that the file-system table names: as the line writes it, and
// where the kernel's mount puts it.
struct PuntoDeLaTabla {
    QString escrito, real;
};

// The mount points that the file-system table names, as absolute paths
// (swap and "none" left out), "/" but for its own line.
std::vector<PuntoDeLaTabla> puntosDeLaTabla() {
    const QByteArray texto = textoDe(tablaFijada, QStringLiteral("/etc/fstab"));
    std::vector<PuntoDeLaTabla> puntos;
    for (const QByteArray& linea : texto.split('\n')) {
        const QByteArray limpia = linea.simplified();
        if (limpia.isEmpty() || limpia.startsWith('#')) continue;
        const QList<QByteArray> campos = limpia.split(' ');
        if (campos.size() < 2) continue;
        const QString punto = QDir::cleanPath(sinEscapes(campos[1]));
        if (punto.startsWith(QLatin1Char('/')) && punto != QStringLiteral("/"))
            puntos.push_back({punto, Resuelta(punto)});
    }
    return puntos;
}

} // namespace

std::optional<QString> SinMontar(const QString& ruta) {
    const QString real = Resuelta(ruta);
    QStringList montados;
    for (const Linea& l : lineas()) montados << QDir::cleanPath(l.montaje.punto);
    // Without the system's list nothing is known to be missing.
    if (montados.isEmpty()) return std::nullopt;
    // Both sides where the kernel's mount puts them, as the system lists its
    // points; a point listed as the table writes it counts too.
    std::optional<QString> r;
    for (const PuntoDeLaTabla& p : puntosDeLaTabla()) {
        if (real != p.real && !real.startsWith(p.real + QLatin1Char('/'))) continue;
        if (montados.contains(p.real) || montados.contains(p.escrito)) continue;
        if (!r || p.real.size() < r->size()) r = p.real;
    }
    return r;
}

bool EnLaTabla(const QString& ruta) {
    const QString real = Resuelta(ruta);
    const std::vector<PuntoDeLaTabla> puntos = puntosDeLaTabla();
    return std::any_of(puntos.begin(), puntos.end(), [&](const PuntoDeLaTabla& p) { return p.real == real; });
}

void FijarTablaDeMontajes(std::optional<QByteArray> texto) {
    tablaFijada = std::move(texto);
}

} // namespace SistemaDeArchivos
