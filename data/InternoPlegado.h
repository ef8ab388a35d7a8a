#pragma once
#include "data/Broker.h"

#include <QSqlDatabase>
#include <QString>

// The links of sub-items to their groups (table idrel) are written by the
// tens of thousands in each assembly run. On the server their indexes hold the
// interno's text folded as `citext` folds it and compare it byte by byte: the
// same equality as `citext`, without folding both texts at every comparison
// of every index entry written or read. Statements find those rows through
// Igual; the embedded engine keeps its NOCASE indexes and plain conditions.
namespace InternoPlegado {

// The condition "`columna` = ?" on the interno of `tabla`: on the server, for
// a table whose index holds the folded interno, written as that index's
// expression so that the index serves it; otherwise the plain equality.
QString Igual(EntityStore::Motor motor, const QString& tabla, const QString& columna = QStringLiteral("interno"));

// Makes the interno indexes of those tables indexes of the folded text where a
// database made by an earlier build still has the plain ones. On the server
// only, in the caller's transaction (all or nothing); reads only when done.
void Aplicar(QSqlDatabase db, EntityStore::Motor motor);

} // namespace InternoPlegado
