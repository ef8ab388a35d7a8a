/*
 * Keeps a process-wide log of calls to companion components, together with a table of errors
 * prepared for particular calls. Registrar and RegistrarValor build the key "Component.Member",
 * append a formatted entry to the log, then throw any error prepared for that key. Limpiar empties
 * both.
 */
#include "components/Companion.h"

#include "platform/UiHost.h"

#include <map>

namespace Companion {

namespace {
QStringList llamadas;
std::map<QString, AppError> fallos;
} // namespace

const QStringList& Llamadas() {
    return llamadas;
}

namespace {
void anotar(const QString& clave, const QString& registro) {
    llamadas << registro;
    const auto it = fallos.find(clave);
    if (it == fallos.end()) return;
    // The error is copied and erased before the throw, so it fires once and the next call to the
    // same member succeeds. The call is logged even when it throws.
    const AppError error = it->second;
    fallos.erase(it);
    throw error;
}
} // namespace

void Registrar(const QString& componente, const QString& miembro, const QString& valores) {
    const QString clave = componente + QLatin1Char('.') + miembro;
    // A null value text logs the bare key. An empty but non-null text logs "Component.Member()".
    anotar(clave, valores.isNull() ? clave : clave + QLatin1Char('(') + valores + QLatin1Char(')'));
}

void RegistrarValor(const QString& componente, const QString& miembro, const QString& valor) {
    const QString clave = componente + QLatin1Char('.') + miembro;
    // For example, RegistrarValor("A", "B", "x") logs "A.B=x", and a null value logs just "A.B".
    anotar(clave, valor.isNull() ? clave : clave + QLatin1Char('=') + valor);
}

QString TextoNoInstalado(const QString& componente) {
    return QStringLiteral("El componente ") + componente +
           QStringLiteral(" no está instalado en este puesto de trabajo.");
}

void NoInstalado(const QString& componente) {
    UiHost::MsgBox(TextoNoInstalado(componente), UiHost::vbInformation);
}

QString NombreConexion(const EntityStore::ConnectionPtr& conexion) {
    return conexion ? conexion->Entidad() : QStringLiteral("Nothing");
}

void FallarEn(const QString& llamada, const AppError& error) {
    // insert_or_assign means a second FallarEn for the same call replaces the earlier error
    // instead of queuing another.
    fallos.insert_or_assign(llamada, error);
}

void Limpiar() {
    llamadas.clear();
    fallos.clear();
}

} // namespace Companion
