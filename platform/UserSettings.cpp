#include "platform/UserSettings.h"

#include <QDir>
#include <QSettings>
#include <QStandardPaths>
#include <map>
#include <memory>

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

QSettings& almacen(const QString& aplicacion) {
    const QString clave = aplicacion.toUpper();
    auto it = abiertos.find(clave);
    if (it == abiertos.end()) {
        QDir().mkpath(Carpeta());
        const QString archivo =
            Carpeta() + QStringLiteral("/") + codificar(aplicacion) + QStringLiteral(".ini");
        it = abiertos.emplace(clave, std::make_unique<QSettings>(archivo, QSettings::IniFormat)).first;
    }
    return *it->second;
}

// The stored name that matches `nombre` without regard to case, or the encoded name itself.
QString buscar(const QStringList& existentes, const QString& nombre) {
    const QString cod = codificar(nombre);
    for (const QString& e : existentes)
        if (e.compare(cod, Qt::CaseInsensitive) == 0) return e;
    return cod;
}

QString grupo(QSettings& s, const QString& seccion) {
    return buscar(s.childGroups(), seccion);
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
    s.sync();
    ++escrituras;
    return s.status() == QSettings::NoError;
}

void DeleteSetting(const QString& aplicacion, const QString& seccion, const QString& clave) {
    QSettings& s = almacen(aplicacion);
    const QString g = grupo(s, seccion);
    if (clave.isEmpty()) {
        s.remove(g);
    } else {
        s.beginGroup(g);
        s.remove(buscar(s.childKeys(), clave));
        s.endGroup();
    }
    s.sync();
}

QStringList Claves(const QString& aplicacion, const QString& seccion) {
    QSettings& s = almacen(aplicacion);
    s.beginGroup(grupo(s, seccion));
    QStringList r;
    for (const QString& k : s.childKeys())
        r << decodificar(k);
    s.endGroup();
    return r;
}

} // namespace UserSettings
