#pragma once
#include "components/Companion.h"

#include <memory>

namespace StoreLink {
class Handle;
}

// The temporary-imports stock: the products of table `insstock` (loaded by
// the stock program outside this system) with the quantity left of each, and
// the supplies each sub-item consumed (`insconsumo`, kept by the supplies
// ledger). It reads the program's INTERNOS connection. Its windows are shown
// modally through the UI host. Assignments and calls are recorded (Companion).
namespace TempStock {
class Catalog {
public:
    virtual ~Catalog() = default;

    // Whether the stock can be read on this workstation (its table answers).
    static bool Alcanzable();

    Companion::Propiedad<QString> ADUANA{"TempStock.Catalog", "ADUANA"};
    Companion::Propiedad<QString> Interno_Externo{"TempStock.Catalog", "Interno_Externo"};
    Companion::Propiedad<long> IdSub{"TempStock.Catalog", "IdSub"};
    // The database handles: the data handle, then an optional second handle and
    // an optional third one (null for Null). The stock reads the program's own
    // connection; the call is recorded.
    void ConectarDB(StoreLink::Handle& datos, StoreLink::Handle* segunda, StoreLink::Handle* tercera);

    // Export of an interno to the stock program, which is not installed here.
    void Importar();

    // The product picker: the products with quantity left; Enter chooses the
    // current row (OK and the product's values set), Escape chooses nothing
    // (OK false, the values emptied).
    virtual void Mostrar();
    bool OK() const { return ok_; }
    QString CATNRO() const { return valores_[0]; }
    QString PRDNRO() const { return valores_[1]; }
    QString PRDDES() const { return valores_[2]; }
    QString PRDNCM() const { return valores_[3]; }
    QString PRDUNI() const { return valores_[4]; }
    QString PRDPRE() const { return valores_[5]; }
    QString PRDPAI() const { return valores_[6]; }
    QString PRDSUF() const { return valores_[7]; }

    // The supplies recorded for sub-item IdSub of interno Interno_Externo, in a
    // modal list.
    virtual void VerINSxSBT();

protected:
    // What the picker chose (the eight values in the order of the properties above).
    void Elegir(const QStringList& valores);

private:
    bool ok_ = false;
    QStringList valores_ = QStringList(8, QString());
};
} // namespace TempStock
