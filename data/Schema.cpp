#include "data/Schema.h"

#include <QDir>
#include <QFile>
#include <QRegularExpression>

namespace Schema {

namespace {

struct Archivo {
    QString entidad;
    QString texto;
};

std::vector<Archivo> leer(const QString& carpeta) {
    std::vector<Archivo> r;
    QDir dir(carpeta);
    for (const QString& nombre : dir.entryList({QStringLiteral("*.sql")}, QDir::Files, QDir::Name)) {
        QFile f(dir.filePath(nombre));
        if (!f.open(QIODevice::ReadOnly)) continue;
        const QString texto = QString::fromUtf8(f.readAll());
        static const QRegularExpression cabecera(QStringLiteral("^--\\s*entity:\\s*(\\w+)"),
                                                 QRegularExpression::CaseInsensitiveOption);
        const auto m = cabecera.match(texto);
        r.push_back({m.hasMatch() ? m.captured(1).toUpper() : QString(), texto});
    }
    return r;
}

QStringList de(const QString& carpeta, const QString& entidad) {
    QStringList r;
    for (const auto& a : leer(carpeta))
        if (entidad.isEmpty() || a.entidad.compare(entidad, Qt::CaseInsensitive) == 0) r << Dividir(a.texto);
    return r;
}

} // namespace

QStringList Dividir(const QString& script) {
    QStringList r;
    QString actual;
    for (const QString& linea : script.split(QLatin1Char('\n'))) {
        const QString t = linea.trimmed();
        if (t.startsWith(QStringLiteral("--")) || (t.isEmpty() && actual.isEmpty())) continue;
        actual += linea + QLatin1Char('\n');
        if (t.endsWith(QLatin1Char(';'))) {
            actual = actual.trimmed();
            actual.chop(1);
            r << actual;
            actual.clear();
        }
    }
    if (!actual.trimmed().isEmpty()) r << actual.trimmed();
    return r;
}

QString AdaptarTipos(QString sentencia, EntityStore::Motor motor) {
    static const QRegularExpression texto(QStringLiteral("\\bTEXT\\b"));
    if (motor == EntityStore::Motor::SQLite)
        sentencia.replace(texto, QStringLiteral("TEXT COLLATE NOCASE"));
    else
        sentencia.replace(texto, QStringLiteral("citext"));
    return sentencia;
}

QStringList Sentencias(const QString& entidad, EntityStore::Motor motor) {
    QStringList r;
    for (const QString& s : de(QStringLiteral(":/schema"), entidad))
        r << AdaptarTipos(s, motor);
    return r;
}

QStringList DatosDemo(const QString& entidad) {
    return de(QStringLiteral(":/demo"), entidad);
}

} // namespace Schema
