#include "components/SupplyLedger.h"

namespace SupplyLedger {
void Engine::setVincularDatos(StoreLink::Handle* h) {
    vincularDatos_ = h;
    RegistroLlamadas::Registrar(QStringLiteral("SupplyLedger.Engine"), QStringLiteral("VincularDatos"),
                                h ? QStringLiteral("StoreLink.Handle") : QStringLiteral("Nothing"));
}
void Engine::setVincularDatosQuenda(StoreLink::Handle* h) {
    vincularDatosQuenda_ = h;
    RegistroLlamadas::Registrar(QStringLiteral("SupplyLedger.Engine"), QStringLiteral("VincularDatosQuenda"),
                                h ? QStringLiteral("StoreLink.Handle") : QStringLiteral("Nothing"));
}
// The official forms are printed by the forms program, which is not part of this installation.
void Engine::GenerarIMP() {
    RegistroLlamadas::Registrar(QStringLiteral("SupplyLedger.Engine"), QStringLiteral("GenerarIMP"));
    RegistroLlamadas::AvisarNoInstalado(QStringLiteral("SupplyLedger.Engine (formularios)"));
}
} // namespace SupplyLedger
