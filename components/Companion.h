#pragma once
#include "data/Broker.h"
#include "platform/AppError.h"

#include <QString>
#include <QStringList>

// What the stand-ins of the companion components share: the components
// belong to other products and are not installed with this program. Each
// stand-in records the calls it receives (tests read them) and, when asked to
// show its window or run its work, tells the user that the component is not
// installed on this workstation.
namespace Companion {

// Every call received in this run, in order: "Component.Member" or
// "Component.Member(values)".
const QStringList& Llamadas();
// Records a call; raises the error prepared for "Component.Member", if any.
void Registrar(const QString& componente, const QString& miembro, const QString& valores = QString());
// Records a call or an assignment as "Component.Member=value" (or "Component.Member");
// raises the error prepared for "Component.Member", if any.
void RegistrarValor(const QString& componente, const QString& miembro, const QString& valor = QString());
// Tells the user that the component is not installed on this workstation.
void NoInstalado(const QString& componente);
// The message NoInstalado shows.
QString TextoNoInstalado(const QString& componente);

// How a recorded call names a connection it received: its entity, or "Nothing".
QString NombreConexion(const EntityStore::ConnectionPtr& conexion);

// Tests: the next call to "Component.Member" raises the error.
void FallarEn(const QString& llamada, const AppError& error);
// Forgets the recorded calls and the prepared errors.
void Limpiar();

// A settable value of a component whose assignments are recorded.
template <class T> class Propiedad {
public:
    Propiedad(const char* componente, const char* miembro, T inicial = T())
        : componente_(QString::fromLatin1(componente)), miembro_(QString::fromLatin1(miembro)),
          valor_(inicial) {}
    Propiedad& operator=(const T& v) {
        valor_ = v;
        RegistrarValor(componente_, miembro_, comoTexto(v));
        return *this;
    }
    operator const T&() const { return valor_; }
    const T& valor() const { return valor_; }

private:
    static QString comoTexto(const QString& v) { return v.isNull() ? QStringLiteral("") : v; }
    static QString comoTexto(bool v) { return v ? QStringLiteral("True") : QStringLiteral("False"); }
    static QString comoTexto(int v) { return QString::number(v); }
    static QString comoTexto(long v) { return QString::number(v); }
    static QString comoTexto(double v) { return QString::number(v, 'g', 15); }
    QString componente_, miembro_;
    T valor_;
};

} // namespace Companion
