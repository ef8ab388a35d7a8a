/*
 * Records each export and import call of Porter under the name OperationExchange.Porter, with
 * whether its DAMSource broker is set, then hands that name to Companion::NoInstalado; no
 * operation is written or read.
 */
#include "components/OperationExchange.h"

#include "components/Companion.h"

namespace OperationExchange {

namespace {
const QString kNombre = QStringLiteral("OperationExchange.Porter");
// Only whether the pointer is null is recorded, never anything about the broker itself.
QString valores(const Porter& p) {
    return p.DAMSource ? QStringLiteral("DAMSource=asignado") : QStringLiteral("DAMSource=vacío");
}
} // namespace

void Porter::GuardarInternos() {
    Companion::Registrar(kNombre, QStringLiteral("GuardarInternos"), valores(*this));
    Companion::NoInstalado(kNombre);
}

void Porter::LeerInternos() {
    Companion::Registrar(kNombre, QStringLiteral("LeerInternos"), valores(*this));
    Companion::NoInstalado(kNombre);
}

} // namespace OperationExchange
