/*
 * Mostrar records its call, then hands the dialog's name to Companion::NoInstalado.
 */
#include "components/SubItemPrinter.h"

namespace SubItemPrinter {

void Dialog::Mostrar() {
    const QString nombre = QStringLiteral("SubItemPrinter.Dialog");
    Companion::RegistrarValor(nombre, QStringLiteral("Mostrar"));
    Companion::NoInstalado(nombre);
}

} // namespace SubItemPrinter
