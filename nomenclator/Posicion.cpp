/*
 * Builds the SQL text and the bound values used to read the ncm and sufidos tables by tariff
 * position. A position is split into ncm (its first 10 characters), apertura (three characters
 * after the separator at index 10) and letra (index 14), which the queries compare with columns
 * "001", "002" and "003". Each Leer function sets cn.Sql, binds its values with crearrs and
 * returns crearrs's result. The Condicion functions return fragments that other queries use to
 * correlate a column holding a whole position with ncm.
 */
#include "nomenclator/Posicion.h"

namespace Posicion {

// Example: "0101.21.00.100A" gives "0101.21.00", "100" and "A". Unir rebuilds the same text, and a
// shorter string gives empty trailing parts.
Partes Dividir(const QString& posicion) {
    return {posicion.left(10), posicion.mid(11, 3), posicion.mid(14, 1)};
}

QString Unir(const QString& ncm, const QString& apertura, const QString& letra) {
    return ncm + QLatin1Char('.') + apertura + letra;
}

QStringList ClavesSufijo(const QString& posicion) {
    // The four sim keys of a position's levels. The first three are padded with blank groups to
    // the full key width, and the order of the keys is the order of the levels.
    return {Capitulo(posicion) + QStringLiteral("  .  .  .   "), Partida(posicion) + QStringLiteral(".  .  .   "),
            Subpartida(posicion) + QStringLiteral(".  .   "), SinLetra(posicion)};
}

// The same keys as variants, for binding to the four placeholders in LeerSufijos.
QVariantList ValoresClavesSufijo(const QString& posicion) {
    QVariantList v;
    for (const QString& k : ClavesSufijo(posicion))
        v << k;
    return v;
}

// With alias "n" the result is n."001" || '.' || n."002" || n."003", which is the position text as
// Unir builds it.
QString ExpresionPosicion(const QString& alias) {
    const QString a = alias.isEmpty() ? QString() : alias + QLatin1Char('.');
    return a + QStringLiteral("\"001\" || '.' || ") + a + QStringLiteral("\"002\" || ") + a +
           QStringLiteral("\"003\"");
}

QString OrdenPosiciones() {
    return QStringLiteral(" order by \"001\", \"002\", \"003\"");
}

QString OrdenSufijos() {
    // The level of the key, not the text of sim: a blank sorts before a digit in
    // every collation only at the first level, and the server's may ignore blanks.
    return QStringLiteral("case when substr(sim, 3, 1) = ' ' then 1 when substr(sim, 6, 1) = ' ' then 2 "
                          "when substr(sim, 9, 1) = ' ' then 3 else 4 end, sufijo");
}

QString CondicionExacta(bool conLetra) {
    // Without the letter, only the ncm and the apertura are compared, so every letter of the
    // position matches.
    return conLetra ? QStringLiteral("\"001\" = ? and \"002\" = ? and \"003\" = ?")
                    : QStringLiteral("\"001\" = ? and \"002\" = ?");
}

QVariantList ValoresExacta(const QString& posicion, bool conLetra) {
    const Partes p = Dividir(posicion);
    QVariantList v{p.ncm, p.apertura};
    if (conLetra) v << p.letra;
    return v;
}

bool LeerExacta(EntityStore::Connection& cn, const QString& columnas, const QString& posicion, bool conLetra,
                EntityStore::Recordset& rs) {
    cn.Sql = QStringLiteral("select ") + columnas + QStringLiteral(" from ncm where ") + CondicionExacta(conLetra) +
             OrdenPosiciones();
    return cn.crearrs(rs, ValoresExacta(posicion, conLetra));
}

bool LeerPorComienzo(EntityStore::Connection& cn, const QString& columnas, const QString& patron,
                     EntityStore::Recordset& rs) {
    // The pattern is bound as given, so the caller supplies the wildcards.
    cn.Sql = QStringLiteral("select ") + columnas + QStringLiteral(" from ncm where \"001\" like ?") +
             OrdenPosiciones();
    return cn.crearrs(rs, {patron});
}

bool LeerPorDescripcion(EntityStore::Connection& cn, const QString& columnas, const QString& patron,
                        EntityStore::Recordset& rs) {
    // The same pattern is bound twice and may match either description column.
    cn.Sql = QStringLiteral("select ") + columnas + QStringLiteral(" from ncm where \"010\" like ? or \"004\" like ?") +
             OrdenPosiciones();
    return cn.crearrs(rs, {patron, patron});
}

bool LeerSufijos(EntityStore::Connection& cn, const QString& columnas, const QString& posicion,
                 EntityStore::Recordset& rs) {
    cn.Sql = QStringLiteral("select ") + columnas +
             QStringLiteral(" from sufidos where sim in (?, ?, ?, ?) order by ") + OrdenSufijos();
    return cn.crearrs(rs, ValoresClavesSufijo(posicion));
}

QString CondicionSinLapi(const QString& columna) {
    // True when an ncm row with an empty "059" has the same assembled position as the column.
    // CondicionConLapi negates it, so a position missing from ncm also counts as having LAPI.
    return QStringLiteral("exists (select 1 from ncm n where n.\"059\" = '' and ") + ExpresionPosicion(QStringLiteral("n")) +
           QStringLiteral(" = ") + columna + QLatin1Char(')');
}

QString CondicionConLapi(const QString& columna) {
    return QStringLiteral("not ") + CondicionSinLapi(columna);
}

QString CondicionFueraDelNomenclador(const QString& columna) {
    // The letter is taken as the last character of the column, so a 15-character position compares
    // its character 15.
    return QStringLiteral("not exists (select 1 from ncm n where n.\"001\" = substr(") + columna +
           QStringLiteral(", 1, 10) and n.\"002\" = substr(") + columna + QStringLiteral(", 12, 3) and n.\"003\" = substr(") +
           columna + QStringLiteral(", length(") + columna + QStringLiteral("), 1))");
}

} // namespace Posicion
