#pragma once
#include "data/Broker.h"
#include "platform/AppError.h"

#include <QString>

namespace EntityStore {

// A scoped transaction on the database that holds an entity: it begins when
// constructed; `commit()` ends the happy path; leaving the scope without it
// (an early return or an error) rolls everything back, so no transaction is
// ever left open and nothing is half-written.
class Transaccion {
public:
    Transaccion(Broker& broker, QString entidad) : broker_(broker), entidad_(std::move(entidad)) {
        broker_.BeginTrans(entidad_);
        abierta_ = true;
    }
    ~Transaccion() {
        if (!abierta_) return;
        try {
            broker_.RollbackTrans(entidad_);
        } catch (const AppError&) {
            // The connection is gone: the server has undone the transaction.
        }
    }
    Transaccion(const Transaccion&) = delete;
    Transaccion& operator=(const Transaccion&) = delete;

    void commit() {
        abierta_ = false;
        broker_.CommitTrans(entidad_);
    }

private:
    Broker& broker_;
    QString entidad_;
    bool abierta_ = false;
};

} // namespace EntityStore
