/*
 * Records the broker binding and each Mostrar call. Only a fixed name is logged for the broker,
 * which is not otherwise used. Mostrar tells the user the component is not installed.
 */
#include "components/FilingExport.h"

namespace FilingExport {
void Transfer::setEntityStore(EntityStore::Broker&) {
    Companion::RegistrarValor(QStringLiteral("FilingExport.Transfer"), QStringLiteral("setEntityStore"),
                              QStringLiteral("EntityStore.Broker"));
}
void Transfer::Mostrar() {
    Companion::RegistrarValor(QStringLiteral("FilingExport.Transfer"), QStringLiteral("Mostrar"));
    Companion::NoInstalado(QStringLiteral("FilingExport.Transfer"));
}
} // namespace FilingExport
