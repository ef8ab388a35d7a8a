/*
 * Records the two connections and the start of a Builder under PermitInfo.Builder; only iniciar
 * goes on to Companion::NoInstalado, so setting the connections raises nothing for the user.
 */
#include "components/PermitInfo.h"

namespace PermitInfo {
namespace {
const QString kNombre = QStringLiteral("PermitInfo.Builder");
} // namespace
void Builder::setConexionAInternos(EntityStore::ConnectionPtr& c) {
    // The connection is recorded by the name Companion::NombreConexion gives it, not as the
    // object.
    Companion::RegistrarValor(kNombre, QStringLiteral("setConexionAInternos"), Companion::NombreConexion(c));
}
void Builder::setConexionANcm(EntityStore::ConnectionPtr& c) {
    Companion::RegistrarValor(kNombre, QStringLiteral("setConexionANcm"), Companion::NombreConexion(c));
}
void Builder::iniciar(const QString& interno) {
    Companion::RegistrarValor(kNombre, QStringLiteral("iniciar"), interno);
    Companion::NoInstalado(kNombre);
}
} // namespace PermitInfo
