#include "data/FuncionesDeBase.h"

#include "platform/AppError.h"

#include <QSqlError>
#include <QSqlQuery>

namespace FuncionesDeBase {

QStringList Sentencias(EntityStore::Motor motor) {
    if (motor != EntityStore::Motor::PostgreSQL) return {};
    return {
        // The descriptions of an item's groups, trimmed, empty ones left out,
        // each once (without regard to case), in the order of their sub-items,
        // joined by ", " and ended by ","; Null when there is none.
        // Written in plpgsql so that an older database whose tables still lack
        // columns can create it before they are added.
        QStringLiteral(
            "CREATE OR REPLACE FUNCTION groupsubitem_descripcion_select_concat(p_id integer, p_interno citext)\n"
            "RETURNS text LANGUAGE plpgsql STABLE AS $$\n"
            "begin return (select string_agg(d, ', ' order by primero) || ','\n"
            "  from (select distinct on (lower(trim(g.descripcion))) trim(g.descripcion) as d, g.idsub as primero\n"
            "        from groupsubitems g\n"
            "        where g.id = p_id and g.interno = p_interno and trim(coalesce(g.descripcion, '')) <> ''\n"
            "        order by lower(trim(g.descripcion)), g.idsub) t); end\n"
            "$$"),
    };
}

void Aplicar(QSqlDatabase db, EntityStore::Motor motor) {
    const QStringList sentencias = Sentencias(motor);
    if (sentencias.isEmpty()) return;
    auto correr = [&](const QString& sql) {
        QSqlQuery q(db);
        if (!q.exec(sql)) {
            const QSqlError e = q.lastError();
            throw AppError(AppError::ErrorProveedor, e.databaseText().isEmpty() ? e.text() : e.databaseText(),
                           QStringLiteral("EntityStore.FuncionesDeBase"));
        }
        return q;
    };
    // Created when the database lacks it; the caller holds the transaction and the schema's lock.
    QSqlQuery q = correr(QStringLiteral(
        "SELECT to_regprocedure('groupsubitem_descripcion_select_concat(integer,citext)') IS NULL"));
    const bool falta = q.next() && q.value(0).toBool();
    q.finish();
    if (!falta) return;
    for (const QString& s : sentencias)
        correr(s);
}

} // namespace FuncionesDeBase
