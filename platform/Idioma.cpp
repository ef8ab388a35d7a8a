#include "platform/Idioma.h"

#include <QCoreApplication>
#include <QLibraryInfo>
#include <QTranslator>

namespace Idioma {

QLocale LocalDelPrograma(const QLocale& sistema) {
    if (sistema.language() == QLocale::C) return QLocale(QLocale::Spanish, QLocale::Argentina);
    return sistema;
}

bool Aplicar(QCoreApplication& app) {
    const QLocale local = LocalDelPrograma();
    QLocale::setDefault(local);
    auto* traduccion = new QTranslator(&app);
    if (traduccion->load(local, QStringLiteral("qtbase"), QStringLiteral("_"),
                         QLibraryInfo::path(QLibraryInfo::TranslationsPath)) &&
        QCoreApplication::installTranslator(traduccion))
        return true;
    delete traduccion;
    return false;
}

} // namespace Idioma
