#include "platform/UserSettings.h"

#include "platform/CarpetaSegura.h"

#include <QDeadlineTimer>
#include <QDir>
#include <QFile>
#include <QLockFile>
#include <QSettings>
#include <QStandardPaths>
#include <QThread>
#include <algorithm>
#include <fcntl.h>
#include <map>
#include <memory>
#include <optional>
#include <set>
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

// The store's file: its name in the folder, and its path.
QString nombreDe(const QString& aplicacion) {
    return codificar(aplicacion) + QStringLiteral(".ini");
}

QString archivoDe(const QString& aplicacion) {
    return Carpeta() + QStringLiteral("/") + nombreDe(aplicacion);
}

// Something on the store's way that is not this account's alone: where, why
// and what the user can do about it.
struct Rechazo {
    QString ruta, motivo, remedio;
};

// What was judged of the store's folder, once for each folder (see NoCreido).
struct Juicio {
    bool hecho = false;
    bool carpeta = true;        // the folder and its way are this account's alone
    std::set<QString> archivos; // the names of the store files that are not
    QString aviso;              // what the user reads; empty when all is believed
};
Juicio juicio;

// The changes of the stores that are not believed: read back for the rest of
// the run and never written.
std::vector<Retenida> noCreidas;

// Why `s`, the folder, link or file at `ruta`, is not this account's alone
// (none when it is): another account than this one or root owns it, or its
// group or others may write it. A folder above the store's own may have the
// sticky bit instead (/tmp): there others cannot move or remove what is not
// theirs, and what they put there is theirs, which this rule refuses.
std::optional<Rechazo> ajeno(const struct stat& s, const QString& ruta, bool propia) {
    const bool carpeta = S_ISDIR(s.st_mode), enlace = S_ISLNK(s.st_mode);
    if (s.st_uid != ::geteuid() && s.st_uid != 0)
        return Rechazo{ruta,
                       QStringLiteral("es de la cuenta \"") + CarpetaSegura::NombreDeCuenta(s.st_uid) +
                           QStringLiteral("\"."),
                       carpeta
                           ? QStringLiteral("Pida al administrador del equipo que la quite o la dé a este "
                                            "usuario.")
                           : QStringLiteral("Bórrelo.")};
    if (enlace || !(s.st_mode & (S_IWGRP | S_IWOTH)) || (carpeta && !propia && (s.st_mode & S_ISVTX)))
        return {};
    const bool todos = s.st_mode & S_IWOTH;
    const QString modo = QStringLiteral(" (modo %1).").arg(s.st_mode & 07777, 4, 8, QLatin1Char('0'));
    if (!carpeta)
        return Rechazo{ruta,
                       (todos ? QStringLiteral("lo puede escribir cualquier cuenta del equipo")
                              : QStringLiteral("lo pueden escribir las cuentas de su grupo")) +
                           modo,
                       QStringLiteral("Revise lo que guarda, o bórrelo, y quite a los demás el permiso de "
                                      "escribirlo: chmod 600 ") +
                           ruta};
    return Rechazo{ruta,
                   (todos ? QStringLiteral("puede escribir en ella cualquier cuenta del equipo")
                          : QStringLiteral("pueden escribir en ella las cuentas de su grupo")) +
                       modo,
                   QStringLiteral("Quite a los demás el permiso de escribir en ella: chmod ") +
                       (propia ? QStringLiteral("700 ") : QStringLiteral("go-w ")) + ruta};
}

