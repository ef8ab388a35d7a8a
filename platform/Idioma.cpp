#include "platform/Idioma.h"

#include <QCoreApplication>
#include <QLibraryInfo>
#include <QTranslator>

namespace Idioma {

namespace {

// The texts of Qt's file dialogs that its Spanish translation leaves in
// English (the kind of a folder in the file list).
class Faltantes : public QTranslator {
public:
    using QTranslator::QTranslator;
    bool isEmpty() const override { return false; }
    QString translate(const char* contexto, const char* texto, const char*, int) const override {
        if (qstrcmp(contexto, "QAbstractFileIconProvider") != 0) return {};
        if (qstrcmp(texto, "Folder") == 0) return QStringLiteral("Carpeta");
        if (qstrcmp(texto, "Drive") == 0) return QStringLiteral("Unidad");
        if (qstrcmp(texto, "Unknown") == 0) return QStringLiteral("Desconocido");
        return {};
    }
};

} // namespace

QTranslator* TextosFaltantes(QObject* duenio) {
    return new Faltantes(duenio);
}

QLocale LocalDelPrograma(const QLocale& sistema) {
    if (sistema.language() == QLocale::C) return QLocale(QLocale::Spanish, QLocale::Argentina);
    return sistema;
}

bool EsNeutro(const QByteArray& nombre) {
    const QByteArray base = nombre.left(nombre.indexOf('.') < 0 ? nombre.size() : nombre.indexOf('.'));
    return base.isEmpty() || base == "C" || base == "POSIX";
}

void PrepararEntorno() {
    // Only the dates' variable is set, so that what the program starts keeps
    // the rest of the environment; a neutral LC_ALL would hide it, so it goes.
    const QByteArray todo = qgetenv("LC_ALL");
    if (!todo.isEmpty()) {
        if (!EsNeutro(todo)) return;
        qunsetenv("LC_ALL");
    }
    QByteArray fechas = qgetenv("LC_TIME");
    if (fechas.isEmpty()) fechas = qgetenv("LANG");
    if (EsNeutro(fechas)) qputenv("LC_TIME", "es_AR.UTF-8");
}

bool Aplicar(QCoreApplication& app) {
    const QLocale local = LocalDelPrograma();
    QLocale::setDefault(local);
    bool cargada = false;
    auto* traduccion = new QTranslator(&app);
    if (traduccion->load(local, QStringLiteral("qtbase"), QStringLiteral("_"),
                         QLibraryInfo::path(QLibraryInfo::TranslationsPath)) &&
        QCoreApplication::installTranslator(traduccion))
        cargada = true;
    else
        delete traduccion;
    if (local.language() == QLocale::Spanish) QCoreApplication::installTranslator(TextosFaltantes(&app));
    return cargada;
}

} // namespace Idioma
