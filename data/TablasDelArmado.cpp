#include "data/TablasDelArmado.h"

#include "platform/AppError.h"

#include <QSqlError>
#include <QSqlQuery>
#include <QStringList>

namespace TablasDelArmado {

namespace {

// The share of each page of the groups that new rows fill: the rest is room for their rewrites.
constexpr int kLlenadoGrupos = 30;

// Each index of the folded interno: its name (that of the schema's index it
// stands for, so that the schema finds it in place), its table and its second column.
struct Indice {
    const char* nombre;
    const char* tabla;
    const char* columna;
};

constexpr Indice kIndices[] = {
    {"ix_idrel_interno_idsub", "idrel", "idsub"},
    {"ix_idrel_interno_idroot", "idrel", "idroot"},
};

// The folded interno of the server's indexes; a statement's condition must spell it the same way.
QString plegado(const QString& columna) {
    return QStringLiteral("lower(cast(") + columna + QStringLiteral(" as text)) collate \"C\"");
}

bool plegada(const QString& tabla) {
    for (const Indice& i : kIndices)
        if (tabla.compare(QLatin1String(i.tabla), Qt::CaseInsensitive) == 0) return true;
    return false;
}

QSqlQuery correr(QSqlDatabase db, const QString& sql, const QVariantList& valores = {}) {
    QSqlQuery q(db);
    q.setForwardOnly(true);
    bool ok = valores.isEmpty() ? q.exec(sql) : q.prepare(sql);
    for (const QVariant& v : valores)
        q.addBindValue(v);
    ok = ok && (valores.isEmpty() || q.exec());
    if (!ok) {
        const QSqlError e = q.lastError();
        throw AppError(AppError::ErrorProveedor, e.databaseText().isEmpty() ? e.text() : e.databaseText(),
                       QStringLiteral("EntityStore.TablasDelArmado"));
    }
    return q;
}

} // namespace

QString InternoIgual(EntityStore::Motor motor, const QString& tabla, const QString& columna) {
    if (motor != EntityStore::Motor::PostgreSQL || !plegada(tabla)) return columna + QStringLiteral(" = ?");
    return plegado(columna) + QStringLiteral(" = lower(cast(? as text))");
}

void Aplicar(QSqlDatabase db, EntityStore::Motor motor) {
    if (motor != EntityStore::Motor::PostgreSQL) return;
    // The indexes still in the plain form: those whose definition does not fold the interno.
    QStringList nombres;
    for (const Indice& i : kIndices)
        nombres << QLatin1String(i.nombre);
    QSqlQuery q = correr(db,
                         QStringLiteral("SELECT indexname FROM pg_indexes WHERE schemaname = current_schema() AND "
                                        "indexname = ANY (string_to_array(?, ',')) AND indexdef NOT LIKE '%lower(%'"),
                         {nombres.join(QLatin1Char(','))});
    QStringList viejos;
    while (q.next())
        viejos << q.value(0).toString();
    q.finish();
    for (const Indice& i : kIndices) {
        if (!viejos.contains(QLatin1String(i.nombre))) continue;
        correr(db, QStringLiteral("DROP INDEX %1").arg(QLatin1String(i.nombre)));
        correr(db, QStringLiteral("CREATE INDEX %1 ON %2 ((%3), %4)")
                       .arg(QLatin1String(i.nombre), QLatin1String(i.tabla), plegado(QStringLiteral("interno")),
                            QLatin1String(i.columna)));
    }
    // The group table's room, unless it is set already.
    const QString llenado = QStringLiteral("fillfactor=%1").arg(kLlenadoGrupos);
    QSqlQuery t = correr(db, QStringLiteral("SELECT coalesce(array_to_string(reloptions, ','), '') FROM pg_class "
                                            "WHERE oid = to_regclass(current_schema() || '.groupsubitems')"));
    const bool falta = t.next() && !t.value(0).toString().split(QLatin1Char(',')).contains(llenado);
    t.finish();
    if (falta) correr(db, QStringLiteral("ALTER TABLE groupsubitems SET (fillfactor = %1)").arg(kLlenadoGrupos));
}

} // namespace TablasDelArmado
