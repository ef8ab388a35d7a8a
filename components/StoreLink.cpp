#include "components/StoreLink.h"

#include "components/RegistroLlamadas.h"

namespace StoreLink {
int Handle::EstadoConexion() const {
    RegistroLlamadas::Registrar(QStringLiteral("StoreLink.Handle"), QStringLiteral("EstadoConexion"));
    return 0;
}
} // namespace StoreLink
