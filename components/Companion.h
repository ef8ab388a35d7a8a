#pragma once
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
// Tells the user that the component is not installed on this workstation.
void NoInstalado(const QString& componente);
// The message NoInstalado shows.
QString TextoNoInstalado(const QString& componente);

// Tests: the next call to "Component.Member" raises the error.
void FallarEn(const QString& llamada, const AppError& error);
// Forgets the recorded calls and the prepared errors.
void Limpiar();

} // namespace Companion
