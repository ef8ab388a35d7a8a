/*
 * Mostrar records the Ubicación it was given as Ubicación=value, then hands its name to
 * Companion::NoInstalado.
 */
#include "components/SanitaryForm.h"

#include "components/Companion.h"

namespace SanitaryForm {

void Launcher::Mostrar() {
    const QString nombre = QStringLiteral("SanitaryForm.Launcher");
    Companion::Registrar(nombre, QStringLiteral("Mostrar"), QStringLiteral("Ubicación=") + Ubicación);
    Companion::NoInstalado(nombre);
}

} // namespace SanitaryForm
