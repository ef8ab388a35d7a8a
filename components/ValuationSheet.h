#pragma once
#include "components/Companion.h"
#include "data/Broker.h"

// The value sheet form (a companion product).
namespace ValuationSheet {
class Form {
public:
    // The connections of "PERSONAL", "INTERNOS" and "SYSTABLAS".
    void coneccion(const EntityStore::ConnectionPtr& personal, const EntityStore::ConnectionPtr& internos,
                   const EntityStore::ConnectionPtr& systablas);
    Companion::Propiedad<QString> IniPath{"ValuationSheet.Form", "IniPath"};
    Companion::Propiedad<QString> NROInte{"ValuationSheet.Form", "NROInte"};
    Companion::Propiedad<int> Vinculado{"ValuationSheet.Form", "Vinculado"};
    Companion::Propiedad<int> TipoDespacho{"ValuationSheet.Form", "TipoDespacho"};
    void Mostrar();
};
} // namespace ValuationSheet
