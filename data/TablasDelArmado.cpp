#include "data/TablasDelArmado.h"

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

// The embedded engine's indexes of the sub-items: their grouping key, and their position and suffixes.
const char* const kIndiceClave = "ix_subitems_interno_clave";
const char* const kIndiceSufijos = "ix_subitems_interno_ncm_sufijos";

bool plegada(const QString& tabla) {
    for (const Indice& i : kIndices)
        if (tabla.compare(QLatin1String(i.tabla), Qt::CaseInsensitive) == 0) return true;
    return false;
}

} // namespace

QStringList ClaveDeLosSubitems() {
    return {QStringLiteral("ncm"),           QStringLiteral("preciounitario"), QStringLiteral("idpais"),
            QStringLiteral("idpaisproc"),    QStringLiteral("sufijos"),        QStringLiteral("idunidad"),
            QStringLiteral("estadomerc"),    QStringLiteral("biendeuso"),      QStringLiteral("estadistica"),
            QStringLiteral("deresp"),        QStringLiteral("codprorrateo"),   QStringLiteral("itfiller"),
            QStringLiteral("cancelaciones"), QStringLiteral("codigoean"),      QStringLiteral("tipoitem"),
            QStringLiteral("ONCCACategoria"), QStringLiteral("ONCCACortes")};
}

QString Plegado(const QString& columna) {
    return QStringLiteral("lower(cast(") + columna + QStringLiteral(" as text)) collate \"C\"");
}

QString InternoIgual(EntityStore::Motor motor, const QString& tabla, const QString& columna) {
    if (motor != EntityStore::Motor::PostgreSQL || !plegada(tabla)) return columna + QStringLiteral(" = ?");
    return Plegado(columna) + QStringLiteral(" = lower(cast(? as text))");
}

void Aplicar(QSqlDatabase db, EntityStore::Motor motor) {
    if (motor != EntityStore::Motor::PostgreSQL) {
        // Only the file that holds the sub-items; the id closes the key so that the index covers the links' pass.
        QSqlQuery t = EntityStore::EjecutarEnBase(
            db, QStringLiteral("SELECT count(*) FROM sqlite_master WHERE type = 'table' AND name = 'subitems'"));
        const bool conSubitems = t.next() && t.value(0).toInt() > 0;
        t.finish();
        if (conSubitems) {
            EntityStore::EjecutarEnBase(db, QStringLiteral("CREATE INDEX IF NOT EXISTS %1 ON subitems (interno, %2, id)")
                                                .arg(QLatin1String(kIndiceClave), ClaveDeLosSubitems().join(QStringLiteral(", "))));
            // The pairs of position and suffixes that the run checks again, in order.
            EntityStore::EjecutarEnBase(db, QStringLiteral("CREATE INDEX IF NOT EXISTS %1 ON subitems (interno, ncm, sufijos)")
                                                .arg(QLatin1String(kIndiceSufijos)));
        }
        return;
    }
    // The indexes still in the plain form: those whose definition does not fold the interno.
    QStringList nombres;
    for (const Indice& i : kIndices)
        nombres << QLatin1String(i.nombre);
    QSqlQuery q = EntityStore::EjecutarEnBase(db,
                         QStringLiteral("SELECT indexname FROM pg_indexes WHERE schemaname = current_schema() AND "
                                        "indexname = ANY (string_to_array(?, ',')) AND indexdef NOT LIKE '%lower(%'"),
                         {nombres.join(QLatin1Char(','))});
    QStringList viejos;
    while (q.next())
        viejos << q.value(0).toString();
    q.finish();
    for (const Indice& i : kIndices) {
        if (!viejos.contains(QLatin1String(i.nombre))) continue;
        EntityStore::EjecutarEnBase(db, QStringLiteral("DROP INDEX %1").arg(QLatin1String(i.nombre)));
        EntityStore::EjecutarEnBase(db, QStringLiteral("CREATE INDEX %1 ON %2 ((%3), %4)")
                       .arg(QLatin1String(i.nombre), QLatin1String(i.tabla), Plegado(QStringLiteral("interno")),
                            QLatin1String(i.columna)));
    }
    // The group table's room, unless it is set already.
    const QString llenado = QStringLiteral("fillfactor=%1").arg(kLlenadoGrupos);
    QSqlQuery t = EntityStore::EjecutarEnBase(db, QStringLiteral("SELECT coalesce(array_to_string(reloptions, ','), '') FROM pg_class "
                                            "WHERE oid = to_regclass(current_schema() || '.groupsubitems')"));
    const bool falta = t.next() && !t.value(0).toString().split(QLatin1Char(',')).contains(llenado);
    t.finish();
    if (falta) EntityStore::EjecutarEnBase(db, QStringLiteral("ALTER TABLE groupsubitems SET (fillfactor = %1)").arg(kLlenadoGrupos));
}

} // namespace TablasDelArmado
