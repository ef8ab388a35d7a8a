#include "components/PermitInfo.h"

namespace PermitInfo {
namespace {
const QString kNombre = QStringLiteral("PermitInfo.Builder");
QString entidad(const EntityStore::ConnectionPtr& c) {
    return c ? c->Entidad() : QStringLiteral("Nothing");
}
} // namespace
void Builder::setConexionAInternos(EntityStore::ConnectionPtr& c) {
    RegistroLlamadas::Registrar(kNombre, QStringLiteral("setConexionAInternos"), entidad(c));
}
void Builder::setConexionANcm(EntityStore::ConnectionPtr& c) {
    RegistroLlamadas::Registrar(kNombre, QStringLiteral("setConexionANcm"), entidad(c));
}
void Builder::iniciar(const QString& interno) {
    RegistroLlamadas::Registrar(kNombre, QStringLiteral("iniciar"), interno);
    RegistroLlamadas::AvisarNoInstalado(kNombre);
}
} // namespace PermitInfo
