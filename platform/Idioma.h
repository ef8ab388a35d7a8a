#pragma once
#include <QLocale>

class QCoreApplication;
class QObject;
class QTranslator;

// The office's language for dates, numbers and Qt's own dialogs.
namespace Idioma {

// The locale the program uses: Spanish (Argentina) when the system's is the
// neutral C/POSIX one (a machine nobody set up for a language); the system's
// own otherwise.
QLocale LocalDelPrograma(const QLocale& sistema = QLocale::system());

// Whether a locale name from the environment (LC_ALL, LC_TIME, LANG) is the
// neutral one: empty, "C", "POSIX" or "C" with an encoding.
bool EsNeutro(const QByteArray& nombre);

// Before the application object exists: when the environment leaves the
// locale neutral, the process takes Spanish (Argentina) as its system locale,
// so that what Qt formats with the system's locale (the dates of the file
// dialogs) is Spanish too. A configured locale is left as it is.
void PrepararEntorno();

// The texts of Qt's file dialogs that its Spanish translation lacks, as a
// translator owned by `duenio` (installed by Aplicar; deleting it uninstalls it).
QTranslator* TextosFaltantes(QObject* duenio);

// Makes that locale the default and loads Qt's translation of its own dialogs
// (file chooser, print dialog) for it, when the translation is installed,
// plus the few texts of those dialogs that the installed translation lacks.
// Returns whether Qt's translation was loaded.
bool Aplicar(QCoreApplication& app);

} // namespace Idioma
