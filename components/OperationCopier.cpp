#include "components/OperationCopier.h"

namespace OperationCopier {

namespace {
const QString kNombre = QStringLiteral("OperationCopier.Dialog");
QString entidad(const EntityStore::ConnectionPtr& c) {
    return c ? c->Entidad() : QStringLiteral("Nothing");
}
} // namespace

void Dialog::GetEntityStore(EntityStore::Broker* broker) {
    Companion::RegistrarValor(kNombre, QStringLiteral("GetEntityStore"),
                              broker ? QStringLiteral("asignado") : QStringLiteral("Nothing"));
}

void Dialog::setConexionAInternos(const EntityStore::ConnectionPtr& cnn) {
    Companion::RegistrarValor(kNombre, QStringLiteral("setConexionAInternos"), entidad(cnn));
}

void Dialog::setConexionANcm(const EntityStore::ConnectionPtr& cnn) {
    Companion::RegistrarValor(kNombre, QStringLiteral("setConexionANcm"), entidad(cnn));
}

void Dialog::setFechaActualDeInternos(const QString& fecha) {
    Companion::RegistrarValor(kNombre, QStringLiteral("setFechaActualDeInternos"), fecha);
}

void Dialog::Mostrar() {
    Companion::RegistrarValor(kNombre, QStringLiteral("Mostrar"));
    Companion::NoInstalado(kNombre);
}

} // namespace OperationCopier
