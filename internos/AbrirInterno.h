#pragma once
#include "data/Broker.h"

#include <QString>
#include <functional>
#include <optional>

// Opening and closing an interno (declared in app/Global.h):
// Global::abririnterno and Global::GuardarEstados, with the workstation lock
// they share with the deletion of an interno.
namespace AbrirInterno {
// Runs between the look at the lock row and the taking of the lock; lets a
// test play another workstation that takes the same interno at that moment.
extern std::function<void(const QString& interno)> antesDeTomarBloqueo;

// A workstation: the computer and the user of the system's session on it, as
// a lock row names them (`maquina`, `usuario`). A row written by an earlier
// build names no user: its user is unknown.
struct Puesto {
    QString maquina;
    QString usuario;
};

// This computer's name as the lock rows store it.
QString EstaMaquina();
// This workstation: this computer and the session's user.
Puesto EstePuesto();
// The workstation that a lock row (read by LeerBloqueo) names.
Puesto PuestoDeLaFila(const EntityStore::Recordset& rs);
// Whether a lock row's workstation is this one: the same computer (blanks
// around and case aside) and exactly the same user (the login names "ana" and
// "ANA" are two accounts), or this computer with an unknown user (a row of an
// earlier build, taken over as this computer's).
bool EsEstePuesto(const Puesto& puesto);
// The workstation as the messages name it: the computer as stored, then its
// user when the row names one ("PC-1, usuario ana").
QString NombreDelPuesto(const Puesto& puesto);
// The lock row of an interno (interno, maquina, usuario, fecha), if any.
bool LeerBloqueo(const EntityStore::ConnectionPtr& cn, const QString& interno, EntityStore::Recordset& rs);
// Takes the lock for this workstation in one statement: the unique key on
// `interno` lets only one workstation write the row; false when a row is
// there already.
bool TomarBloqueo(const EntityStore::ConnectionPtr& cn, const QString& interno);
// Takes over for this workstation, in place, the lock row read as `propio`
// (one of this workstation's own): only while the row still names exactly
// that computer and user, so a row written meanwhile by another workstation
// stays. False when the row is no longer that one.
bool RenovarBloqueo(const EntityStore::ConnectionPtr& cn, const QString& interno, const Puesto& propio);
// Makes the interno's lock this workstation's: takes over its own row
// (`propio`, as read before, if any) or writes the row of a free interno; when
// another row wins meanwhile and it is this workstation's own (another copy of
// the program of this computer and user), `alEncontrarPropio` is told of it
// and it is taken over. False when another workstation holds the interno:
// `otra` then holds its row (none when the row kept changing hands).
bool AsegurarBloqueo(const EntityStore::ConnectionPtr& cn, const QString& interno,
                     std::optional<Puesto> propio, EntityStore::Recordset& otra,
                     const std::function<void(const EntityStore::Recordset&)>& alEncontrarPropio = {});
} // namespace AbrirInterno
