#include "data/FuncionesDeBase.h"

#include "platform/AppError.h"

#include <QSqlError>
#include <QSqlQuery>
#include <vector>

namespace FuncionesDeBase {

namespace {

struct Funcion {
    const char* firma; // as to_regprocedure reads it
    QString sentencia;
};

std::vector<Funcion> Funciones() {
    return {
        // The descriptions of an item's groups, trimmed, empty ones left out,
        // each once (without regard to case), in the order of their sub-items,
        // joined by ", " and ended by ","; Null when there is none.
        // Written in plpgsql so that an older database whose tables still lack
        // columns can create it before they are added.
        {"groupsubitem_descripcion_select_concat(integer,citext)",
         QStringLiteral(
             "CREATE OR REPLACE FUNCTION groupsubitem_descripcion_select_concat(p_id integer, p_interno citext)\n"
             "RETURNS text LANGUAGE plpgsql STABLE AS $$\n"
             "begin return (select string_agg(d, ', ' order by primero) || ','\n"
             "  from (select distinct on (lower(trim(g.descripcion))) trim(g.descripcion) as d, g.idsub as primero\n"
             "        from groupsubitems g\n"
             "        where g.id = p_id and g.interno = p_interno and trim(coalesce(g.descripcion, '')) <> ''\n"
             "        order by lower(trim(g.descripcion)), g.idsub) t); end\n"
             "$$")},
        // The processing of an ICR3 declaration's discharges against its TLR1,
        // which the assembly run starts: that work lies outside this system,
        // so the function accepts the interno and does nothing.
        {"procesardescargascontlr1(text)",
         QStringLiteral("CREATE OR REPLACE FUNCTION ProcesarDescargasconTLR1(p_interno text)\n"
                        "RETURNS void LANGUAGE plpgsql AS $$\n"
                        "begin end\n"
                        "$$")},
    };
}

} // namespace

QStringList Sentencias(EntityStore::Motor motor) {
    if (motor != EntityStore::Motor::PostgreSQL) return {};
    QStringList r;
    for (const Funcion& f : Funciones())
        r << f.sentencia;
    return r;
}

void Aplicar(QSqlDatabase db, EntityStore::Motor motor) {
    if (motor != EntityStore::Motor::PostgreSQL) return;
    auto correr = [&](const QString& sql, const QVariantList& valores = {}) {
        QSqlQuery q(db);
        bool ok = false;
        if (valores.isEmpty()) {
            ok = q.exec(sql);
        } else {
            ok = q.prepare(sql);
            for (const QVariant& v : valores)
                q.addBindValue(v);
            ok = ok && q.exec();
        }
        if (!ok) {
            const QSqlError e = q.lastError();
            throw AppError(AppError::ErrorProveedor, e.databaseText().isEmpty() ? e.text() : e.databaseText(),
                           QStringLiteral("EntityStore.FuncionesDeBase"));
        }
        return q;
    };
    // Each is created when the database lacks it; the caller holds the transaction and the schema's lock.
    for (const Funcion& f : Funciones()) {
        QSqlQuery q = correr(QStringLiteral("SELECT to_regprocedure(?) IS NULL"), {QLatin1String(f.firma)});
        const bool falta = q.next() && q.value(0).toBool();
        q.finish();
        if (falta) correr(f.sentencia);
    }
}

} // namespace FuncionesDeBase
