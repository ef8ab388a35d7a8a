/*
 * Records the connection handed to the deposit slip form and each start request with its frmdir.
 * The start request then tells the user the component is not installed.
 */
#include "components/DepositSlip.h"

#include "components/Companion.h"

namespace DepositSlip {

namespace {
const QString kNombre = QStringLiteral("DepositSlip.Launcher");
}

void Launcher::setQuendaConn(const EntityStore::ConnectionPtr& conexion) {
    Companion::Registrar(kNombre, QStringLiteral("setQuendaConn"),
                         conexion ? conexion->Entidad() : QString());
}

void Launcher::IniciaProyecto() {
    Companion::Registrar(kNombre, QStringLiteral("IniciaProyecto"), QStringLiteral("frmdir=") + frmdir);
    Companion::NoInstalado(kNombre);
}

} // namespace DepositSlip