// Follows `ruta` from "/" name by name, as the kernel does, and judges every
// folder that holds a name on the way, every link, and what the path ends at
// when it is there: the store's folder (`archivo` false), or a store's file,
// which must be a regular file. Adds to `rechazos` each one that is not this
// account's alone, so that the user reads them all at once; nothing when the
// path is not there (the program makes what is missing).
void juzgarCamino(const QString& ruta, bool archivo, std::vector<Rechazo>& rechazos) {
    const auto juzgar = [&](const struct stat& s, const QString& donde, bool propia) {
        if (auto r = ajeno(s, donde, propia)) rechazos.push_back(*r);
    };
    QStringList pendientes = QDir::fromNativeSeparators(ruta).split(QLatin1Char('/'), Qt::SkipEmptyParts);
    QString actual = QStringLiteral("/");
    struct stat s {};
    if (::lstat("/", &s) != 0) return;
    juzgar(s, actual, false);
    int enlaces = 0;
    while (!pendientes.isEmpty()) {
        const QString nombre = pendientes.takeFirst();
        if (nombre == QStringLiteral(".")) continue;
        if (nombre == QStringLiteral("..")) {
            // Where the kernel takes it: the parent of the folder reached, judged on the way there.
            actual = actual.left(std::max<qsizetype>(1, actual.lastIndexOf(QLatin1Char('/'))));
            continue;
        }
        const QString siguiente =
            (actual == QStringLiteral("/") ? actual : actual + QLatin1Char('/')) + nombre;
        if (::lstat(QFile::encodeName(siguiente).constData(), &s) != 0) return;
        if (S_ISLNK(s.st_mode)) {
            juzgar(s, siguiente, false);
            QByteArray leido(4096, '\0');
            const ssize_t n =
                ::readlink(QFile::encodeName(siguiente).constData(), leido.data(), leido.size());
            if (n <= 0 || n >= leido.size()) return; // gone meanwhile, or a name no file system gives
            if (++enlaces > 40) {
                rechazos.push_back(
                    {siguiente, QStringLiteral("lleva a demasiados enlaces."), QStringLiteral("Quítelo.")});
                return;
            }
            const QString objetivo = QFile::decodeName(leido.left(n));
            if (objetivo.startsWith(QLatin1Char('/'))) actual = QStringLiteral("/");
            pendientes = objetivo.split(QLatin1Char('/'), Qt::SkipEmptyParts) + pendientes;
            continue;
        }
        const bool final = pendientes.isEmpty();
        if (final && archivo && !S_ISREG(s.st_mode)) {
            rechazos.push_back({siguiente, QStringLiteral("no es un archivo."), QStringLiteral("Quítelo.")});
            return;
        }
        if (!(final && archivo) && !S_ISDIR(s.st_mode)) return; // leads nowhere: nothing is read there
        juzgar(s, siguiente, final);
        actual = siguiente;
    }
}

