#pragma once
#include "data/Broker.h"

#include <QSqlDatabase>
#include <QStringList>

// The tables of every entity, one SQL file per table family. Each file names
// its entity in its first line ("-- entity: INTERNOS"); each statement ends
// with ";" at the end of a line. Column types are written once: TEXT becomes a
// text that compares without regard to case on each engine.
//
// What the files define is read as a model: `CREATE TABLE` (its columns),
// `ALTER TABLE ... ADD [COLUMN]` (one more column of a table defined above),
// `CREATE [UNIQUE] INDEX name ON table (...)`; any other statement (the
// version row, for instance) belongs to a new database only.
namespace Schema {

// Brings a database up to the schema of this build. A database holding none
// of the tables of the entity (of every entity when `entidad` is empty: the
// server database) is initialised: every table, column and index, the other
// statements of the files, and the demo rows when asked. Any other database
// gains only the tables, columns and indexes it lacks, never a table that the
// start-up checks look for; a current one costs one read of its catalogue and
// of the fingerprint row it keeps (table esquema_huella): when the files have
// the fingerprint that last brought the database up to date and the catalogue
// holds every table, column and index they required then, the files are
// neither split nor read as a model. That row is written at the end of a pass
// that left nothing missing, in the pass's transaction.
// A column or unique key that existing rows refuse is left out and named in
// the report. The changes run in one transaction that takes the write lock at
// once (`BEGIN IMMEDIATE` on SQLite, a transaction-scoped advisory lock on
// PostgreSQL), so workstations starting together wait for each other.
EntityStore::InformeEsquema Preparar(QSqlDatabase db, const QString& entidad, EntityStore::Motor motor,
                                     bool datosDemo);
// The same for the given statements (in the form of the files) and, for a new
// database, the given rows.
EntityStore::InformeEsquema PrepararSentencias(QSqlDatabase db, const QStringList& sentencias,
                                               EntityStore::Motor motor, const QStringList& datos = {});

// Whether an embedded file, open as schema `esquema` ("main" or an attached
// one) of the connection, needs no pass at all: it keeps the fingerprint of
// this build's files of the entity, and the schema version it had when the
// last complete pass over it ended (see MarcarPasoCompleto) is still its
// version. Any change of its schema since, by any program, changes that
// version. Reads neither the files nor the catalogue.
bool SinCambiosDesdeElUltimoPaso(QSqlDatabase db, const QString& esquema, const QString& entidad);
// Records the schema version of an embedded file (the connection's main one)
// in the fingerprint row of this build's files of the entity, once a pass
// over it has left nothing missing and nothing else remains to be done to
// it; writes only when the version recorded differs.
void MarcarPasoCompleto(QSqlDatabase db, const QString& entidad);

// The same for the server's schema: it needs no pass when it keeps the
// fingerprint of this build's files and its catalogue (tables, columns with
// their types and keys, table options, indexes, functions) is, to the
// digest, the one its last complete pass left (see
// MarcarPasoCompletoEnElServidor). The server works the digest out; one
// statement reads it with the fingerprint row.
bool SinCambiosEnElServidor(QSqlDatabase db);
// Records that digest in the fingerprint row, under the caller's lock, once
// a pass over the server's schema left nothing missing and nothing else
// remains to be done to it; writes only when the digest recorded differs.
void MarcarPasoCompletoEnElServidor(QSqlDatabase db);

// How many times the table files were split and read as a model in this run.
long LecturasDeArchivos();

// Tables that only a new database gets: the start-up checks look for them and
// for their rows, and tell the user when they are missing.
const QStringList& TablasComprobadas();
// The entities whose files define tables.
QStringList EntidadesConTablas();
// The parts of a list separated by commas outside parentheses and quotes
// (the column definitions of a CREATE TABLE body), each trimmed.
QStringList Partes(const QString& lista);

// The statements of the families of an entity (or of every entity when empty),
// in the form of the engine.
QStringList Sentencias(const QString& entidad, EntityStore::Motor motor);
// The demo reference data of an entity (or of every entity when empty).
QStringList DatosDemo(const QString& entidad);

// Splits a script into statements (each ends with ";" at the end of a line).
QStringList Dividir(const QString& script);
// Turns the common column types into the engine's own.
QString AdaptarTipos(QString sentencia, EntityStore::Motor motor);

} // namespace Schema
