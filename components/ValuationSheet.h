#pragma once
#include "components/RegistroLlamadas.h"
#include "data/Broker.h"

// The value sheet form (a companion product).
namespace ValuationSheet {
class Form {
public:
    // The connections of "PERSONAL", "INTERNOS" and "SYSTABLAS".
    void coneccion(const EntityStore::ConnectionPtr& personal, const EntityStore::ConnectionPtr& internos,
                   const EntityStore::ConnectionPtr& systablas);
    RegistroLlamadas::Propiedad<QString> IniPath{"ValuationSheet.Form", "IniPath"};
    RegistroLlamadas::Propiedad<QString> NROInte{"ValuationSheet.Form", "NROInte"};
    RegistroLlamadas::Propiedad<int> Vinculado{"ValuationSheet.Form", "Vinculado"};
    RegistroLlamadas::Propiedad<int> TipoDespacho{"ValuationSheet.Form", "TipoDespacho"};
    void Mostrar();
};
} // namespace ValuationSheet
