#pragma once
#include "components/Companion.h"

namespace StoreLink {
class Handle;
}

// The supplies of temporary-import operations: what each sub-item consumes of
// the temporary-imports stock (interno, sub-item, catalogue, article,
// quantity, value), in table `insconsumo`, with the quantity consumed of each
// product kept beside it in `insstock`. It works on the program's INTERNOS
// connection and inside the caller's transaction when there is one (a savepoint
// of it), so a supply is never recorded without its sub-item nor released
// without its deletion. Every call and assignment is recorded (Companion).
namespace SupplyLedger {
class Engine {
public:
    virtual ~Engine() = default;

    // The official forms of an interno's supplies: the two database handles,
    // the sub-regime and customs-office descriptions, the interno and the
    // forms folder, then `GenerarIMP` (the forms program is not installed).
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

    // One sub-item's supplies: the interno, the product (catalogue and article
    // numbers), the sub-item's id and, to record them, the quantity.
    Companion::Propiedad<QString> CATNRO{"SupplyLedger.Engine", "CATNRO"};
    Companion::Propiedad<QString> PRDNRO{"SupplyLedger.Engine", "PRDNRO"};
    Companion::Propiedad<QString> SUBITEM{"SupplyLedger.Engine", "SUBITEM"};
    Companion::Propiedad<double> PRDCAN{"SupplyLedger.Engine", "PRDCAN"};

    // Records PRDCAN of product CATNRO/PRDNRO as consumed by sub-item SUBITEM of
    // the interno. False (nothing recorded) when the product is unknown, the
    // quantity is negative or more than the quantity left. Database errors
    // reach the caller (AppError).
    virtual bool AgregarInsumo();
    // The value of what the last AgregarInsumo recorded: quantity times the
    // product's unit price, rounded to two decimals.
    double CIFDescontado() const { return cifDescontado_; }
    // Releases every supply recorded for sub-item SUBITEM of the interno, giving
    // the quantities back to the stock; true, also when it held none.
    virtual bool EliminarInsumo();

    // Moves the supplies of the sub-items of `lista` ("12|15") of the interno
    // onto the group's root sub-item `raiz`; false when the ledger does not
    // accept the linkage (a list or root that is not made of sub-item ids).
    virtual bool EnviarGrupoIdSub(const QString& interno, const QString& raiz, const QString& lista);

    // Records item number `item` on the supplies of the interno's sub-items of
    // `lista` ("12|15"), in place of any number an earlier assembly gave them.
    // False, recording nothing, when a listed sub-item holds no supplies or the
    // list is not made of sub-item ids; an empty list is accepted.
    virtual bool EnviarNroItem(const QString& interno, long item, const QString& lista);

private:
    StoreLink::Handle* vincularDatos_ = nullptr;
    StoreLink::Handle* vincularDatosQuenda_ = nullptr;
    double cifDescontado_ = 0;
};
} // namespace SupplyLedger
