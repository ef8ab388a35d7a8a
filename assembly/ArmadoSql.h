#pragma once
#include "data/Broker.h"
#include "data/Recordset.h"

#include <QString>
#include <QVariantList>

// The statements of the assembly steps, all on the "INTERNOS" connection,
// with bound values.
namespace ArmadoSql {

// Runs a query; the recordset is positioned on the first row (empty when none came back).
EntityStore::Recordset Leer(const QString& sql, const QVariantList& valores = {});
// Runs a command; returns the affected rows.
long Ejecutar(const QString& sql, const QVariantList& valores = {});
// The first column of the first row; an invalid value when no row came back.
QVariant Valor(const QString& sql, const QVariantList& valores = {});
// `expresion` rounded by the database to the decimals of the mask ("00.00" by default).
QString Redondeo(const QString& expresion, const QString& mascara = QStringLiteral("00.00"));

// Whether the run works on the database server (else on the embedded engine).
bool EnServidor();

// A text column as a sort key, so that letters compare without regard to
// case: on the server its text folded as `citext` folds it (same order, far
// cheaper to sort than `citext` itself); on the embedded engine the column as
// it is (NOCASE).
QString SinCaso(const QString& columna);
// A text column as a key of a grouping, partition or `distinct`, where only
// equality counts: on the server the folded text compared byte by byte (the
// same groups as `citext`, without the locale's collation), on the embedded
// engine the column as it is.
QString Clave(const QString& columna);
// Each column of a key through Clave, joined by ", "; `sinTexto` are the key's columns that are not text.
QString Clave(const QStringList& columnas, const QStringList& sinTexto = {});
// The value a group shows of a text column grouped through Clave: on the
// server the smallest of its spellings byte by byte, on the embedded engine the column.
QString DelGrupo(const QString& columna);

// The condition "`columna` = ?" on the interno of `tabla`, in the form the table's index serves
// (TablasDelArmado).
QString DelInterno(const QString& tabla, const QString& columna = QStringLiteral("interno"));

// The INTERNOS connection, for a unit of work (EntityStore::Transaccion).
EntityStore::ConnectionPtr Conexion();

// On the database server, from here to the end of the open transaction (or until called with false):
// joins by hashing or merging, never by looping over one side once per row of the other. The server's
// statistics do not know the rows a run has just written and take a large interno's groups for one
// row; its nested loops then read the whole interno once per group. Only for statements whose joins
// are all filtered by the interno, or that read a reference table (the catalogue's advantages) at
// most once. Nothing on the embedded engine.
void SinBuclesAnidados(EntityStore::Connection& cn, bool activo);

// On the database server, to the end of the open transaction: room in memory
// for the sorts and groupings of a whole interno (50,000 sub-items and more),
// which otherwise spill to disk. Nothing on the embedded engine.
void MemoriaDeLaCorrida(EntityStore::Connection& cn);

} // namespace ArmadoSql
