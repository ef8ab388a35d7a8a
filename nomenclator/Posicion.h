#pragma once
#include "data/Broker.h"

#include <QString>
#include <QStringList>
#include <QVariantList>

// A tariff position and the ways the nomenclature table is read by it.
//
// A position is 15 characters, NNNN.NN.NN.NNNL: characters 1-10 are the NCM
// code with its points (column "001" of ncm), 12-14 the SIM opening ("002"),
// 15 the check letter ("003"). Callers may hand 14 characters (no letter) or
// a 10-character beginning: nothing here assumes that a letter is present.
//
// Every reader of ncm and sufidos goes through these statements: each value is
// bound, and every list comes in one order on both engines.
namespace Posicion {

// The position looked up in place of an item's missing position.
inline const QString kSinPosicion = QStringLiteral("0000.00.00.000D");

struct Partes {
    QString ncm;      // characters 1-10, column "001"
    QString apertura; // characters 12-14, column "002" (shorter or empty when the text is)
    QString letra;    // character 15, column "003" (empty when the text has none)
};

Partes Dividir(const QString& posicion);
// "001" + "." + "002" + "003".
QString Unir(const QString& ncm, const QString& apertura, const QString& letra);

// The prefixes with a meaning of their own.
inline QString Capitulo(const QString& p) {
    return p.left(2);
}
inline QString Partida(const QString& p) {
    return p.left(4);
}
inline QString Subpartida(const QString& p) {
    return p.left(7);
}
inline QString SinLetra(const QString& p) {
    return p.left(14);
}

// The four suffix keys of a position, in the order chapter, heading,
// subheading, position: each prefix padded with the mask of points and
// blanks to 14 characters ("84  .  .  .   ", "8471.  .  .   ",
// "8471.30.  .   ", "8471.30.12.000").
QStringList ClavesSufijo(const QString& posicion);
QVariantList ValoresClavesSufijo(const QString& posicion);

// ---- SQL pieces (for statements that add columns or joins of their own)

// The joined position of an ncm row as a select expression ("||" on both
// engines), optionally qualified by a table alias.
QString ExpresionPosicion(const QString& alias = QString());
// " order by "001", "002", "003"": the order of every list of positions.
QString OrdenPosiciones();
// The order of the suffix rows of one position: by level (chapter first,
// the position's own rows last), then by sufijo.
QString OrdenSufijos();
// Exact lookup: "001" = ? and "002" = ? (and "003" = ? with the letter).
QString CondicionExacta(bool conLetra);
QVariantList ValoresExacta(const QString& posicion, bool conLetra);

// ---- lookups on ncm (the connection decides the entity: NCM, or the kept gCnnNCM)

// The row of a position. Without the letter the first row in key order answers
// (two rows that differ only in the letter give the first one).
bool LeerExacta(EntityStore::Connection& cn, const QString& columnas, const QString& posicion, bool conLetra,
                EntityStore::Recordset& rs);
// The rows whose "001" is like the pattern (Texto::PatronLike), in key order.
bool LeerPorComienzo(EntityStore::Connection& cn, const QString& columnas, const QString& patron,
                     EntityStore::Recordset& rs);
// The rows whose "010" or "004" is like the pattern, in key order.
bool LeerPorDescripcion(EntityStore::Connection& cn, const QString& columnas, const QString& patron,
                        EntityStore::Recordset& rs);

// The suffix rows of a position's four keys, in OrdenSufijos.
bool LeerSufijos(EntityStore::Connection& cn, const QString& columnas, const QString& posicion,
                 EntityStore::Recordset& rs);

// ---- filters of the goods lines (statements on INTERNOS that read ncm)
// `columna` is the SQL expression of the line's position (e.g. "a.ncm").

// Lines whose position has a row with an empty "059" (no LAPI).
QString CondicionSinLapi(const QString& columna);
// Lines whose position has no such row (LAPI positions, and positions missing from ncm).
QString CondicionConLapi(const QString& columna);
// Lines whose position has no row at all.
QString CondicionFueraDelNomenclador(const QString& columna);

} // namespace Posicion
