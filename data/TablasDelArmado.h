#pragma once
#include "data/Broker.h"

#include <QSqlDatabase>
#include <QString>
#include <QStringList>

// How the server stores the work tables of the assembly run, which each run
// of a large interno writes by the tens of thousands of rows.
//
// The links of sub-items to their groups (table idrel): their interno indexes
// hold the interno folded as `citext` folds it and compare it byte by byte, the
// same equality as `citext` without folding both texts at every comparison of
// every index entry written or read. Statements find those rows through
// InternoIgual.
//
// The groups (table groupsubitems): the run rewrites every group several times
// in one transaction; its pages keep room, so that a rewrite that changes no
// indexed column stays in its page and writes no index entry.
//
// The embedded engine keeps its NOCASE indexes, plain conditions and full
// pages; its sub-items have two more indexes, on the interno with the key that
// groups them and with the position and suffixes, so that the run reads an
// interno's sub-items in those orders instead of sorting them.
namespace TablasDelArmado {

// The key that groups an interno's sub-items, after the interno, in the order
// of the grouping (without the description that a DJAI interno adds after the
// unit price).
QStringList ClaveDeLosSubitems();

// A text column folded as `citext` folds it and compared byte by byte: the
// expression of the server's folded indexes, and the key of any grouping
// that must treat "abc" and "ABC" alike. A statement's condition must spell
// it the same way for an index to serve it.
QString Plegado(const QString& columna);

// The condition "`columna` = ?" on the interno of `tabla`: on the server, for
// a table whose index holds the folded interno, written as that index's
// expression so that the index serves it; otherwise the plain equality.
QString InternoIgual(EntityStore::Motor motor, const QString& tabla,
                     const QString& columna = QStringLiteral("interno"));

// Brings a database made by an earlier build to that storage: on the server
// the plain interno indexes become indexes of the folded text and the group
// table's new pages keep their room; on the embedded engine the file that
// holds the sub-items gains those two indexes. In the caller's transaction
// (all or nothing); reads only when done.
void Aplicar(QSqlDatabase db, EntityStore::Motor motor);

} // namespace TablasDelArmado
