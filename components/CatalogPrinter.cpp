/*
 * Records each call made to the catalogue printer in the shared call log. LinkODB logs the
 * connection's entity name; Mostrar logs itself and then tells the user the component is not
 * installed.
 */
#include "components/CatalogPrinter.h"

namespace CatalogPrinter {
void App::LinkODB(const EntityStore::ConnectionPtr& conexion) {
    Companion::RegistrarValor(QStringLiteral("CatalogPrinter.App"), QStringLiteral("LinkODB"),
                              Companion::NombreConexion(conexion));
}
void App::Mostrar() {
    Companion::RegistrarValor(QStringLiteral("CatalogPrinter.App"), QStringLiteral("Mostrar"));
    Companion::NoInstalado(QStringLiteral("CatalogPrinter.App"));
}
} // namespace CatalogPrinter
