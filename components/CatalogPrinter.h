#pragma once
#include "components/Companion.h"
#include "data/Broker.h"

// The catalogue printer (an outside component): shows and prints the catalogues by itself.
namespace CatalogPrinter {
class App {
public:
    // The connection of entity "CATALOGOS".
    void LinkODB(const EntityStore::ConnectionPtr& conexion);
    void Mostrar();
};
} // namespace CatalogPrinter
