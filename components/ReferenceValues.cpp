/*
 * Records what the sub-item window hands the Lookup under ReferenceValues.Lookup and keeps the
 * broker pointer; no values are looked up here.
 */
#include "components/ReferenceValues.h"

namespace ReferenceValues {
namespace {
const QString kComponente = QStringLiteral("ReferenceValues.Lookup");
}

void Lookup::setDataAccess(EntityStore::Broker* broker) {
    // The assignment is recorded before the pointer is kept, so a null broker is recorded as
    // Nothing and also stored.
    Companion::RegistrarValor(kComponente, QStringLiteral("DataAccess"),
                              broker ? QStringLiteral("Broker") : QStringLiteral("Nothing"));
    broker_ = broker;
}

void Lookup::GetValoresCriterio(const QString& criterio, const QString& posicion, const QString& unidad,
                                const QString& pais) {
    // The four arguments are joined by commas, so an empty one shows as adjacent commas, e.g.
    // "A,,kg,AR".
    Companion::Registrar(kComponente, QStringLiteral("GetValoresCriterio"),
                         QStringList{criterio, posicion, unidad, pais}.join(QLatin1Char(',')));
}
} // namespace ReferenceValues
