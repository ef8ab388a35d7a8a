/*
 * Records the connection passed to the mining form and each Main call. Main then tells the user
 * the component is not installed.
 */
#include "components/ExtractivesForm.h"

#include "components/Companion.h"

namespace ExtractivesForm {

namespace {
const QString kNombre = QStringLiteral("ExtractivesForm.Launcher");
}

void Launcher::squendaconn(const EntityStore::ConnectionPtr& conexion) {
    // A null connection passes a null text, so the entry is the bare key without parentheses.
    Companion::Registrar(kNombre, QStringLiteral("squendaconn"), conexion ? conexion->Entidad() : QString());
}

void Launcher::Main() {
    Companion::Registrar(kNombre, QStringLiteral("Main"));
    Companion::NoInstalado(kNombre);
}

} // namespace ExtractivesForm
