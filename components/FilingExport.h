#pragma once
#include "components/Companion.h"

namespace EntityStore {
class Broker;
}

// The transfer of an interno to the customs system (a companion product).
namespace FilingExport {
class Transfer {
public:
    Companion::Propiedad<QString> pasarPathQuendaIni{"FilingExport.Transfer", "pasarPathQuendaIni"};
    void setEntityStore(EntityStore::Broker& broker);
    Companion::Propiedad<QString> NumeroInterno{"FilingExport.Transfer", "NumeroInterno"};
    Companion::Propiedad<bool> TransferirComsionesExt{"FilingExport.Transfer", "TransferirComsionesExt"};
    // Shows the transfer window.
    void Mostrar();
};
} // namespace FilingExport
