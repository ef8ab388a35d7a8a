/*
 * EstadoConexion records each read and answers 0 whatever the handle.
 */
#include "components/StoreLink.h"

#include "components/Companion.h"

namespace StoreLink {
int Handle::EstadoConexion() const {
    Companion::RegistrarValor(QStringLiteral("StoreLink.Handle"), QStringLiteral("EstadoConexion"));
    return 0;
}
} // namespace StoreLink
