#pragma once
#include "data/Broker.h"

namespace EntityStore {

// Writes that belong together: all of them or none.
//
//     auto cn = gDAM->getDataConnectionByEntity("INTERNOS");
//     EntityStore::Transaccion tx(cn);   // begins
//     cn->Sql = "..."; cn->Ejecutar({...});
//     cn->Sql = "..."; cn->Ejecutar({...});
//     tx.commit();                       // confirms; throws AppError when it cannot
//
// - Leaving the scope without reaching commit() (an early return, an
//   exception) undoes every write made since the constructor.
// - A Transaccion made while another is open on the same database becomes a
//   savepoint of it: its commit() keeps its writes for the outer one to
//   confirm, its undo leaves the outer one's writes in place.
// - A commit() that fails undoes the writes, throws the error, and leaves the
//   connection ready for the next statement.
// - It covers every entity: they all live on one connection (one server
//   database, or the embedded files attached to each other), whichever
//   entity's connection the statements use.
// - The embedded engine takes the write lock when the transaction begins
//   (`BEGIN IMMEDIATE`): a file that another workstation is writing is waited
//   for there, up to the busy time, and then reported as a busy database.
//   On the server a row that another session holds is waited for as long, and
//   reported the same way.
// - Keep transactions short: no question to the user while one is open,
//   since other workstations wait for it.
class Transaccion {
public:
    explicit Transaccion(const ConnectionPtr& conexion);
    ~Transaccion();
    Transaccion(const Transaccion&) = delete;
    Transaccion& operator=(const Transaccion&) = delete;

    // Confirms the writes; once only.
    void commit();

private:
    Broker& broker_;
    QString entidad_;
    Broker::MarcaTransaccion marca_;
    bool terminada_ = false;
};

} // namespace EntityStore
