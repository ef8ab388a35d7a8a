#pragma once
#include "components/RegistroLlamadas.h"

namespace EntityStore {
class Broker;
}

// The transfer of an interno to the customs system (a companion product).
namespace FilingExport {
class Transfer {
public:
    RegistroLlamadas::Propiedad<QString> pasarPathQuendaIni{"FilingExport.Transfer", "pasarPathQuendaIni"};
    void setEntityStore(EntityStore::Broker& broker);
    RegistroLlamadas::Propiedad<QString> NumeroInterno{"FilingExport.Transfer", "NumeroInterno"};
    RegistroLlamadas::Propiedad<bool> TransferirComsionesExt{"FilingExport.Transfer",
                                                             "TransferirComsionesExt"};
    // Shows the transfer window.
    void Mostrar();
};
} // namespace FilingExport
