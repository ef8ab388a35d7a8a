/*
 * Mostrar records the folder it was given as UbicacionPath=value, then hands the launcher's name
 * to Companion::NoInstalado.
 */
#include "components/StatementForm.h"

#include "components/Companion.h"

namespace StatementForm {

void Launcher::Mostrar() {
    const QString nombre = QStringLiteral("StatementForm.Launcher");
    Companion::Registrar(nombre, QStringLiteral("Mostrar"), QStringLiteral("UbicacionPath=") + UbicacionPath);
    Companion::NoInstalado(nombre);
}

} // namespace StatementForm
