#include "components/PermitInfo.h"

namespace PermitInfo {
namespace {
const QString kNombre = QStringLiteral("PermitInfo.Builder");
QString entidad(const EntityStore::ConnectionPtr& c) {
    return c ? c->Entidad() : QStringLiteral("Nothing");
}
} // namespace
void Builder::setConexionAInternos(EntityStore::ConnectionPtr& c) {
    Companion::RegistrarValor(kNombre, QStringLiteral("setConexionAInternos"), entidad(c));
}
void Builder::setConexionANcm(EntityStore::ConnectionPtr& c) {
    Companion::RegistrarValor(kNombre, QStringLiteral("setConexionANcm"), entidad(c));
}
void Builder::iniciar(const QString& interno) {
    Companion::RegistrarValor(kNombre, QStringLiteral("iniciar"), interno);
    Companion::NoInstalado(kNombre);
}
} // namespace PermitInfo
