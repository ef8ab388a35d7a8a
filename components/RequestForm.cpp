/*
 * Records each Show call under RequestForm.Launcher, then hands that name to
 * Companion::NoInstalado; no form is opened.
 */
#include "components/RequestForm.h"

#include "components/Companion.h"

namespace RequestForm {

void Launcher::Show(QString& baseDatos, QString& carpetaFormularios, bool valor) {
    const QString nombre = QStringLiteral("RequestForm.Launcher");
    // The value joins database, forms folder and True or False with semicolons, e.g.
    // "db;forms;True".
    Companion::Registrar(nombre, QStringLiteral("Show"),
                         baseDatos + QLatin1Char(';') + carpetaFormularios + QLatin1Char(';') +
                             (valor ? QStringLiteral("True") : QStringLiteral("False")));
    Companion::NoInstalado(nombre);
}

} // namespace RequestForm
