/*
 * Records each start request of the note form with its frmdir, then tells the user the component
 * is not installed.
 */
#include "components/NoteForm.h"

#include "components/Companion.h"

namespace NoteForm {

void Launcher::IniciaProyecto() {
    const QString nombre = QStringLiteral("NoteForm.Launcher");
    Companion::Registrar(nombre, QStringLiteral("IniciaProyecto"), QStringLiteral("frmdir=") + frmdir);
    Companion::NoInstalado(nombre);
}

} // namespace NoteForm
