/*
 * Sets up the application's fonts once per process. Compact font files found in kCarpetaFuentes
 * are registered, the designed family names get ordered fallback lists, and Tahoma at 8 points
 * becomes the default font.
 */
#include "platform/Fuentes.h"

#include <QApplication>
#include <QFile>
#include <QFont>
#include <QFontDatabase>

namespace Fuentes {

void Aplicar() {
    // Repeated calls do nothing.
    static bool hecho = false;
    if (hecho) return;
    hecho = true;
    for (const char* archivo : {"tahoma.ttf", "tahomabd.ttf", "ms_sans_serif.ttf"}) {
        const QString ruta = QLatin1String(kCarpetaFuentes) + QLatin1String(archivo);
        // Missing files are skipped without error; the substitutions below cover the families they
        // would have provided.
        if (QFile::exists(ruta)) QFontDatabase::addApplicationFont(ruta);
    }
    // Names used by the designs, in the order each one falls back.
    QFont::insertSubstitutions(QStringLiteral("Tahoma"),
                               {QStringLiteral("Liberation Sans Narrow"), QStringLiteral("Liberation Sans"),
                                QStringLiteral("DejaVu Sans Condensed")});
    // MS Sans Serif falls back to Tahoma first, which has its own fallback list.
    QFont::insertSubstitutions(QStringLiteral("MS Sans Serif"),
                               {QStringLiteral("Tahoma"), QStringLiteral("Liberation Sans")});
    QFont::insertSubstitutions(QStringLiteral("Courier New"),
                               {QStringLiteral("Liberation Mono"), QStringLiteral("DejaVu Sans Mono")});
    QFont::insertSubstitutions(QStringLiteral("Arial"),
                               {QStringLiteral("Liberation Sans"), QStringLiteral("DejaVu Sans")});
    // Tahoma resolves to the registered file when present, otherwise to the first available
    // substitute.
    QFont base(QStringLiteral("Tahoma"));
    base.setPointSizeF(8);
    QApplication::setFont(base);
}

} // namespace Fuentes
