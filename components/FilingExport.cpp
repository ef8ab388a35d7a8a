#include "components/FilingExport.h"

namespace FilingExport {
void Transfer::setEntityStore(EntityStore::Broker&) {
    RegistroLlamadas::Registrar(QStringLiteral("FilingExport.Transfer"), QStringLiteral("setEntityStore"),
                                QStringLiteral("EntityStore.Broker"));
}
void Transfer::Mostrar() {
    RegistroLlamadas::Registrar(QStringLiteral("FilingExport.Transfer"), QStringLiteral("Mostrar"));
    RegistroLlamadas::AvisarNoInstalado(QStringLiteral("FilingExport.Transfer"));
}
} // namespace FilingExport
