/*
 * Formulario records its connection, ConectarDB and Mostrar calls under nombre_; only Mostrar goes
 * on to Companion::NoInstalado, so binding and connecting raise nothing for the user.
 */
#include "components/TerminalLink.h"

#include "components/Companion.h"

namespace TerminalLink {

void Formulario::setQuendaConn(const EntityStore::ConnectionPtr& conexion) {
    // A null connection passes a null QString instead of being dereferenced for its entity.
    Companion::Registrar(nombre_, QStringLiteral("setQuendaConn"),
                         conexion ? conexion->Entidad() : QString());
}

void Formulario::ConectarDB() {
    Companion::Registrar(nombre_, QStringLiteral("ConectarDB"));
}

void Formulario::Mostrar() {
    Companion::Registrar(nombre_, QStringLiteral("Mostrar"));
    Companion::NoInstalado(nombre_);
}

} // namespace TerminalLink
