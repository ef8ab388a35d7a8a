#pragma once
#include "data/Broker.h"

#include <QString>
#include <functional>

// Opening and closing an interno (declared in app/Global.h):
// Global::abririnterno and Global::GuardarEstados, with the workstation lock
// they share with the deletion of an interno.
namespace AbrirInterno {
// Runs between the look at the lock row and the taking of the lock; lets a
// test play another workstation that takes the same interno at that moment.
extern std::function<void(const QString& interno)> antesDeTomarBloqueo;

// This workstation's name as the lock rows store it.
QString EstaMaquina();
// Whether a stored name is this workstation's (blanks around and case aside).
bool EsEstaMaquina(const QString& maquina);
// The lock row of an interno (interno, maquina, fecha), if any.
bool LeerBloqueo(const EntityStore::ConnectionPtr& cn, const QString& interno, EntityStore::Recordset& rs);
// Takes the lock in one statement: the unique key on `interno` lets only one
// workstation write the row; false when a row is there already.
bool TomarBloqueo(const EntityStore::ConnectionPtr& cn, const QString& interno);
} // namespace AbrirInterno