// The store's folder as it stands, judged once (see NoCreido): the folder and
// its way, and each store's file in it.
const Juicio& juzgar() {
    if (juicio.hecho) return juicio;
    juicio.hecho = true;
    const QString carpeta = QDir(Carpeta()).absolutePath();
    std::vector<Rechazo> rechazos;
    juzgarCamino(carpeta, false, rechazos);
    juicio.carpeta = rechazos.empty();
    const QStringList nombres = QDir(carpeta).entryList(
        {QStringLiteral("*.ini")}, QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot);
    for (const QString& nombre : nombres) {
        // The folder's own refusals are not repeated for each file.
        std::vector<Rechazo> delArchivo;
        juzgarCamino(carpeta + QLatin1Char('/') + nombre, true, delArchivo);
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
// is not believed, or the held ones while the start holds them; none when
// they are written.
std::vector<Retenida>* enMemoria(const QString& aplicacion) {
    if (!creido(aplicacion)) return &noCreidas;
    return retenidas ? &*retenidas : nullptr;
}

// Makes the folder and the file of a store before they are written, this
// account's alone whatever the umask: each folder made on the way is 0700
// (one that is there, such as the user's own ~/.config, is left as it is),
// the store's own folder 0700, and the file 0600 before its first byte (the
// new text that QSettings writes beside it takes the old file's mode; its
// lock and its new text are made inside the folder that only this account
// enters). False when the folder is not there and could not be made, or is
// not this account's.
bool prepararEscritura(const QString& aplicacion) {
    const QStringList nombres = QDir(Carpeta()).absolutePath().split(QLatin1Char('/'), Qt::SkipEmptyParts);
    CarpetaSegura::Descriptor carpeta(::open("/", O_RDONLY | O_DIRECTORY | O_CLOEXEC));
    for (qsizetype i = 0; i < nombres.size() && carpeta.valido(); ++i) {
        const QByteArray nombre = QFile::encodeName(nombres[i]);
        const bool hecha = ::mkdirat(carpeta.get(), nombre.constData(), 0700) == 0;
        if (!hecha && errno != EEXIST) return false;
        if (hecha) {
            // Under a umask that leaves out even this account (0777) the new
            // folder could not be entered: its mode is set first, on the
            // folder just made, opened as a path without following a link.
            const CarpetaSegura::Descriptor nueva(
                ::openat(carpeta.get(), nombre.constData(), O_PATH | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC));
            struct stat s {};
            if (!nueva.valido() || ::fstat(nueva.get(), &s) != 0 || s.st_uid != ::geteuid() ||
                ::chmod(QByteArray("/proc/self/fd/" + QByteArray::number(nueva.get())).constData(), 0700) != 0)
                return false;
        }
        carpeta = CarpetaSegura::Descriptor(
            ::openat(carpeta.get(), nombre.constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
        if (!carpeta.valido() || !(hecha || i == nombres.size() - 1)) continue;
        struct stat s {};
        if (::fstat(carpeta.get(), &s) != 0 || s.st_uid != ::geteuid()) return false;
        if ((s.st_mode & 07777) != 0700 && ::fchmod(carpeta.get(), 0700) != 0) return false;
    }
    if (!carpeta.valido()) return false;
    // A store file that is a link (to a file kept elsewhere) is written where it leads, with its mode.
    const CarpetaSegura::Descriptor archivo(
        ::openat(carpeta.get(), QFile::encodeName(nombreDe(aplicacion)).constData(),
                 O_WRONLY | O_CREAT | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC, 0600));
    struct stat s {};
    if (archivo.valido() && ::fstat(archivo.get(), &s) == 0 && S_ISREG(s.st_mode) &&
        s.st_uid == ::geteuid() && (s.st_mode & 07777) != 0600)
        ::fchmod(archivo.get(), 0600);
    return true;
}

// Reading a store makes nothing: its folder is made when it is first written.
QSettings& almacen(const QString& aplicacion) {
    const QString clave = aplicacion.toUpper();
    auto it = abiertos.find(clave);
    if (it == abiertos.end()) {
        auto s = std::make_unique<QSettings>(archivoDe(aplicacion), QSettings::IniFormat);
        it = abiertos.emplace(clave, std::move(s)).first;
    }
    return *it->second;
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
    noCreidas.clear();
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
    if (!creido(aplicacion)) return porDefecto;
    QSettings& s = almacen(aplicacion);
    s.beginGroup(grupo(s, seccion));
    const QString k = buscar(s.childKeys(), clave);
    const QVariant v = s.value(k);
    s.endGroup();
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
        return cambios != &noCreidas;
    }
    QSettings& s = almacen(aplicacion);
    // Compared with the file as it stands now (another run of the program may
    // have written it); reading it again costs nothing when it did not change.
    s.sync();
    bool cambio = false;
    for (const Valor& v : valores) {
        s.beginGroup(grupo(s, v.seccion));
        const QString k = buscar(s.childKeys(), v.clave);
        const QVariant actual = s.value(k);
        if (!actual.isValid() || actual.toString() != v.valor) {
            s.setValue(k, v.valor);
            cambio = true;
        }
        s.endGroup();
    }
    if (!cambio) return s.status() == QSettings::NoError;
    if (!prepararEscritura(aplicacion)) return false;
    s.sync();
    ++escrituras;
    return s.status() == QSettings::NoError;
}

void DeleteSetting(const QString& aplicacion, const QString& seccion, const QString& clave) {
    if (auto* cambios = enMemoria(aplicacion)) {
        cambios->push_back({aplicacion, seccion, clave, std::nullopt});
        return;
    }
    QSettings& s = almacen(aplicacion);
    const QString g = grupo(s, seccion);
    if (clave.isEmpty()) {
        s.remove(g);
    } else {
        s.beginGroup(g);
        s.remove(buscar(s.childKeys(), clave));
        s.endGroup();
    }
    if (prepararEscritura(aplicacion)) s.sync();
}

QStringList Claves(const QString& aplicacion, const QString& seccion) {
    QStringList r;
    if (creido(aplicacion)) {
        QSettings& s = almacen(aplicacion);
        s.beginGroup(grupo(s, seccion));
        for (const QString& k : s.childKeys())
            r << decodificar(k);
        s.endGroup();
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
    QLockFile cerrojo(archivoDe(aplicacion) + QStringLiteral(".anotar.lock"));
    cerrojo.setStaleLockTime(std::chrono::milliseconds(kAnotarAbandonadoMs));
    // Held a few milliseconds: looked at again every few, rather than after
    // QLockFile's own waits (100 ms, doubling).
    const QDeadlineTimer plazo(kAnotarEsperaMs);
    while (!cerrojo.tryLock(std::chrono::milliseconds(0))) {
        if (cerrojo.error() != QLockFile::LockFailedError || plazo.hasExpired()) return false;
        QThread::msleep(5);
    }
    almacen(aplicacion).sync();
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
