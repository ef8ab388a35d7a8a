#pragma once
#include "data/Broker.h"

#include <QSqlDatabase>
#include <QStringList>

// Functions the server database defines for the statements of the program,
// created after the tables. The embedded engine has none of them: the steps
// that call them run only on the server.
namespace FuncionesDeBase {

// The statements that create the functions (each a single statement whose
// lines never end in ";", so that a script splitter keeps it whole).
QStringList Sentencias(EntityStore::Motor motor);
// Creates them where the database lacks them.
void Aplicar(QSqlDatabase db, EntityStore::Motor motor);

} // namespace FuncionesDeBase
