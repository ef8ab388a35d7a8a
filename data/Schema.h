#pragma once
#include "data/Broker.h"

#include <QSqlDatabase>
#include <QStringList>

// The tables of every entity, one SQL file per table family, created on
// first use on either engine. Each file names its entity in its first line
// ("-- entity: INTERNOS"). Column types are written once: TEXT becomes a
// text that compares without regard to case on each engine.
namespace Schema {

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
