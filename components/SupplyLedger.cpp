#include "components/SupplyLedger.h"

namespace SupplyLedger {
void Engine::setVincularDatos(StoreLink::Handle* h) {
    vincularDatos_ = h;
    Companion::RegistrarValor(QStringLiteral("SupplyLedger.Engine"), QStringLiteral("VincularDatos"),
                              h ? QStringLiteral("StoreLink.Handle") : QStringLiteral("Nothing"));
}
void Engine::setVincularDatosQuenda(StoreLink::Handle* h) {
    vincularDatosQuenda_ = h;
    Companion::RegistrarValor(QStringLiteral("SupplyLedger.Engine"), QStringLiteral("VincularDatosQuenda"),
                              h ? QStringLiteral("StoreLink.Handle") : QStringLiteral("Nothing"));
}
// The official forms are printed by the forms program, which is not part of this installation.
void Engine::GenerarIMP() {
    Companion::RegistrarValor(QStringLiteral("SupplyLedger.Engine"), QStringLiteral("GenerarIMP"));
    Companion::NoInstalado(QStringLiteral("SupplyLedger.Engine (formularios)"));
}
// The sub-item's supplies leave the ledger; nothing is shown and nothing comes back.
void Engine::EliminarInsumo() {
    Companion::RegistrarValor(QStringLiteral("SupplyLedger.Engine"), QStringLiteral("EliminarInsumo"));
}
// The ledger keeps no groups of its own yet: the linkage is recorded and accepted.
bool Engine::EnviarGrupoIdSub(const QString& interno, const QString& raiz, const QString& lista) {
    Companion::Registrar(QStringLiteral("SupplyLedger.Engine"), QStringLiteral("EnviarGrupoIdSub"),
                         interno + QLatin1Char('|') + raiz + QLatin1Char('|') + lista);
    return true;
}
} // namespace SupplyLedger
