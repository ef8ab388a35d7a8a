/*
 * Turns the listed key columns of the sub-item and assembly tables into keys the database assigns,
 * keeping existing rows and their ids. Aplicar walks the list from Claves and filters it by
 * entity. It asks falta whether each table exists without such a key and hands those tables to the
 * per-engine routine. On SQLite the table is rebuilt under a temporary name, renamed back and
 * given its indexes again; on PostgreSQL the column is altered in place. Every statement goes
 * through correr, so any failure throws and stops the pass inside the caller's transaction.
 */
#include "data/ClavesDeTablas.h"
#include "data/Schema.h"

#include "platform/AppError.h"

#include <QSqlError>
#include <QSqlQuery>
#include <QStringList>

namespace ClavesDeTablas {

namespace {

// Source name carried by every AppError raised here.
const QString kFuente = QStringLiteral("EntityStore.ClavesDeTablas");

// With values the statement is prepared and they are bound positionally in order. A failure throws
// AppError with the database's own text, or the driver's text when the database gives none.
QSqlQuery correr(QSqlDatabase db, const QString& sql, const QVariantList& valores = {}) {
    QSqlQuery q(db);
    q.setForwardOnly(true);
    const bool ok = valores.isEmpty() ? q.exec(sql) : (q.prepare(sql) && [&] {
        for (const QVariant& v : valores)
            q.addBindValue(v);
        return q.exec();
    }());
    if (!ok) {
        const QSqlError e = q.lastError();
        throw AppError(AppError::ErrorProveedor, e.databaseText().isEmpty() ? e.text() : e.databaseText(),
                       kFuente);
    }
    return q;
}

// Doubles inner quotes, so a"b becomes "a""b".
QString citado(const QString& nombre) {
    return QLatin1Char('"') + QString(nombre).replace(QLatin1Char('"'), QStringLiteral("\"\"")) +
           QLatin1Char('"');
}

// The column definitions of a CREATE TABLE text.
QStringList definiciones(const QString& crear) {
    // Takes the text between the first '(' and the last ')' and splits it at commas outside quotes
    // and parentheses, so "t (a INTEGER, b NUMERIC(10,2))" gives "a INTEGER" and "b
    // NUMERIC(10,2)"; without both brackets in that order the list is empty.
    const auto abre = crear.indexOf(QLatin1Char('('));
    const auto cierra = crear.lastIndexOf(QLatin1Char(')'));
    if (abre < 0 || cierra <= abre) return {};
    return Schema::Partes(crear.mid(abre + 1, cierra - abre - 1));
}

// The first space-separated word, dropping its first and last character when it starts with a
// quote or bracket: "\"idlin\" INTEGER" gives idlin.
QString nombreDe(const QString& definicion) {
    QString n = definicion.section(QLatin1Char(' '), 0, 0, QString::SectionSkipEmpty).trimmed();
    if (n.size() >= 2 && (n.startsWith(QLatin1Char('"')) || n.startsWith(QLatin1Char('['))))
        n = n.mid(1, n.size() - 2);
    return n;
}

void aplicarSQLite(QSqlDatabase db, const QString& tabla, const QString& columna) {
    QSqlQuery q = correr(db,
                         QStringLiteral("SELECT name, sql FROM sqlite_master WHERE type = 'table' AND "
                                        "lower(name) = lower(?)"),
                         {tabla});
    // The table is matched without regard to case, and its stored spelling is used from here on; a
    // missing table is left alone.
    if (!q.next()) return;
    const QString nombre = q.value(0).toString();
    const QString crear = q.value(1).toString();
    q.finish();

    bool esClave = false;
    bool existe = false;
    QStringList columnas;
    QSqlQuery info = correr(db, QStringLiteral("PRAGMA table_info(") + citado(nombre) + QLatin1Char(')'));
    while (info.next()) {
        const QString c = info.value(1).toString();
        columnas << citado(c);
        if (c.compare(columna, Qt::CaseInsensitive) == 0) {
            existe = true;
            esClave = info.value(5).toInt() == 1;
        }
    }
    info.finish();
    if (esClave && crear.contains(QStringLiteral("AUTOINCREMENT"), Qt::CaseInsensitive)) return;

    // The table is written again with the key column in its place and the
    // rest of its definition as it stands (types, defaults, collations).
    QStringList defs = definiciones(crear);
    const QString clave = columna + QStringLiteral(" INTEGER PRIMARY KEY AUTOINCREMENT");
    bool puesta = false;
    for (QString& d : defs)
        if (nombreDe(d).compare(columna, Qt::CaseInsensitive) == 0) {
            d = clave;
            puesta = true;
        }
    if (!puesta) defs.prepend(clave);
    const QString nueva = nombre + QStringLiteral("__con_clave");

    QStringList indices;
    // Index statements are saved before the table is dropped, since dropping it drops its indexes;
    // they run again after the rename. Automatic indexes have no sql and are not saved.
    QSqlQuery qi = correr(db,
                          QStringLiteral("SELECT sql FROM sqlite_master WHERE type = 'index' AND "
                                         "tbl_name = ? AND sql IS NOT NULL"),
                          {nombre});
    while (qi.next())
        indices << qi.value(0).toString();
    qi.finish();

    // Clears a table left under the temporary name so that CREATE TABLE does not fail.
    correr(db, QStringLiteral("DROP TABLE IF EXISTS ") + citado(nueva));
    correr(db, QStringLiteral("CREATE TABLE ") + citado(nueva) + QStringLiteral(" (\n    ") +
                   defs.join(QStringLiteral(",\n    ")) + QStringLiteral("\n)"));
    const QString lista = columnas.join(QLatin1Char(','));
    const QString col = citado(columna);
    if (existe) {
        // Rows with an id keep it; rows without one get the next ids in their order.
        correr(db, QStringLiteral("INSERT INTO %1 (%2) SELECT %2 FROM %3 WHERE %4 IS NOT NULL ORDER BY %4")
                       .arg(citado(nueva), lista, citado(nombre), col));
        // With ids 3 and 7 and two null rows, the first insert copies 3 and 7; the second leaves
        // the key out, so AUTOINCREMENT gives the null rows 8 and 9 in rowid order.
        QStringList sinClave;
        for (const QString& c : columnas)
            if (c.compare(col, Qt::CaseInsensitive) != 0) sinClave << c;
        const QString otras = sinClave.join(QLatin1Char(','));
        if (!otras.isEmpty())
            correr(db, QStringLiteral("INSERT INTO %1 (%2) SELECT %2 FROM %3 WHERE %4 IS NULL ORDER BY rowid")
                           .arg(citado(nueva), otras, citado(nombre), col));
    } else if (!columnas.isEmpty()) {
        // A new key column: each row is copied without it and numbered from 1 in the order of the
        // old rowids.
        correr(db, QStringLiteral("INSERT INTO %1 (%2) SELECT %2 FROM %3 ORDER BY rowid")
                       .arg(citado(nueva), lista, citado(nombre)));
    }
    // The old table is dropped only after the copy, and the rename gives the new one its name
    // before the saved indexes are rebuilt on it.
    correr(db, QStringLiteral("DROP TABLE ") + citado(nombre));
    correr(db, QStringLiteral("ALTER TABLE ") + citado(nueva) + QStringLiteral(" RENAME TO ") + citado(nombre));
    for (const QString& i : indices)
        correr(db, i);
}

// The LEFT JOIN gives one row when the table exists in the current schema, with null column fields
// when the key column is absent; no row means no table.
void aplicarPostgres(QSqlDatabase db, const QString& tabla, const QString& columna) {
    QSqlQuery q = correr(db,
                         QStringLiteral("SELECT c.table_name, c.column_name, c.is_identity FROM "
                                        "information_schema.tables t LEFT JOIN information_schema.columns c "
                                        "ON c.table_schema = t.table_schema AND c.table_name = t.table_name "
                                        "AND c.column_name = lower(?) WHERE t.table_schema = current_schema() "
                                        "AND t.table_name = lower(?)"),
                         {columna, tabla});
    if (!q.next()) return;
    const bool existe = !q.value(1).isNull();
    const bool esClave = q.value(2).toString() == QStringLiteral("YES");
    q.finish();
    if (esClave) return;
    const QString t = citado(tabla.toLower());
    const QString c = citado(columna.toLower());
    if (!existe) {
        // A new identity column numbers the rows already there.
        correr(db, QStringLiteral("ALTER TABLE %1 ADD COLUMN %2 integer GENERATED BY DEFAULT AS IDENTITY "
                                  "PRIMARY KEY")
                       .arg(t, c));
        return;
    }
    // Rows with an id keep it; rows without one get the ids above the highest.
    correr(db, QStringLiteral("UPDATE %1 SET %2 = s.n FROM (SELECT ctid AS fila, (SELECT coalesce(max(%2), 0) "
                              "FROM %1) + row_number() OVER (ORDER BY ctid) AS n FROM %1 WHERE %2 IS NULL) s "
                              "WHERE %1.ctid = s.fila")
                   .arg(t, c));
    // With ids 3 and 7 and two null rows in ctid order, the update gives them 8 and 9; only with
    // no nulls left can the column be NOT NULL, an identity and the primary key.
    correr(db, QStringLiteral("ALTER TABLE %1 ALTER COLUMN %2 SET NOT NULL").arg(t, c));
    correr(db, QStringLiteral("ALTER TABLE %1 ALTER COLUMN %2 ADD GENERATED BY DEFAULT AS IDENTITY").arg(t, c));
    correr(db, QStringLiteral("ALTER TABLE %1 ADD PRIMARY KEY (%2)").arg(t, c));
    // Sets the identity's sequence with is_called false, so the next row gets one above the
    // highest id: 10 after 9, and 1 on an empty table.
    correr(db, QStringLiteral("SELECT setval(pg_get_serial_sequence(?, ?), (SELECT coalesce(max(%2), 0) + 1 "
                              "FROM %1), false)")
                   .arg(t, c),
           {tabla.toLower(), columna.toLower()});
}

// Whether the table exists and its key column is not yet a key assigned by the database.
bool falta(QSqlDatabase db, EntityStore::Motor motor, const QString& tabla, const QString& columna) {
    if (motor == EntityStore::Motor::SQLite) {
        QSqlQuery q = correr(db,
                             QStringLiteral("SELECT name, sql FROM sqlite_master WHERE type = 'table' AND "
                                            "lower(name) = lower(?)"),
                             {tabla});
        if (!q.next()) return false;
        const QString nombre = q.value(0).toString();
        const bool autoincremental = q.value(1).toString().contains(QStringLiteral("AUTOINCREMENT"), Qt::CaseInsensitive);
        q.finish();
        QSqlQuery info = correr(db, QStringLiteral("PRAGMA table_info(") + citado(nombre) + QLatin1Char(')'));
        while (info.next())
            if (info.value(1).toString().compare(columna, Qt::CaseInsensitive) == 0)
                return !(autoincremental && info.value(5).toInt() == 1);
        return true;
    }
    QSqlQuery q = correr(db,
                         QStringLiteral("SELECT c.is_identity FROM information_schema.tables t LEFT JOIN "
                                        "information_schema.columns c ON c.table_schema = t.table_schema AND "
                                        "c.table_name = t.table_name AND c.column_name = lower(?) WHERE "
                                        "t.table_schema = current_schema() AND t.table_name = lower(?)"),
                         {columna, tabla});
    if (!q.next()) return false;
    // A null is_identity, from an absent column, also counts as missing.
    return q.value(0).toString() != QStringLiteral("YES");
}

} // namespace

const std::vector<Clave>& Claves() {
    static const std::vector<Clave> c = {
        {"INTERNOS", "subitems", "id"},    {"INTERNOS", "groupsubitems", "clave"},
        {"INTERNOS", "idrel", "clave"},    {"INTERNOS", "itemliq", "clave"},
        {"INTERNOS", "itemventaja", "clave"}, {"INTERNOS", "iteminfo", "clave"},
        {"PERSONAL", "tabla", "idlin"},
    };
    return c;
}

void Aplicar(QSqlDatabase db, EntityStore::Motor motor, const QString& entidad) {
    const bool sqlite = motor == EntityStore::Motor::SQLite;
    // The caller holds the transaction and the write lock (the start's completion step).
    for (const Clave& k : Claves()) {
        // An empty entity selects every entry.
        if (!entidad.isEmpty() && entidad.compare(QLatin1String(k.entidad), Qt::CaseInsensitive) != 0) continue;
        const QString tabla = QLatin1String(k.tabla);
        const QString columna = QLatin1String(k.columna);
        // Checked first so that a table already keyed, or not created yet, is not touched.
        if (!falta(db, motor, tabla, columna)) continue;
        if (sqlite)
            aplicarSQLite(db, tabla, columna);
        else
            aplicarPostgres(db, tabla, columna);
    }
}

} // namespace ClavesDeTablas
