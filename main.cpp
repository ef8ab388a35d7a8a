/*
 * Prepares the language environment before QApplication is built, then applies language, fonts and
 * style. The event loop runs only if Global::Main succeeds; otherwise Programa's exit status is
 * returned.
 */
#include "app/Global.h"
#include "platform/Estilo.h"
#include "platform/Fuentes.h"
#include "platform/Idioma.h"
#include "platform/Programa.h"

#include <QApplication>

int main(int argc, char* argv[]) {
    Idioma::PrepararEntorno();
    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("QUENDA"));
    Idioma::Aplicar(app);
    Fuentes::Aplicar();
    Estilo::Aplicar();
    if (!Global::Main()) return Programa::EstadoDeSalida();
    return app.exec();
}
