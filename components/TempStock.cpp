#include "components/TempStock.h"

namespace TempStock {
void Catalog::ConectarDB(StoreLink::Handle&, StoreLink::Handle* intermedia, StoreLink::Handle&) {
    Companion::RegistrarValor(QStringLiteral("TempStock.Catalog"), QStringLiteral("ConectarDB"),
                              QStringLiteral("StoreLink.Handle,") +
                                  (intermedia ? QStringLiteral("StoreLink.Handle") : QStringLiteral("Null")) +
                                  QStringLiteral(",StoreLink.Handle"));
}
// The stock database belongs to the stock program, which is not part of this installation.
void Catalog::Importar() {
    Companion::RegistrarValor(QStringLiteral("TempStock.Catalog"), QStringLiteral("Importar"));
    Companion::NoInstalado(QStringLiteral("TempStock.Catalog (stock)"));
}
} // namespace TempStock
