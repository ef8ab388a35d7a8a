#pragma once
#include <QLocale>

class QCoreApplication;

// The office's language for dates, numbers and Qt's own dialogs.
namespace Idioma {

// The locale the program uses: Spanish (Argentina) when the system's is the
// neutral C/POSIX one (a machine nobody set up for a language); the system's
// own otherwise.
QLocale LocalDelPrograma(const QLocale& sistema = QLocale::system());

// Makes that locale the default and loads Qt's translation of its own dialogs
// (file chooser, print dialog) for it, when the translation is installed.
// Returns whether a translation was loaded.
bool Aplicar(QCoreApplication& app);

} // namespace Idioma
