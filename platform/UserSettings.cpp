#include "platform/UserSettings.h"

#include <QDeadlineTimer>
#include <QDir>
#include <QLockFile>
#include <QSettings>
#include <QStandardPaths>
#include <QThread>
#include <algorithm>
#include <map>
#include <memory>
#include <optional>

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

// What the held changes say of a key: nothing (read the store), or its value
// (none when it was deleted).
std::optional<std::optional<QString>> retenido(const QString& aplicacion, const QString& seccion,
                                               const QString& clave) {
    if (!retenidas) return std::nullopt;
    for (auto it = retenidas->rbegin(); it != retenidas->rend(); ++it) {
        if (!iguales(it->aplicacion, aplicacion) || !iguales(it->seccion, seccion)) continue;
        if (it->clave.isEmpty()) return std::optional<QString>();
        if (iguales(it->clave, clave)) return it->valor;
    }
    return std::nullopt;
}

// The store's file.
QString archivoDe(const QString& aplicacion) {
    return Carpeta() + QStringLiteral("/") + codificar(aplicacion) + QStringLiteral(".ini");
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
}

QString GetSetting(const QString& aplicacion, const QString& seccion, const QString& clave,
                   const QString& porDefecto) {
    ++lecturas;
    if (clave.isEmpty()) return porDefecto;
    if (const auto r = retenido(aplicacion, seccion, clave)) return r->value_or(porDefecto);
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
    if (retenidas) {
        for (const Valor& v : valores)
            retenidas->push_back({aplicacion, v.seccion, v.clave, v.valor});
        return true;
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
    QDir().mkpath(Carpeta());
    s.sync();
    ++escrituras;
    return s.status() == QSettings::NoError;
}

void DeleteSetting(const QString& aplicacion, const QString& seccion, const QString& clave) {
    if (retenidas) {
        retenidas->push_back({aplicacion, seccion, clave, std::nullopt});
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
    QDir().mkpath(Carpeta());
    s.sync();
}

QStringList Claves(const QString& aplicacion, const QString& seccion) {
    QSettings& s = almacen(aplicacion);
    s.beginGroup(grupo(s, seccion));
    QStringList r;
    for (const QString& k : s.childKeys())
        r << decodificar(k);
    s.endGroup();
    if (retenidas) {
        for (const Retenida& c : *retenidas) {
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
    if (retenidas) return anotar(aplicacion, seccion, valor);
    // Reading the list and writing the next number is one step for all the
    // account's processes: otherwise two of them may take the same number and
    // the later write replace the earlier value.
    QDir().mkpath(Carpeta());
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
