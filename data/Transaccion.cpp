#include "data/Transaccion.h"

namespace EntityStore {

Transaccion::Transaccion(const ConnectionPtr& conexion)
    : broker_(conexion->broker()), entidad_(conexion->Entidad()),
      marca_(broker_.EmpezarTransaccion(entidad_)) {}

Transaccion::~Transaccion() {
    if (terminada_) return;
    try {
        broker_.TerminarTransaccion(entidad_, marca_, false);
    } catch (...) {
        // Undoing never reports: the engine undoes what the connection loses.
    }
}

void Transaccion::commit() {
    if (terminada_) return;
    terminada_ = true;
    broker_.TerminarTransaccion(entidad_, marca_, true);
}

} // namespace EntityStore
