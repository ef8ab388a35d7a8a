#pragma once
#include "components/Companion.h"

namespace StoreLink {
class Handle;
}

// The supplies of temporary-import operations.
namespace SupplyLedger {
class Engine {
public:
    virtual ~Engine() = default;

    // The official forms of an interno's supplies: the two database handles,
    // the sub-regime and customs-office descriptions, the interno and the
    // forms folder, then `GenerarIMP`.
    void setVincularDatos(StoreLink::Handle* h);
    void setVincularDatosQuenda(StoreLink::Handle* h);
    StoreLink::Handle* VincularDatos() const { return vincularDatos_; }
    StoreLink::Handle* VincularDatosQuenda() const { return vincularDatosQuenda_; }
    // Whether the ledger deducts the goods' own losses (set when the sub-item window creates it).
    Companion::Propiedad<bool> Restar_PerMer{"SupplyLedger.Engine", "Restar_PerMer", false};
    Companion::Propiedad<QString> SubRegimen{"SupplyLedger.Engine", "SubRegimen"};
    Companion::Propiedad<QString> ADUANA{"SupplyLedger.Engine", "ADUANA"};
    Companion::Propiedad<QString> Interno{"SupplyLedger.Engine", "Interno"};
    Companion::Propiedad<QString> Dir_Formularios{"SupplyLedger.Engine", "Dir_Formularios"};
    void GenerarIMP();

    // Removing the supplies one sub-item recorded: the interno, the sub-item's
    // catalogue and article numbers and its id, then `EliminarInsumo`.
    Companion::Propiedad<QString> CATNRO{"SupplyLedger.Engine", "CATNRO"};
    Companion::Propiedad<QString> PRDNRO{"SupplyLedger.Engine", "PRDNRO"};
    Companion::Propiedad<QString> SUBITEM{"SupplyLedger.Engine", "SUBITEM"};
    void EliminarInsumo();

    // Tells the ledger that the sub-items of `lista` ("12|15") were merged into
    // the group represented by sub-item `raiz` of the interno; false when the
    // ledger does not accept the linkage.
    virtual bool EnviarGrupoIdSub(const QString& interno, const QString& raiz, const QString& lista);

private:
    StoreLink::Handle* vincularDatos_ = nullptr;
    StoreLink::Handle* vincularDatosQuenda_ = nullptr;
};
} // namespace SupplyLedger
