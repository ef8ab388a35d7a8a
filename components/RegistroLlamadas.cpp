/*
 * Keeps the companion calls in one shared list and tells the user through a message box when a
 * component is missing.
 */
#include "components/RegistroLlamadas.h"

#include "platform/UiHost.h"

namespace RegistroLlamadas {

QStringList& Llamadas() {
    // The list is built on first use and shared by every caller until Limpiar clears it.
    static QStringList l;
    return l;
}

void Limpiar() {
    Llamadas().clear();
}

void Registrar(const QString& componente, const QString& miembro, const QString& valor) {
    QString t = componente + QLatin1Char('.') + miembro;
    // A null value leaves just Component.Member; an empty but non-null value still adds a trailing
    // "=".
    if (!valor.isNull()) t += QLatin1Char('=') + valor;
    Llamadas() << t;
}

void AvisarNoInstalado(const QString& componente) {
    UiHost::MsgBox(QStringLiteral("El componente ") + componente +
                       QStringLiteral(" no está instalado en este puesto de trabajo."),
                   UiHost::vbInformation);
}

} // namespace RegistroLlamadas
