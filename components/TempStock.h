#pragma once
#include "components/Companion.h"

namespace StoreLink {
class Handle;
}

// The temporary-imports stock.
namespace TempStock {
class Catalog {
public:
    virtual ~Catalog() = default;

    // Export of an interno to the stock: the customs office, the two
    // database handles (the middle one unused, passed as nothing), the
    // interno, then `Importar`.
    Companion::Propiedad<QString> ADUANA{"TempStock.Catalog", "ADUANA"};
    void ConectarDB(StoreLink::Handle& datos, StoreLink::Handle* intermedia, StoreLink::Handle& quenda);
    Companion::Propiedad<QString> Interno_Externo{"TempStock.Catalog", "Interno_Externo"};
    void Importar();
};
} // namespace TempStock
