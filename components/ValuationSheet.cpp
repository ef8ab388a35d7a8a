#include "components/ValuationSheet.h"

#include "components/Companion.h"

namespace ValuationSheet {

void Form::Mostrar() {
    const QString nombre = QStringLiteral("ValuationSheet.Form");
    Companion::Registrar(nombre, QStringLiteral("Mostrar"),
                         QStringLiteral("IniPath=") + IniPath + QStringLiteral(";TipoDespacho=") +
                             QString::number(TipoDespacho));
    Companion::NoInstalado(nombre);
}

} // namespace ValuationSheet
