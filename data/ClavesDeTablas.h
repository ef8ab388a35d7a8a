#pragma once
#include "data/Broker.h"

#include <QSqlDatabase>
#include <QString>

// Keys assigned by the database to the sub-item and assembly tables: the
// sub-item id and the row key of the groups, links and item details. The
// schema declares those columns as plain integers; this step makes each one
// the table's key (SQLite INTEGER PRIMARY KEY AUTOINCREMENT, PostgreSQL
// identity), keeping the rows and their ids, with the counter above the
// highest id, so that an id is never handed out twice, also after the
// newest row is deleted. It runs right after the schema of an entity is
// prepared (tables and columns in place), inside the transaction the caller
// holds with the write lock; a table already keyed is left alone.
namespace ClavesDeTablas {

struct Clave {
    const char* entidad;
    const char* tabla;
    const char* columna;
};

// The tables that carry a key of this kind.
const std::vector<Clave>& Claves();

// Turns the key columns of the entity's tables (every entity when empty)
// into keys where they are not yet.
void Aplicar(QSqlDatabase db, EntityStore::Motor motor, const QString& entidad);

} // namespace ClavesDeTablas
